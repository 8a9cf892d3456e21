/*
 * Formats numbers, points, geometry and ids as text and sends it to a string, a FILE* or nowhere.
 * The Print overloads for geometric types break a value into scalars and literal pieces, which end
 * in the printf-style Print functions; those, PrintString and PrintWrappedText hand finished text
 * to Emit. Emit adds the indentation and calls the virtual AppendText, which picks the
 * destination. The start-of-line state is kept between calls, so one output line can be built from
 * many small prints.
 */
#include "ON_TextLog.h"
#include "ON_Color.h"
#include "ON_UUID.h"
#include "../math/ON_Xform.h"
#include "../math/ON_Interval.h"
#include "../math/ON_BoundingBox.h"
#include "../math/ON_Line.h"
#include "../math/ON_Plane.h"
#include "../math/ON_Circle.h"

#include <ctime>

ON_TextLog::ON_TextLog() : m_fp(stdout) {}
ON_TextLog::ON_TextLog(std::FILE* fp) : m_fp(fp) {}
// m_fp stays null here, so the string is the only destination. It is held by pointer and must
// outlive the log.
ON_TextLog::ON_TextLog(ON_wString& s) : m_ws(&s) {}
ON_TextLog::~ON_TextLog() {
  // The stream is flushed but not closed: it is stdout or belongs to the caller.
  if (m_fp) std::fflush(m_fp);
}

// Digits are clamped to 1 through 20, so 0 gives 1 and 25 gives 20.
void ON_TextLog::SetDoublePrecision(int digits) { m_double_precision = (digits < 1) ? 1 : (digits > 20 ? 20 : digits); }
void ON_TextLog::SetFloatPrecision(int digits) { m_float_precision = (digits < 1) ? 1 : (digits > 9 ? 9 : digits); }
void ON_TextLog::PushIndent() { ++m_indent_count; }
void ON_TextLog::PopIndent() {
  // An extra PopIndent at level 0 has no effect, which keeps the count from going negative.
  if (m_indent_count > 0) --m_indent_count;
}

void ON_TextLog::AppendText(const char* s) {
  if (s == nullptr || *s == 0) return;
  // The string takes precedence over the stream; with neither set the text is dropped.
  if (m_ws)
    *m_ws += ON_wString(s);
  else if (m_fp)
    std::fputs(s, m_fp);
}
void ON_TextLog::AppendText(const wchar_t* s) {
  if (s == nullptr || *s == 0) return;
  if (m_ws)
    *m_ws += s;
  else if (m_fp)
    std::fputs(ON_String(s).Array(), m_fp);
}

// Splits text into lines so each line starts with the current indentation.
void ON_TextLog::Emit(const std::string& text) {
  std::string out;
  // With size 2 and count 3 the prefix is six spaces; with size 0 and count 3 it is three tabs.
  const std::string indent =
      (m_indent_count <= 0)
          ? std::string()
          : (m_indent_size > 0 ? std::string(static_cast<std::size_t>(m_indent_size * m_indent_count), ' ')
                               : std::string(static_cast<std::size_t>(m_indent_count), '\t'));
  for (char c : text) {
    // The prefix is held back until a line gets its first real character. Blank lines therefore
    // carry no trailing indentation, and a PushIndent made just after a newline still applies to
    // the next line.
    if (m_bBeginningOfLine && c != '\n' && c != '\r') {
      out += indent;
      m_bBeginningOfLine = false;
    }
    out += c;
    if (c == '\n') m_bBeginningOfLine = true;
  }
  AppendText(out.c_str());
}

void ON_TextLog::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ON_String s;
  s.FormatVargs(format, args);
  va_end(args);
  Emit(s.std_string());
}
void ON_TextLog::Print(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  ON_wString s;
  s.FormatVargs(format, args);
  va_end(args);
  Emit(ON_String(s).std_string());
}
// The text reaches Emit as it stands, so a percent sign in it is not read as a format.
void ON_TextLog::PrintString(const char* s) {
  if (s) Emit(s);
}
void ON_TextLog::PrintString(const wchar_t* s) {
  if (s) Emit(ON_String(s).std_string());
}
// Collects words and joins them greedily into lines. Runs of spaces and tabs shrink to one space,
// while a newline in the input ends the current line. The indentation that Emit adds is not
// counted in line_length.
void ON_TextLog::PrintWrappedText(const char* s, int line_length) {
  if (s == nullptr) return;
  std::string line, word, all;
  const std::string text(s);
  auto flush_word = [&]() {
    if (word.empty()) return;
    // With line_length 10, "aaaa bbbb" takes 4+1+4 = 9 and fits, but adding "cc" would make 12, so
    // "cc" starts a new line. A word longer than the limit gets a line of its own and is not
    // split.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > line_length) {
      all += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    word.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      flush_word();
      all += line + "\n";
      line.clear();
    } else if (c == ' ' || c == '\t') {
      flush_word();
    } else {
      word += c;
    }
  }
  flush_word();
  if (!line.empty()) all += line + "\n";
  Emit(all);
}
void ON_TextLog::PrintWrappedText(const wchar_t* s, int line_length) {
  if (s) PrintWrappedText(ON_String(s).Array(), line_length);
}
void ON_TextLog::Print(float x) { Print("%.*g", m_float_precision, static_cast<double>(x)); }
void ON_TextLog::Print(double x) {
  // The unset marker is matched exactly and printed by name, so it cannot be mistaken for a
  // measured number.
  if (x == ON_UNSET_VALUE)
    Print("ON_UNSET_VALUE");
  else
    Print("%.*g", m_double_precision, x);
}
void ON_TextLog::Print(const ON_2dPoint& p) {
  Print("(");
  Print(p.x);
  Print(",");
  Print(p.y);
  Print(")");
}
void ON_TextLog::Print(const ON_3dPoint& p) {
  if (p == ON_UNSET_POINT) {
    Print("ON_UNSET_POINT");
    return;
  }
  Print("(");
  Print(p.x);
  Print(",");
  Print(p.y);
  Print(",");
  Print(p.z);
  Print(")");
}
void ON_TextLog::Print(const ON_4dPoint& p) {
  Print("[");
  Print(p.x);
  Print(",");
  Print(p.y);
  Print(",");
  Print(p.z);
  Print(",");
  Print(p.w);
  Print("]");
}
void ON_TextLog::Print(const ON_3dVector& v) {
  Print("<");
  Print(v.x);
  Print(",");
  Print(v.y);
  Print(",");
  Print(v.z);
  Print(">");
}
void ON_TextLog::Print(const ON_Xform& x) {
  for (int i = 0; i < 4; ++i) {
    Print("[");
    for (int j = 0; j < 4; ++j) {
      if (j) Print(",");
      Print(x.m_xform[i][j]);
    }
    Print("]\n");
  }
}
void ON_TextLog::Print(const ON_Interval& t) {
  Print("[");
  Print(t[0]);
  Print(",");
  Print(t[1]);
  Print("]");
}
void ON_TextLog::Print(const ON_Plane& plane) {
  Print("origin = ");
  Print(plane.origin);
  Print("\nx axis = ");
  Print(plane.xaxis);
  Print("\ny axis = ");
  Print(plane.yaxis);
  Print("\nz axis = ");
  Print(plane.zaxis);
  Print("\n");
}
void ON_TextLog::Print(const ON_BoundingBox& b) {
  Print(b.m_min);
  Print(" to ");
  Print(b.m_max);
}
void ON_TextLog::Print(const ON_Line& line) {
  Print(line.from);
  Print(" to ");
  Print(line.to);
}
void ON_TextLog::Print(const ON_Circle& c) {
  Print("circle: radius = ");
  Print(c.radius);
  Print("\n");
  Print(c.plane);
}
void ON_TextLog::Print(const ON_Arc& a) {
  Print("arc: radius = ");
  Print(a.radius);
  Print(" angle = ");
  // m_angle is an interval, so both end angles are printed in brackets.
  Print(a.m_angle);
  Print("\n");
  Print(a.plane);
}
void ON_TextLog::Print(const ON_UUID& uuid) {
  char s[37];
  Print("%s", ON_UuidToString(uuid, s));
}
void ON_TextLog::Print(const ON_String& s) { PrintString(s.Array()); }
void ON_TextLog::Print(const ON_wString& s) { PrintString(s.Array()); }
void ON_TextLog::PrintRGB(const ON_Color& c) {
  if (static_cast<unsigned int>(c) == ON_UNSET_COLOR)
    Print("ON_UNSET_COLOR");
  else
    Print("%d %d %d", c.Red(), c.Green(), c.Blue());
}
void ON_TextLog::PrintTime(const struct tm& t) {
  char s[64];
  // strftime returns 0 when the result does not fit, and the buffer contents are then unspecified,
  // so nothing is printed.
  if (std::strftime(s, sizeof(s), "%Y-%m-%d %H:%M:%S", &t) > 0) Print("%s", s);
}
void ON_TextLog::PrintPointList(int dim, int is_rat, int count, int stride, const double* P, const char* prefix) {
  // A rational point carries its weight as one more coordinate, which is printed like the others.
  const int cvdim = dim + (is_rat ? 1 : 0);
  // Strides count doubles. One that is too small, such as 0, means tightly packed points: with dim
  // 3 and a weight it becomes 4, and point 2 starts at P[8].
  if (stride < cvdim) stride = cvdim;
  if (P == nullptr || dim < 1 || count < 1) {
    Print("%s: none\n", prefix ? prefix : "point");
    return;
  }
  for (int i = 0; i < count; ++i) {
    Print("%s[%2d] = (", prefix ? prefix : "", i);
    for (int k = 0; k < cvdim; ++k) {
      if (k) Print(", ");
      Print(P[static_cast<std::size_t>(i) * stride + k]);
    }
    Print(")\n");
  }
}
void ON_TextLog::PrintPointGrid(int dim, int is_rat, int count0, int count1, int stride0, int stride1, const double* P,
                                const char* prefix) {
  // Each row gets a header line and then an indented point list. stride0 is the distance in
  // doubles between rows; a null P prints nothing.
  for (int i = 0; i < count0 && P; ++i) {
    Print("%s[%d]\n", prefix ? prefix : "", i);
    PushIndent();
    PrintPointList(dim, is_rat, count1, stride1, P + static_cast<std::size_t>(i) * stride0, prefix);
    PopIndent();
  }
}
void ON_TextLog::PrintKnotVector(int order, int cv_count, const double* knot) {
  // The knot count leaves out the extra knot that some conventions add at each end: order 4 with 4
  // control points gives 6 knots.
  const int n = order + cv_count - 2;
  if (knot == nullptr || n <= 0) {
    Print("no knots\n");
    return;
  }
  for (int i = 0; i < n; ++i) {
    Print("%4d ", i);
    Print(knot[i]);
    Print("\n");
  }
}
ON_TextLog& ON_TextLog::operator<<(char c) {
  // Going through a terminated string and PrintString lets '%' print as itself; a zero character
  // gives an empty string and prints nothing.
  const char s[2] = {c, 0};
  PrintString(s);
  return *this;
}
ON_TextLog& ON_TextLog::operator<<(short i) {
  Print("%d", static_cast<int>(i));
  return *this;
}
ON_TextLog& ON_TextLog::operator<<(int i) {
  Print("%d", i);
  return *this;
}
ON_TextLog& ON_TextLog::operator<<(float x) {
  Print(x);
  return *this;
}
ON_TextLog& ON_TextLog::operator<<(double x) {
  Print(x);
  return *this;
}

void ON_BoundingBox::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_BoundingBox: ");
  text_log.Print(*this);
  text_log.Print("\n");
}

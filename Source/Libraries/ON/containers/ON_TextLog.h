// ON_TextLog: indented text output to a FILE*, into an ON_wString, or nowhere.
#pragma once

#include "ON_String.h"

class ON_2dPoint;
class ON_3dPoint;
class ON_4dPoint;
class ON_3dVector;
class ON_Xform;
class ON_Interval;
class ON_Plane;
class ON_BoundingBox;
class ON_Line;
class ON_Arc;
class ON_Circle;
class ON_Color;
struct ON_UUID;

// Holds at most one destination, a FILE* or a string, and owns neither. Indentation is applied
// centrally in Emit, so new Print overloads only need to call existing ones to be indented
// properly.
class ON_CLASS ON_TextLog {
 public:
  ON_TextLog();                        // writes to stdout
  explicit ON_TextLog(std::FILE* fp);  // nullptr: discards the text
  explicit ON_TextLog(ON_wString& s);  // appends to s
  // A copy would write to the same destination with its own idea of the indent level and of
  // whether a line has begun.
  ON_TextLog(const ON_TextLog&) = delete;
  ON_TextLog& operator=(const ON_TextLog&) = delete;
  virtual ~ON_TextLog();

  void SetDoublePrecision(int digits);
  int DoublePrecision() const { return m_double_precision; }
  void SetFloatPrecision(int digits);
  int FloatPrecision() const { return m_float_precision; }

  // Zero and negative sizes both select one tab per level.
  void SetIndentSize(int chars) { m_indent_size = (chars < 0) ? 0 : chars; }
  int IndentSize() const { return m_indent_size; }
  void PushIndent();
  void PopIndent();
  int IndentCount() const { return m_indent_count; }

  void PrintWrappedText(const char* s, int line_length = 60);
  void PrintWrappedText(const wchar_t* s, int line_length = 60);
  void PrintNewLine() { Print("\n"); }
  void PrintSpace() { Print(" "); }
  void PrintTab() { Print("\t"); }
  // The attribute lets the compiler check arguments against the format; the indices are 2 and 3
  // because the implicit this counts as 1. Text from outside belongs in PrintString.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Print(const wchar_t* format, ...);
  void PrintString(const char* s);
  void PrintString(const wchar_t* s);
  void Print(float x);
  void Print(double x);
  void Print(const ON_2dPoint& p);
  void Print(const ON_3dPoint& p);
  void Print(const ON_4dPoint& p);
  void Print(const ON_3dVector& v);
  void Print(const ON_Xform& xform);
  void Print(const ON_Interval& interval);
  void Print(const ON_Plane& plane);
  void Print(const ON_BoundingBox& bbox);
  void Print(const ON_Line& line);
  void Print(const ON_Circle& circle);
  void Print(const ON_Arc& arc);
  void Print(const ON_UUID& uuid);
  void Print(const ON_String& s);
  void Print(const ON_wString& s);
  void PrintRGB(const ON_Color& color);
  void PrintTime(const struct tm& t);
  // stride is in doubles and is raised to the point size when smaller; a null prefix is allowed.
  void PrintPointList(int dim, int is_rat, int count, int stride, const double* P, const char* prefix = nullptr);
  void PrintPointGrid(int dim, int is_rat, int point_count0, int point_count1, int point_stride0, int point_stride1,
                      const double* P, const char* prefix = nullptr);
  void PrintKnotVector(int order, int cv_count, const double* knot);

  ON_TextLog& operator<<(const char* s) {
    PrintString(s);
    return *this;
  }
  ON_TextLog& operator<<(const wchar_t* s) {
    PrintString(s);
    return *this;
  }
  ON_TextLog& operator<<(char c);
  ON_TextLog& operator<<(short i);
  ON_TextLog& operator<<(int i);
  ON_TextLog& operator<<(float x);
  ON_TextLog& operator<<(double x);
  ON_TextLog& operator<<(const ON_2dPoint& p) {
    Print(p);
    return *this;
  }
  ON_TextLog& operator<<(const ON_3dPoint& p) {
    Print(p);
    return *this;
  }
  ON_TextLog& operator<<(const ON_4dPoint& p) {
    Print(p);
    return *this;
  }
  ON_TextLog& operator<<(const ON_3dVector& v) {
    Print(v);
    return *this;
  }
  ON_TextLog& operator<<(const ON_Xform& x) {
    Print(x);
    return *this;
  }

 protected:
  // Receives finished text (UTF-8); subclasses may redirect it.
  virtual void AppendText(const char* s);
  // Emit passes its text to the char overload, so a subclass that redirects printed output has to
  // override that one.
  virtual void AppendText(const wchar_t* s);

 private:
  void Emit(const std::string& utf8);
  std::FILE* m_fp = nullptr;
  ON_wString* m_ws = nullptr;
  // Persists between calls: set by a newline, cleared once the indent has been written.
  bool m_bBeginningOfLine = true;
  int m_indent_size = 0;  // 0 = one tab per level
  int m_indent_count = 0;
  // 17 significant digits are enough to read a double back unchanged; 9 do the same for a float.
  int m_double_precision = 17;
  int m_float_precision = 9;
};

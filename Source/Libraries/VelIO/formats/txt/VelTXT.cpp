// Point text files: reading in the eight column layouts, writing, line helpers.
#include "VelTXT.h"

#include <array>
#include <cstring>
#include <memory>

#include "formats/FormatText.h"
#include "formats/txt/PointText.h"

namespace {

enum class Field { Number, X, Y, Z, Description };

// The tokens of a line in each layout, in order. Northing is y, easting x.
struct LayoutFields {
  // Slots past count are value-initialised to Field::Number, so a loop over the fields must stop
  // at count.
  int count;
  std::array<Field, 5> fields;
};

// The index is the layout number, so the order of the rows is fixed. Layouts 4 to 7 repeat 0 to 3
// with x and y exchanged: in layout 5 the line "7 200 100 3" gives number 7, y 200, x 100 and z 3.
constexpr LayoutFields kLayouts[VelTXT::kLayoutCount] = {
    {3, {Field::X, Field::Y, Field::Z}},
    {4, {Field::Number, Field::X, Field::Y, Field::Z}},
    {4, {Field::X, Field::Y, Field::Z, Field::Description}},
    {5, {Field::Number, Field::X, Field::Y, Field::Z, Field::Description}},
    {3, {Field::Y, Field::X, Field::Z}},
    {4, {Field::Number, Field::Y, Field::X, Field::Z}},
    {4, {Field::Y, Field::X, Field::Z, Field::Description}},
    {5, {Field::Number, Field::Y, Field::X, Field::Z, Field::Description}},
};

// The characters of a delimiter set as a lookup table.
class DelimiterSet {
 public:
  explicit DelimiterSet(std::string_view delimiters) {
    // Where char is signed, a byte above 0x7F would be a negative index without the cast.
    for (char c : delimiters) member_[static_cast<unsigned char>(c)] = true;
  }
  bool operator()(char c) const { return member_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> member_{};
};

// Blanks (or string ends) in place, looking at every position up to the length
// the line had on entry.
template <typename ToBlank>
void CleanInPlace(char* line, ToBlank toBlank) {
  if (!line) return;
  // The length is taken once, because the loop writes string ends into the text it is walking.
  // With commas blanked, "1,2\r\n" becomes "1 2" followed by two string ends.
  const size_t length = std::strlen(line);
  for (size_t i = 0; i < length; ++i) {
    if (line[i] == '\r' || line[i] == '\n')
      line[i] = '\0';
    else if (toBlank(line[i]))
      line[i] = ' ';
  }
}

}  // namespace

namespace velio {

// An empty line returns true with an empty string, which lets callers tell it from the end of the
// file. A last line without a line feed is still delivered.
bool ReadWholeLine(FILE* fp, std::string& line) {
  line.clear();
  int c = std::getc(fp);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = std::getc(fp);
  }
  return true;
}

// Works through the tokens in layout order and leaves point untouched unless the line succeeds.
// Tokens beyond the layout's count are ignored, so in layout 3 with a blank as delimiter "12 1.5 2
// 3 iron pin" gets the description "iron".
bool ParsePointLine(std::string_view line, int layout, std::string_view delimiters, Vel3dPoint& point) {
  if (layout < 0 || layout >= VelTXT::kLayoutCount) return false;
  const LayoutFields& fields = kLayouts[layout];
  const DelimiterSet isDelimiter(delimiters);
  double x = 0.0, y = 0.0, z = 0.0;
  CString number, description;
  bool complete = false;
  size_t at = 0;
  for (int field = 0; field < fields.count; ++field) {
    while (at < line.size() && isDelimiter(line[at])) ++at;
    // Running out of text is not a failure in itself. In layout 2 "1 2 3" is accepted with an
    // empty description, while "1 2" ends before z and is rejected below.
    if (at == line.size()) break;
    const size_t begin = at;
    while (at < line.size() && !isDelimiter(line[at])) ++at;
    const std::string_view token = line.substr(begin, at - begin);
    switch (fields.fields[static_cast<size_t>(field)]) {
      case Field::Number: number = CString(token); break;
      case Field::Description: description = CString(token); break;
      case Field::X:
        if (!ParseWholeNumber(token, x)) return false;
        break;
      case Field::Y:
        if (!ParseWholeNumber(token, y)) return false;
        break;
      case Field::Z:
        if (!ParseWholeNumber(token, z)) return false;
        complete = true;
        break;
    }
  }
  if (!complete) return false;
  point.Set(ON_3dPoint(x, y, z), number, description);
  return true;
}

// Lines that do not parse, such as headings, are skipped silently; they do not make the result
// false.
bool ReadPointLines(FILE* fp, int layout, std::string_view delimiters, ON_ClassArray<Vel3dPoint>& points) {
  std::string line;
  Vel3dPoint point;
  while (ReadWholeLine(fp, line)) {
    // A carriage return (or a stray NUL) ends the line's text.
    const size_t end = line.find_first_of(std::string_view("\r\0", 2));
    const std::string_view text = std::string_view(line).substr(0, end);
    if (text.empty()) continue;
    if (ParsePointLine(text, layout, delimiters, point)) points.Append(point);
  }
  return !std::ferror(fp);
}

}  // namespace velio

int VelTXT::Read(const CString& fileName, int layout, const CString& delimiters, ON_ClassArray<Vel3dPoint>* points) {
  if (!points) {
    SetError("No point list given");
    return 0;
  }
  // Emptied before the other checks, so every failure from here on leaves the caller with an empty
  // list.
  points->Empty();
  if (layout < 0 || layout >= kLayoutCount) {
    SetError("Unknown point file layout");
    return 0;
  }
  velio::FilePtr fp(std::fopen(fileName, "r"));
  if (!fp) {
    SetError("Error reading point file");
    return 0;
  }
  if (!velio::ReadPointLines(fp.get(), layout, delimiters.str(), *points)) {
    points->Empty();
    SetError("Error reading point file");
    return 0;
  }
  return 1;
}

int VelTXT::Write(const ON_3dPointArray& points, const CString& fileName, const char* delimiters) {
  velio::FilePtr fp(std::fopen(fileName, "w"));
  if (!fp) {
    SetError("Unable to write to file");
    return 0;
  }
  // A null delimiter string counts as empty, which writes the three coordinates with nothing
  // between them.
  const std::string separator = delimiters ? delimiters : "";
  std::string line;
  for (int i = 0; i < points.Count(); ++i) {
    const ON_3dPoint& p = points[i];
    line = velio::FormatFixed6(p.x) + separator + velio::FormatFixed6(p.y) + separator + velio::FormatFixed6(p.z);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), fp.get()) != line.size()) break;
  }
  // The error flag must be read before fclose ends the stream's life. Releasing the pointer there
  // keeps FilePtr from closing the same stream a second time.
  const bool written = !std::ferror(fp.get());
  // Buffered lines reach the file only on closing: a full disk shows up there.
  const bool closed = std::fclose(fp.release()) == 0;
  if (!written || !closed) {
    SetError("Unable to write to file");
    return 0;
  }
  return 1;
}

void VelTXT::CleanLine(char* line) {
  // Each character is replaced by one blank, so positions do not shift: 1,"A";2 keeps its seven
  // characters, with two blanks on either side of the A.
  CleanInPlace(line, [](char c) { return c == '\t' || c == '"' || c == ',' || c == ';'; });
}

void VelTXT::CleanLine(char* line, const CString& characters) {
  const DelimiterSet blanks(characters.str());
  CleanInPlace(line, [&blanks](char c) { return blanks(c); });
}

void VelTXT::RemoveNewLine(char* line) {
  // The predicate never asks for a blank, so only carriage returns and line feeds change, and the
  // text ends at the first of them.
  CleanInPlace(line, [](char) { return false; });
}

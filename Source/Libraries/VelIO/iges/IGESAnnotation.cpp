// Annotation entities: general notes become text entities, leaders leaders;
// dimensions, labels, flag notes and symbols are written as the notes,
// leaders, witness lines and geometry they point to.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "IGESRecords.h"
#include "VelGeo80.h"
#include "VelIGES.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are their Latin-1 code points.
constexpr wchar_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The text of a string field: the characters after its count and H.
std::string HollerithText(const std::string& field) {
  // For "5HHello" the digit scan stops at the first H and the result is "Hello". The count itself
  // is not checked against the text, and a field without a count and H comes back whole, leading
  // blanks included.
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string::npos) return std::string();
  std::size_t digits = at;
  while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
  if (digits > at && digits < field.size() && (field[digits] == 'H' || field[digits] == 'h'))
    return field.substr(digits + 1);
  return field;
}

double FieldNumber(const CString& field) { return VelGeoUtils::StringToDouble(field); }

}  // namespace

ON_wString VelIGES::WideText(const CString& text) {
  // IGES text is 8-bit: decoded as Windows-1252 byte by byte, whatever the locale.
  std::wstring wide;
  for (char c : text.str()) {
    // The cast keeps bytes from 0x80 up positive where char is signed. Byte 0x80 takes table entry
    // 0, U+20AC, while 0xE9 lies outside the table and becomes U+00E9 directly.
    const unsigned char byte = static_cast<unsigned char>(c);
    wide += byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : static_cast<wchar_t>(byte);
  }
  return ON_wString(wide.c_str());
}

// Makes one text entity for each string of the note. Parameter numbers match the indexes into
// fields, with the string count at 1. A count of zero or less adds nothing and still succeeds, and
// strings handled before a truncated one have already been passed to AddEntity.
int VelIGES::ReadGeneralNote(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  CStringArray fields;
  if (!ReadParameters(pointer, fields)) return 0;
  if (fields.GetSize() < 2) {
    ParametersHaveErrors(pointer, "the string count is missing");
    return 0;
  }
  const int strings = ValueToInt(FieldNumber(fields[1]));
  for (int k = 0; k < strings; ++k) {
    // Each string takes 12 fields starting at index 2, so the second covers 14 to 25 and needs at
    // least 26 entries. The long long arithmetic keeps a huge count from overflowing before the
    // range check.
    const long long base = 2LL + 12LL * k;
    // The count comes from the file: the group must be there.
    if (base + 11 >= fields.GetSize()) {
      ParametersHaveErrors(pointer, veliges::Reason("text string ", k + 1, " of ", strings, " runs past the ",
                                                    fields.GetSize() - 1, " parameters present"));
      return 0;
    }
    const int count = ValueToInt(FieldNumber(fields[base]));
    const double height = FieldNumber(fields[base + 2]);
    const double angle = FieldNumber(fields[base + 5]);
    const ON_3dPoint origin(FieldNumber(fields[base + 8]), FieldNumber(fields[base + 9]),
                            FieldNumber(fields[base + 10]));
    CString text(HollerithText(fields[base + 11].str()));
    // A negative count is passed as 0, because converting -1 to unsigned would give an enormous
    // length.
    ProcessTextString(text, count < 0 ? 0u : static_cast<unsigned int>(count));
    ON_TextEntity2 note;
    note.SetStyleIndex(0);
    note.SetPlane(ON_Plane(origin, ON_3dVector(0, 0, 1)));
    const ON_wString wide = WideText(text);
    note.SetTextValue(wide);
    note.SetUserText(wide);
    note.SetHeight(height);
    // The turn is about the note's own origin in file coordinates, so it has to come before
    // TransformEntity moves the note.
    note.Rotate(angle, ON_3dVector(0, 0, 1), origin);
    TransformEntity(&note, static_cast<int>(matrix), dx, dy, dz, scale);
    AddEntity(&note);
  }
  return 1;
}

int VelIGES::ReadLeader(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double h[4];
  // The first four values are read on their own because the segment count among them decides how
  // long the full list is.
  if (!ReadParameterValues(pointer, h, 4)) return 0;
  const long long n = ValueToInt(h[0]);
  if (n < 0) {
    ParametersHaveErrors(pointer, veliges::Reason("arrow segment count ", n, " is negative"));
    return 0;
  }
  std::vector<double> v;
  // Four leading values are followed by n + 1 coordinate pairs. With n = 2 that makes 10 values,
  // and the loop below takes its three points from v[4] to v[9].
  if (!ReadValueList(pointer, 2 * n + 6, v)) return 0;
  ON_Leader2 leader;
  // The leader's points are two-dimensional, so their common depth h[3] goes into the plane's
  // origin.
  leader.SetPlane(ON_Plane(ON_3dPoint(0, 0, h[3]), ON_3dVector(0, 0, 1)));
  leader.SetStyleIndex(0);
  leader.SetType(ON::dtLeader);
  leader.SetTextDisplayMode(ON::dtNormal);
  leader.SetHeight(h[1]);
  ON_SimpleArray<ON_2dPoint> points;
  for (long long k = 0; k <= n; ++k) points.Append(ON_2dPoint(v[4 + 2 * k], v[5 + 2 * k]));
  leader.SetPoints(points);
  TransformEntity(&leader, static_cast<int>(matrix), dx, dy, dz, scale);
  AddEntity(&leader);
  return 1;
}

// Shared by the dimension, label, note and symbol readers. It reads count values and follows those
// named in parts, which are one-based positions and must not exceed count. The first reference
// that fails ends the work, after earlier parts have already been read.
int VelIGES::ReadParts(long pointer, int count, std::initializer_list<int> parts, long matrix, double dx, double dy,
                       double dz, double scale) {
  m_bReadDependents = 1;
  std::vector<double> v;
  if (!ReadValueList(pointer, count, v)) return 0;
  for (int at : parts)
    if (!ReadReferenced(v[at - 1], matrix, dx, dy, dz, scale)) return 0;
  return 1;
}

int VelIGES::ReadAngularDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // Values 4 to 6 are the text position and arc radius, not pointers, so they are read but not
  // followed.
  return ReadParts(pointer, 8, {1, 2, 3, 7, 8}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadCurveDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  return ReadParts(pointer, 7, {1, 2, 3, 4, 5, 6, 7}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadDiameterDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // Values 4 and 5 are the coordinates of the arc centre and must not be followed as pointers.
  return ReadParts(pointer, 5, {1, 2, 3}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadLinearDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  return ReadParts(pointer, 5, {1, 2, 3, 4, 5}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadOrdinateDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  return ReadParts(pointer, 2, {1, 2}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadPointDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  return ReadParts(pointer, 3, {1, 2, 3}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadRadiusDimension(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // Only the note and the first leader are followed; values 3 and 4 are the arc centre's
  // coordinates.
  return ReadParts(pointer, 4, {1, 2}, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadFlagNote(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // X, Y, Z, A, NOTE, N, then N leaders.
  if (!ReadParts(pointer, 6, {5}, matrix, dx, dy, dz, scale)) return 0;
  // The leader count N is parameter 6, so the list of pointers starts right after it.
  return ReadPointerList(pointer, 6, 6, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadGeneralLabel(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // NOTE, N, then N leaders.
  if (!ReadParts(pointer, 2, {1}, matrix, dx, dy, dz, scale)) return 0;
  return ReadPointerList(pointer, 2, 2, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadGeneralSymbol(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  // NOTE, M, M geometry pointers, N, N leaders.
  if (!ReadParts(pointer, 2, {1}, matrix, dx, dy, dz, scale)) return 0;
  if (!ReadPointerList(pointer, 2, 2, matrix, dx, dy, dz, scale)) return 0;
  double h[2];
  // M is read again here because the position of the leader count depends on it, and the geometry
  // call above does not hand it back.
  if (!ReadParameterValues(pointer, h, 2)) return 0;
  // A negative M counts as no geometry, which puts N at parameter 3.
  const int m = std::max(0, ValueToInt(h[1]));
  // Keeps m + 3 below from overflowing an int.
  if (m > INT_MAX - 4) {
    ParametersHaveErrors(pointer, veliges::Reason("geometry count ", m, " is too large"));
    return 0;
  }
  // N follows the note, M and the M geometry pointers. With M = 2 the geometry is at parameters 3
  // and 4, and N is at 5.
  return ReadPointerList(pointer, m + 3, m + 3, matrix, dx, dy, dz, scale);
}

/*
 * Reads decimal text into a double and measures the turn between two vectors about an axis. The
 * two functions share no state.
 */
#include "VelGeo80.h"

#include <cctype>
#include <charconv>
#include <string>

double VelGeoUtils::StringToDouble(const char* text) {
  if (!text) return 0.0;
  std::string s(text);
  size_t begin = 0, end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  s = s.substr(begin, end - begin);
  // Fortran writes double-precision exponents with D.
  for (char& c : s)
    if (c == 'D' || c == 'd') c = 'E';
  bool negative = false;
  size_t at = 0;
  // The sign is taken off here because from_chars accepts no leading plus; "-3." is read as 3 and
  // then negated.
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  double value = 0.0;
  auto result = std::from_chars(s.data() + at, s.data() + s.size(), value, std::chars_format::general);
  if (result.ec != std::errc() || at == s.size()) return 0.0;
  return negative ? -value : value;
}

double VelVector::Angle(const ON_3dVector& from, const ON_3dVector& to, const ON_3dVector& axis, int units) {
  ON_3dVector n = axis;
  if (!n.Unitize()) return 0.0;
  // Project both into the plane normal to the axis.
  ON_3dVector a = from - (from * n) * n;
  ON_3dVector b = to - (to * n) * n;
  double angle = atan2(ON_CrossProduct(a, b) * n, a * b);
  if (angle < 0) angle += 2.0 * ON_PI;
  // A tiny negative angle plus 2 pi can round to exactly 2 pi, which the half-open range excludes,
  // so it becomes 0.
  if (angle >= 2.0 * ON_PI) angle = 0.0;
  return units == 1 ? angle * 180.0 / ON_PI : angle;
}

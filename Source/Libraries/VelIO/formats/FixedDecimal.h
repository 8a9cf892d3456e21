// Numbers as text without the process locale: a C++ program that sets a locale
// with a decimal comma must still write and read files with a decimal point.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace velio {

// The text "%f" gives in the "C" locale: six decimals after a point.
inline std::string FormatFixed6(double value) {
  char buffer[400];  // the largest double has 309 integer digits
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, r.ptr);
}

// A whole token as a finite number: blanks around it, an optional sign, digits
// with or without a point, an exponent with E (or D, as Fortran writes it).
// Anything else in the token, or nothing at all, is no number.
inline bool ParseNumber(std::string_view token, double& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!token.empty() && blank(token.front())) token.remove_prefix(1);
  while (!token.empty() && blank(token.back())) token.remove_suffix(1);
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  // from_chars would read a second sign, "inf" and "nan": only digits or a point may start.
  if (token.empty() || !(token.front() == '.' || (token.front() >= '0' && token.front() <= '9'))) return false;
  std::string text(token);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  double parsed = 0.0;
  const std::from_chars_result r =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace velio

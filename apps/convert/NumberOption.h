// Number options of the programs (--tolerance, --angle): read the same way
// whatever the locale, checked by CLI11 so that a refusal is a usage error.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <string>

// A number written the same way whatever the locale; nothing may follow it.
inline bool ParseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end && std::isfinite(value);
}

// Checks of --tolerance and --angle; CLI11 turns a refusal into exit status 2.
inline CLI::Validator NumberAbove(double low, double high, const std::string& what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        if (!ParseNumber(text, value)) return "\"" + text + "\" is not a number";
        if (!(value > low && value <= high)) return what;
        return std::string();
      },
      "NUMBER");
}

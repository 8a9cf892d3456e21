// A process locale whose decimal separator is a comma, for the tests that show
// numbers are read and written the same whatever locale the program set.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestFiles.h"

namespace veltest {

// Builds de_DE.UTF-8 with localedef into a scratch folder (the machine may have
// no such locale installed), makes it the C locale for the object's lifetime and
// restores the previous one after. ok() is false when it could not be made.
class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previous_ = current ? current : "C";
    const char* locpath = std::getenv("LOCPATH");
    if (locpath) previousLocpath_ = locpath;
    hadLocpath_ = locpath != nullptr;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir_ / "de_DE.UTF-8")) return;
    setenv("LOCPATH", dir_.path().c_str(), 1);
    ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (ok_) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", 1.5);
      ok_ = std::string(text) == "1,5";  // the locale really is in force
    }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    if (hadLocpath_)
      setenv("LOCPATH", previousLocpath_.c_str(), 1);
    else
      unsetenv("LOCPATH");
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  ScratchDir dir_;
  std::string previous_, previousLocpath_;
  bool hadLocpath_ = false;
  bool ok_ = false;
};

}  // namespace veltest

// Skips the test when no comma-decimal locale can be made here.
#define VEL_REQUIRE_COMMA_LOCALE(locale) \
  if (!(locale).ok()) GTEST_SKIP() << "no comma-decimal locale (localedef de_DE) on this machine"

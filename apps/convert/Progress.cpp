/*
 * Rewrites one status line in place on standard error and erases it again, doing nothing when
 * standard error is not a terminal.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

ProgressLine::ProgressLine(bool wanted) : shown_(wanted && isatty(STDERR_FILENO)) {}

void ProgressLine::Show(const std::string& text) {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  onScreen_ = true;
}

void ProgressLine::Clear() {
  if (!onScreen_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  onScreen_ = false;
}

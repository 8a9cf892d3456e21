// A progress line on the terminal: rewritten in place on standard error, shown
// only when standard error is a terminal (never in logs or pipes).
#pragma once

#include <chrono>
#include <string>

class ProgressLine {
 public:
  // `wanted`: the caller has something worth showing (more than one job, ...).
  explicit ProgressLine(bool wanted);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Replaces the line with `text`.
  void Show(const std::string& text);
  // Removes the line; messages printed while it is shown call this first, so they
  // start on a clean line.
  void Clear();
  void BeforeMessage() { Clear(); }
  bool Shown() const { return shown_; }
  // Time since the line was made.
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  bool shown_;
  bool onScreen_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

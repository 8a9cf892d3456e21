// Running conversions: each in a child process of its own (the library keeps
// one read and one write session per process), N at a time, with outputs made
// in a private folder beside their destination and moved into place only when
// the conversion succeeded.
#pragma once

#include <string>
#include <vector>

#include "Conversion.h"

// One input and what it becomes: one output, or one per format asked for.
struct ConversionJob {
  std::string input;
  Format from = Format::Unknown;
  std::vector<OutputFile> outputs;  // all in one folder
};

struct JobResults {
  int converted = 0;
  int failed = 0;
  bool interrupted = false;
};

// Runs the jobs, `parallel` at a time. Failures are reported on stderr with the
// file name and the library's error text; on a terminal a progress line shows
// the files done, the current file and the time spent. Existing outputs are
// replaced only by complete files; an interrupt (SIGINT, SIGTERM) stops the
// children and leaves no partial output.
JobResults RunJobs(const std::vector<ConversionJob>& jobs, const ConvertSettings& settings, int parallel);

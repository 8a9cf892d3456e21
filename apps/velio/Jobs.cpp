/*
 * Runs each conversion in a forked child and gathers the results in the parent. RunJobs makes a
 * staging folder and an unnamed summary file per job, forks, and keeps both in a map under the
 * child's pid; the child converts into the folder, writes its summary and exits with 0 or 1. The
 * parent reaps whichever child ends first, and only an exit status of 0 lets it commit the folder
 * and print the summary. A signal handler sets one flag, which the loops check between waits to
 * stop starting jobs and end the children.
 */
#include "Jobs.h"

#include "Progress.h"
#include "Staging.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Set by SIGINT and SIGTERM; the runner stops its children and cleans up.
volatile sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

// Catches SIGINT and SIGTERM for its lifetime, without restarting waits.
class StopSignals {
 public:
  StopSignals() {
    // The flags stay zero, so SA_RESTART is off: a signal makes waitpid fail with EINTR and
    // RunJobs gets to see the flag.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// A file of no name the child writes its summary into, for the parent to print.
struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using SummaryFile = std::unique_ptr<std::FILE, FileCloser>;

// What the parent holds for one live child. Destroying it drops the staging folder, so an entry is
// erased only after its child was reaped.
struct Running {
  const ConversionJob* job = nullptr;
  std::unique_ptr<StagingFolder> staging;
  SummaryFile summary;
};

// The child's whole life: convert into the staging folder and report, for
// each output "IN -> OUT" and its summary.
[[noreturn]] void ConvertInChild(const ConversionJob& job, const fs::path& staging, const ConvertSettings& settings,
                                 std::FILE* summaryFile) {
  // The inherited handler would only set this process's copy of the flag; the default action lets
  // the parent's SIGTERM end the child.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  std::vector<OutputFile> staged = job.outputs;
  // Only the folder changes: out/a.stl is written as a.stl in the staging folder, while the
  // summary below names out/a.stl.
  for (OutputFile& o : staged) o.path = (staging / fs::path(o.path).filename()).string();
  std::string error;
  std::vector<ConversionSummary> summaries;
  const bool ok = ConvertFile(job.input, job.from, staged, settings, summaries, error);
  if (!ok) std::fprintf(stderr, "velio: %s: %s\n", job.input.c_str(), error.c_str());
  for (size_t i = 0; ok && summaryFile && i < job.outputs.size(); ++i) {
    std::fprintf(summaryFile, "%s -> %s\n  %s\n", job.input.c_str(), job.outputs[i].path.c_str(),
                 summaries[i].Line().c_str());
    for (const std::string& note : summaries[i].Notes()) std::fprintf(summaryFile, "    %s\n", note.c_str());
  }
  // _exit skips the stdio flush, and also the destructors and exit handlers copied from the
  // parent, so buffered text must be flushed first.
  std::fflush(nullptr);
  _exit(ok ? 0 : 1);
}

// What the child wrote into its summary file.
std::string ReadSummary(std::FILE* fp) {
  std::string text;
  // Parent and child share one file offset, which the child's writing left at the end.
  if (!fp || std::fseek(fp, 0, SEEK_SET) != 0) return text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, fp)) > 0;) text.append(buffer, got);
  return text;
}

// The shared progress line with the jobs' count: "[done/total] seconds input".
class Progress {
 public:
  explicit Progress(size_t total) : total_(total), line_(total > 1) {}
  void Show(size_t done, const std::string& current) {
    char head[64];
    std::snprintf(head, sizeof head, "[%zu/%zu] %.1fs ", done, total_, Seconds());
    line_.Show(head + current);
  }
  void Clear() { line_.Clear(); }
  // Messages printed while the line is shown start on a clean line.
  void BeforeMessage() { line_.BeforeMessage(); }
  double Seconds() const { return line_.Seconds(); }

 private:
  size_t total_;
  ProgressLine line_;
};

}  // namespace

JobResults RunJobs(const std::vector<ConversionJob>& jobs, const ConvertSettings& settings, int parallel) {
  if (settings.interactive || parallel < 1) parallel = 1;  // one console, one dialog at a time
  JobResults results;
  StopSignals signals;
  g_stopRequested = 0;
  Progress progress(jobs.size());
  std::map<pid_t, Running> running;
  size_t next = 0, done = 0;

  auto finish = [&](pid_t pid, int status) {
    Running r = std::move(running.at(pid));
    running.erase(pid);
    ++done;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::string error;
    // A failed commit turns a finished conversion into a failed one, so its summary is not
    // printed.
    if (ok && !r.staging->Commit(error)) {
      progress.BeforeMessage();
      std::fprintf(stderr, "velio: %s: %s\n", r.job->input.c_str(), error.c_str());
      ok = false;
    } else if (!ok && WIFSIGNALED(status) && !g_stopRequested) {
      // A child that exits with 1 has printed its own reason; one killed by a signal could not.
      progress.BeforeMessage();
      std::fprintf(stderr, "velio: %s: the conversion stopped (signal %d)\n", r.job->input.c_str(), WTERMSIG(status));
    }
    if (ok) {
      progress.BeforeMessage();
      std::printf("%s", ReadSummary(r.summary.get()).c_str());
      std::fflush(stdout);
    }
    ok ? ++results.converted : ++results.failed;
  };

  while ((next < jobs.size() || !running.empty()) && !g_stopRequested) {
    while (next < jobs.size() && static_cast<int>(running.size()) < parallel && !g_stopRequested) {
      const ConversionJob& job = jobs[next++];
      const fs::path folder = FolderOf(job.outputs.front().path);
      auto staging = std::make_unique<StagingFolder>(folder);
      if (!staging->Made()) {
        progress.BeforeMessage();
        std::fprintf(stderr, "velio: %s: cannot write in %s: %s\n", job.input.c_str(), folder.c_str(),
                     staging->Error().c_str());
        ++results.failed;
        ++done;
        continue;
      }
      progress.Show(done, job.input);
      SummaryFile summary(std::tmpfile());
      // Text still buffered here would be copied by fork and written once by each process.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) ConvertInChild(job, staging->Path(), settings, summary.get());
      if (pid < 0) {
        std::fprintf(stderr, "velio: %s: cannot start a conversion: %s\n", job.input.c_str(), std::strerror(errno));
        ++results.failed;
        ++done;
        continue;
      }
      running[pid] = Running{&job, std::move(staging), std::move(summary)};
    }
    // Empty when each start failed or a stop came first; there is no child to wait for.
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid > 0) {
      finish(pid, status);
      if (!running.empty()) progress.Show(done, running.begin()->second.job->input);
    }
  }

  if (g_stopRequested) {
    results.interrupted = true;
    // Children stopped here count as neither converted nor failed: with 3 of 10 done and 2
    // running, the last line says 3 converted, 0 failed, interrupted.
    for (auto& [pid, r] : running) kill(pid, SIGTERM);
    while (!running.empty()) {
      int status = 0;
      const pid_t pid = waitpid(-1, &status, 0);
      if (pid > 0)
        running.erase(pid);  // the staging folder goes with it, unfinished output included
      else if (errno != EINTR)
        break;
    }
  }
  progress.Clear();
  if (jobs.size() > 1 || results.interrupted)
    std::fprintf(stderr, "velio: %d converted, %d failed%s in %.1fs\n", results.converted, results.failed,
                 results.interrupted ? ", interrupted" : "", progress.Seconds());
  return results;
}

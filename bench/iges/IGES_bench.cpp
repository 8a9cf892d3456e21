// Converting the largest IGES files of the corpus to 3DM with VelIGES, and
// loading the same files with Open CASCADE's IGES reader in the same run.
//   bench_iges [--benchmark_filter=...]
// Each case reports its CPU time (the machines it runs on are shared) and the
// input bytes per second; a table of ms per MB and of the ratios (ours over
// Open CASCADE's) follows the run. Open CASCADE parses every entity of the file;
// VelIGES reads every directory entry and converts the types it knows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "OcctIges.h"
#include "VelIGES.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(VEL_REPO_DIR).parent_path() / "shared" / "corpus" / "iges";
const char* const kFiles[] = {"hammer.iges",           "BIGES.igs",   "PRO20359-L1.igs", "PRO20359-L4.igs",
                              "bug22566_test_Bad.igs", "bug33327.igs"};

double Megabytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

void SetPerMegabyte(benchmark::State& state, double megabytes) {
  state.SetBytesProcessed(static_cast<int64_t>(megabytes * 1024 * 1024) * state.iterations());
}

void BM_VelIGES(benchmark::State& state, const std::string& name) {
  const fs::path in = kCorpus / name;
  const double mb = Megabytes(in);
  if (mb <= 0) {
    state.SkipWithError("corpus file missing");
    return;
  }
  const fs::path out = fs::temp_directory_path() / ("vel_bench_iges_" + std::to_string(::getpid()) + ".3dm");
  for (auto _ : state) {
    VelIGES reader;
    if (!reader.IGESTo3DM(in.c_str(), out.c_str(), 4)) {
      state.SkipWithError(VelIGES::GetError());
      break;
    }
  }
  fs::remove(out);
  SetPerMegabyte(state, mb);
}

void BM_OpenCascade(benchmark::State& state, const std::string& name) {
  const fs::path in = kCorpus / name;
  const double mb = Megabytes(in);
  if (mb <= 0) {
    state.SkipWithError("corpus file missing");
    return;
  }
  for (auto _ : state) {
    if (occtiges::Load(in.string()) == 0) {
      state.SkipWithError("Open CASCADE could not load the file");
      break;
    }
  }
  SetPerMegabyte(state, mb);
}

// Keeps each case's time per iteration to print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime() / 1e3;  // ms -> s
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nCPU time per MB of IGES input\n%-24s %10s %14s %14s %8s\n", "file", "MB", "VelIGES ms/MB",
                "OCCT ms/MB", "ratio");
    for (const char* file : kFiles) {
      const auto ours = seconds_.find(std::string("VelIGES/") + file);
      const auto theirs = seconds_.find(std::string("OpenCascade/") + file);
      if (ours == seconds_.end() || theirs == seconds_.end()) continue;
      const double mb = Megabytes(kCorpus / file);
      std::printf("%-24s %10.3f %14.1f %14.1f %8.2f\n", file, mb, ours->second * 1e3 / mb, theirs->second * 1e3 / mb,
                  ours->second / theirs->second);
    }
    std::printf("ratio = VelIGES time / Open CASCADE time for the same file (below 1: VelIGES is faster)\n");
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : kFiles) {
    benchmark::RegisterBenchmark((std::string("VelIGES/") + file).c_str(), BM_VelIGES, std::string(file))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("OpenCascade/") + file).c_str(), BM_OpenCascade, std::string(file))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

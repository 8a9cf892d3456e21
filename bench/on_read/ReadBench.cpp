// Reading the largest mesh files of the corpus with ONX_Model::Read, and the
// same files with rhino3dm (node) in the same run, for the speed ratio.
//   bench_on_read [--benchmark_filter=...]
// Counters: bytes_per_second (MB/s) and meshes/s. The rhino3dm cases time the
// reads inside node (tests/rhino3dm/dump3dm.js --bench), without node start-up.
#include <opennurbs.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRepo = VEL_REPO_DIR;
const fs::path kCorpus = kRepo.parent_path() / "shared" / "corpus" / "3dm";

// The mesh-heaviest files of the corpus.
const char* const kFiles[] = {"v2/v2_Soccer.3dm", "v3/v3_Soccer.3dm", "v1/v1_Soccer.3dm", "v3/v3_SketchOnMesh.3dm",
                              "v4/v4_example_file.3dm"};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ONX_Read(benchmark::State& state, const std::string& file) {
  const std::string bytes = ReadAll(kCorpus / file);
  if (bytes.empty()) {
    state.SkipWithError("corpus file missing");
    return;
  }
  int meshes = 0;
  for (auto _ : state) {
    ON_Read3dmBufferArchive archive(bytes.size(), bytes.data(), false, 0, 0);
    ONX_Model model;
    if (!model.Read(archive)) {
      state.SkipWithError("read failed");
      return;
    }
    meshes = 0;
    for (int i = 0; i < model.m_object_table.Count(); ++i)
      meshes += ON_Mesh::Cast(model.m_object_table[i].m_object) ? 1 : 0;
    benchmark::DoNotOptimize(meshes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["meshes/s"] =
      benchmark::Counter(static_cast<double>(meshes) * state.iterations(), benchmark::Counter::kIsRate);
}

// Runs node once for the file and takes its per-read time; reports it as the
// manual iteration time so the numbers sit beside ours.
void BM_Rhino3dm_Read(benchmark::State& state, const std::string& file) {
  const fs::path path = kCorpus / file;
  const fs::path script = kRepo / "tests" / "rhino3dm" / "dump3dm.js";
  const int repeats = 5;
  const std::string cmd =
      "node \"" + script.string() + "\" --bench " + std::to_string(repeats) + " \"" + path.string() + "\" 2>/dev/null";
  double seconds = 0;
  long long size = 0;
  int meshes = 0;
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("node not available");
      return;
    }
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    if (pclose(p) != 0 || out.find("\"seconds\"") == std::string::npos) {
      state.SkipWithError("rhino3dm run failed");
      return;
    }
    auto num = [&](const char* key) {
      const std::size_t k = out.find(key);
      return k == std::string::npos ? 0.0 : std::atof(out.c_str() + k + std::strlen(key));
    };
    seconds = num("\"seconds\":");
    size = static_cast<long long>(num("\"bytes\":"));
    meshes = static_cast<int>(num("\"meshes\":"));
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["meshes/s"] =
      benchmark::Counter(static_cast<double>(meshes) * state.iterations(), benchmark::Counter::kIsRate);
}

int Register() {
  for (const char* f : kFiles) {
    const std::string name = fs::path(f).stem().string();
    benchmark::RegisterBenchmark(("ONX_Model_Read/" + name).c_str(), BM_ONX_Read, std::string(f))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();  // wall time, as the rhino3dm cases measure
    benchmark::RegisterBenchmark(("rhino3dm_Read/" + name).c_str(), BM_Rhino3dm_Read, std::string(f))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(2);
  }
  return 0;
}

const int registered = Register();

}  // namespace

BENCHMARK_MAIN();

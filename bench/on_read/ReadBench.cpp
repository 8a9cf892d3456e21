// Reading the largest mesh and brep files of the corpus with ONX_Model::Read, the
// same files with rhino3dm (node) in the same run, and inflating only the files'
// compressed buffers with libdeflate (whole buffers: their sizes are in the file).
//   bench_on_read [--benchmark_filter=...]
// Counters: bytes_per_second (MB/s) and meshes/s. The rhino3dm cases time the
// reads inside node (tests/rhino3dm/dump3dm.js --bench), without node start-up.
// The table printed last gives, per file, rhino3dm's time over ours (higher is
// better) and ours over inflating alone (the floor any reader of the file meets).
#include <opennurbs.h>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRepo = VEL_REPO_DIR;
const fs::path kCorpus = kRepo.parent_path() / "shared" / "corpus" / "3dm";

// The mesh-heaviest files of the corpus, then the three largest brep files.
const char* const kFiles[] = {"v2/v2_Soccer.3dm",       "v3/v3_Soccer.3dm",         "v1/v1_Soccer.3dm",
                              "v3/v3_SketchOnMesh.3dm", "v4/v4_example_file.3dm",   "v4/v4_PerfumeBottle_Solid.3dm",
                              "v1/v1_HumanHead2.3dm",   "v3/v3_SphericalSpiral.3dm"};

// Fastest seconds per read of each case, by file, for the table.
std::map<std::string, double> g_ours, g_rhino, g_inflate;

void KeepFastest(std::map<std::string, double>& table, const std::string& file, double seconds) {
  auto it = table.find(file);
  if (it == table.end() || seconds < it->second) table[file] = seconds;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One compressed buffer of a 3DM file: its deflate stream and inflated size.
struct CompressedBuffer {
  const unsigned char* data;
  std::size_t size;
  std::size_t inflated;
};

// Finds the file's compressed buffers without the reader: a buffer is an
// inflated size, its CRC, method byte 1 and an anonymous chunk holding a zlib
// stream; a candidate counts only when it inflates to that size and CRC.
std::vector<CompressedBuffer> FindCompressedBuffers(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const std::size_t n = file.size();
  const int version = n > 32 ? std::atoi(file.substr(24, 8).c_str()) : 0;
  const std::size_t word = version >= 50 ? 8 : 4;  // sizes and chunk lengths
  auto get = [&](std::size_t at) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes + at, word);
    return v;
  };
  const unsigned char anon[4] = {0x00, 0x80, 0x00, 0x40};  // TCODE_ANONYMOUS_CHUNK, little-endian
  std::vector<CompressedBuffer> found;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<unsigned char> out;
  for (std::size_t at = word + 5; at + 4 + word < n; ++at) {
    if (bytes[at - 1] != 1 || std::memcmp(bytes + at, anon, 4) != 0) continue;
    const std::uint64_t inflated = get(at - 5 - word);
    std::uint32_t crc = 0;
    std::memcpy(&crc, bytes + at - 5, 4);
    const std::uint64_t length = get(at + 4);
    const std::size_t data = at + 4 + word;
    if (length <= 4 || length - 4 > n - data || inflated == 0 || inflated > (std::uint64_t{1} << 31)) continue;
    out.resize(inflated);
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(d, bytes + data, length - 4, out.data(), inflated, &got) != LIBDEFLATE_SUCCESS ||
        got != inflated || libdeflate_crc32(0, out.data(), got) != crc)
      continue;
    found.push_back({bytes + data, static_cast<std::size_t>(length - 4), static_cast<std::size_t>(inflated)});
    at = data + length - 1;
  }
  libdeflate_free_decompressor(d);
  return found;
}

void BM_ONX_Read(benchmark::State& state, const std::string& file) {
  const std::string bytes = ReadAll(kCorpus / file);
  if (bytes.empty()) {
    state.SkipWithError("corpus file missing");
    return;
  }
  int meshes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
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
    KeepFastest(g_ours, file, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["meshes/s"] =
      benchmark::Counter(static_cast<double>(meshes) * state.iterations(), benchmark::Counter::kIsRate);
}

// Inflating every compressed buffer of the file, nothing else.
void BM_InflateOnly(benchmark::State& state, const std::string& file) {
  const std::string bytes = ReadAll(kCorpus / file);
  const std::vector<CompressedBuffer> buffers = FindCompressedBuffers(bytes);
  std::size_t largest = 0, inflated = 0;
  for (const CompressedBuffer& b : buffers) {
    largest = std::max(largest, b.inflated);
    inflated += b.inflated;
  }
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<unsigned char> out(largest);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const CompressedBuffer& b : buffers)
      libdeflate_zlib_decompress(d, b.data, b.size, out.data(), b.inflated, nullptr);
    benchmark::ClobberMemory();
    if (!buffers.empty())  // a version 1 file: nothing in it is compressed
      KeepFastest(g_inflate, file, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["buffers"] = static_cast<double>(buffers.size());
  state.counters["inflated_MB"] = static_cast<double>(inflated) / 1e6;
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
    KeepFastest(g_rhino, file, seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["meshes/s"] =
      benchmark::Counter(static_cast<double>(meshes) * state.iterations(), benchmark::Counter::kIsRate);
}

void PrintRatios() {
  std::printf("\nwall time per read, fastest run (rhino3dm: mean of 5 reads in node)\n");
  std::printf("%-24s %10s %12s %12s %16s %16s\n", "file", "ours ms", "rhino3dm ms", "inflate ms", "rhino3dm / ours",
              "ours / inflate");
  for (const char* f : kFiles) {
    const std::string name = fs::path(f).stem().string();
    auto ms = [&](const std::map<std::string, double>& t) {
      const auto it = t.find(f);
      return it == t.end() ? std::numeric_limits<double>::quiet_NaN() : it->second * 1e3;
    };
    const double ours = ms(g_ours), rhino = ms(g_rhino), inflate = ms(g_inflate);
    if (!std::isnan(inflate))
      std::printf("%-24s %10.2f %12.2f %12.2f %16.1f %16.2f\n", name.c_str(), ours, rhino, inflate, rhino / ours,
                  ours / inflate);
    else
      std::printf("%-24s %10.2f %12.2f %12s %16.1f %16s\n", name.c_str(), ours, rhino, "-", rhino / ours, "-");
  }
}

void Register() {
  for (const char* f : kFiles) {
    const std::string name = fs::path(f).stem().string();
    benchmark::RegisterBenchmark(("ONX_Model_Read/" + name).c_str(), BM_ONX_Read, std::string(f))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();  // wall time, as the rhino3dm cases measure
    benchmark::RegisterBenchmark(("InflateOnly/" + name).c_str(), BM_InflateOnly, std::string(f))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("rhino3dm_Read/" + name).c_str(), BM_Rhino3dm_Read, std::string(f))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}

// Throughput of PRC writing for a one-million-triangle mesh: triangles/s, MB/s of file
// written, and the share of the library's write time spent compressing sections. The
// baseline: zlib alone compressing the same uncompressed section bytes (inflated back
// from the written file), in the same run, at the level the library uses (3, with
// libdeflate) and at zlib's fastest (1, what the library used with zlib); the ratios
// of the writer's time to them are printed last.

#include "A3DLibAPI.h"
#include "HostAllocator.h"
#include "PRCWriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// As the host's allocator: large blocks offered for huge pages.
void* PlugInAlloc(std::size_t size) {
  void* block = std::malloc(size > 0 ? size : 1);
  ON_AdviseHugePages(block, size);
  return block;
}

void PlugInFree(void* block) { std::free(block); }

namespace {

constexpr int kTriangles = 1000000;
constexpr int kLibraryLevel = 3;  // the compression level the 3D library writes with

// Fastest wall time of each benchmark, for the ratio lines; zlib's by level.
double g_writeSeconds = 0;
std::map<int, double> g_zlibSeconds;
// The sections of the last file BM_WriteMeshToPRC wrote, uncompressed.
std::vector<std::vector<uint8_t>> g_plainSections;

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The six zlib streams of a file of one file structure (the layout the library
// writes), inflated.
std::vector<std::vector<uint8_t>> PlainSections(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kStartHeader = 3 + 2 * 4 + 2 * 16;
  const size_t offsetsAt = kStartHeader + 4 + 16 + 4 + 4;  // structure count, uuid, reserved, 6
  std::vector<size_t> starts;
  for (int i = 1; i < 6; ++i) starts.push_back(U32At(file, offsetsAt + 4 * i));
  starts.push_back(U32At(file, offsetsAt + 24));  // the model file
  starts.push_back(U32At(file, offsetsAt + 28));  // the end
  std::vector<std::vector<uint8_t>> plain;
  for (size_t s = 0; s + 1 < starts.size(); ++s) {
    if (starts[s] >= starts[s + 1] || starts[s + 1] > file.size()) return {};
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<Bytef*>(file.data() + starts[s]);
    zs.avail_in = static_cast<uInt>(starts[s + 1] - starts[s]);
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 16];
    int rc = Z_OK;
    while (rc == Z_OK) {
      zs.next_out = chunk;
      zs.avail_out = sizeof chunk;
      rc = inflate(&zs, Z_NO_FLUSH);
      out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return {};
    plain.push_back(std::move(out));
  }
  return plain;
}

std::string TempPath() {
  return (std::filesystem::temp_directory_path() / ("vel_bench_prc_" + std::to_string(getpid()) + ".prc")).string();
}

// A wavy grid of 500 x 1000 quads split into triangles: shared vertices, realistic floats.
const ON_Mesh& GridMesh() {
  static const ON_Mesh mesh = [] {
    ON_Mesh m;
    const int nx = 500, ny = 1000;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        m.m_V.Append(ON_3fPoint(0.37f * i, 0.29f * j, 3.0f * std::sin(0.05f * i) * std::cos(0.03f * j)));
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int v = j * (nx + 1) + i;
        ON_MeshFace a, b;
        a.vi[0] = v;
        a.vi[1] = v + 1;
        a.vi[2] = a.vi[3] = v + nx + 2;
        b.vi[0] = v;
        b.vi[1] = v + nx + 2;
        b.vi[2] = b.vi[3] = v + nx + 1;
        m.m_F.Append(a);
        m.m_F.Append(b);
      }
    return m;
  }();
  return mesh;
}

void ReportFigures(benchmark::State& state, double compressSeconds, double libSeconds, double fileBytes) {
  state.counters["triangles/s"] = benchmark::Counter(
      static_cast<double>(kTriangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(fileBytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["file_MB"] = fileBytes / 1e6 / static_cast<double>(state.iterations());
  state.counters["compress_share"] = libSeconds > 0 ? compressSeconds / libSeconds : 0.0;
}

// The plug-in's whole path: load and initialise the library, copy and triangulate the mesh,
// face normals, topology look-ups, arrays, entity chain, PRC file.
void BM_WriteMeshToPRC(benchmark::State& state) {
  const ON_Mesh& mesh = GridMesh();
  const std::string path = TempPath();
  double compress = 0, lib = 0, bytes = 0;
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool written = WriteMeshToPRC(mesh, path.c_str()) == 1;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!written) {
      state.SkipWithError("WriteMeshToPRC failed");
      break;
    }
    A3DWriteStats stats{};
    A3DStandInGetWriteStats(&stats);
    compress += stats.compressSeconds;
    lib += stats.totalSeconds;
    bytes += static_cast<double>(stats.fileBytes);
  }
  ReportFigures(state, compress, lib, bytes);
  g_writeSeconds = best;
  g_plainSections = PlainSections(path);
  std::filesystem::remove(path);
}

// zlib alone on the same section bytes, each section its own stream as in the file.
void BM_ZlibSameSections(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  if (g_plainSections.empty()) {
    state.SkipWithError("no sections: run BM_WriteMeshToPRC first");
    return;
  }
  double best = 1e30, plainBytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::vector<uint8_t>& plain : g_plainSections) {
      uLongf size = compressBound(static_cast<uLong>(plain.size()));
      std::unique_ptr<Bytef[]> out(new Bytef[size]);
      if (compress2(out.get(), &size, plain.data(), static_cast<uLong>(plain.size()), level) != Z_OK)
        state.SkipWithError("zlib failed");
      benchmark::DoNotOptimize(out.get());
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  for (const std::vector<uint8_t>& plain : g_plainSections) plainBytes += static_cast<double>(plain.size());
  state.counters["plain_MB"] = plainBytes / 1e6;
  g_zlibSeconds[level] = best;
}

// The library's part alone, from ready arrays: encoding, compression and file output.
void BM_LibraryWriteToFile(benchmark::State& state) {
  std::vector<double> coordinates(9u * kTriangles), normals(3u * kTriangles);
  std::vector<uint32_t> indices(4u * kTriangles);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> f(-100.0f, 100.0f);
  for (double& c : coordinates) c = static_cast<double>(f(rng));
  for (double& n : normals) n = static_cast<double>(f(rng) / 100.0f);
  for (uint32_t i = 0; i < kTriangles; ++i) {
    indices[4 * i] = 3 * i;
    indices[4 * i + 1] = 9 * i;
    indices[4 * i + 2] = 9 * i + 3;
    indices[4 * i + 3] = 9 * i + 6;
  }
  if (A3DDllInitialize(2, 0) != kA3DSuccess) {
    state.SkipWithError("library did not initialise");
    return;
  }
  const std::string path = TempPath();
  double compress = 0, lib = 0, bytes = 0;
  for (auto _ : state) {
    uint32_t n = kTriangles;
    A3DTessFaceRecord face{};
    face.size = sizeof face;
    face.usedEntities = 32;
    face.triangleCountSize = 1;
    face.triangleCounts = &n;
    A3DTess3DRecord tess{};
    tess.size = sizeof tess;
    tess.normalCount = static_cast<uint32_t>(normals.size());
    tess.normals = normals.data();
    tess.triangleIndexCount = static_cast<uint32_t>(indices.size());
    tess.triangleIndices = indices.data();
    tess.faceCount = 1;
    tess.faces = &face;
    A3DEntity *t = nullptr, *poly = nullptr, *part = nullptr, *occ = nullptr, *model = nullptr;
    A3DTess3DCreate(&tess, &t);
    A3DTessBaseRecord base{};
    base.size = sizeof base;
    base.coordinateCount = static_cast<uint32_t>(coordinates.size());
    base.coordinates = coordinates.data();
    A3DTessBaseSet(t, &base);
    A3DPolyBrepModelRecord polyData{};
    polyData.size = sizeof polyData;
    A3DRiPolyBrepModelCreate(&polyData, &poly);
    A3DRepresentationItemRecord item{};
    item.size = sizeof item;
    item.tessellation = t;
    A3DRiRepresentationItemSet(poly, &item);
    A3DPartDefinitionRecord partData{};
    partData.size = sizeof partData;
    partData.representationItemCount = 1;
    partData.representationItems = &poly;
    A3DAsmPartDefinitionCreate(&partData, &part);
    A3DProductOccurrenceRecord occData{};
    occData.size = sizeof occData;
    occData.partDefinition = part;
    A3DAsmProductOccurrenceCreate(&occData, &occ);
    A3DModelFileRecord modelData{};
    modelData.size = sizeof modelData;
    modelData.unit = 1.0;
    modelData.occurrenceCount = 1;
    modelData.occurrences = &occ;
    A3DAsmModelFileCreate(&modelData, &model);
    A3DPrcExportRecord params{};
    params.size = sizeof params;
    if (A3DAsmModelFileWriteToFile(model, &params, path.c_str()) != kA3DSuccess) {
      state.SkipWithError("write failed");
      break;
    }
    A3DAsmModelFileDelete(model);
    A3DWriteStats stats{};
    A3DStandInGetWriteStats(&stats);
    compress += stats.compressSeconds;
    lib += stats.totalSeconds;
    bytes += static_cast<double>(stats.fileBytes);
  }
  A3DDllTerminate();
  ReportFigures(state, compress, lib, bytes);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_WriteMeshToPRC)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ZlibSameSections)->Arg(kLibraryLevel)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibraryWriteToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nwall time, fastest run: WriteMeshToPRC %.0f ms\n", g_writeSeconds * 1e3);
  for (const auto& [level, seconds] : g_zlibSeconds)
    std::printf("zlib level %d on the same sections: %.0f ms, WriteMeshToPRC / zlib = %.2f\n", level, seconds * 1e3,
                g_writeSeconds / seconds);
  return 0;
}

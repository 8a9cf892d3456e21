// Time per stage of turning the corpus's largest mesh model into a 3D PDF.
// Run: build/bin/bench_import [--benchmark_filter=...]; the model can be chosen with
// VEL_BENCH_3DM=path.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Document3D.h"
#include "HostAllocator.h"
#include "PRCWriter.h"
#include "Vel3DM.h"

// As the host's allocator: large blocks offered for huge pages.
void* PlugInAlloc(std::size_t size) {
  // malloc(0) may return null, so an empty request asks for one byte and still gets a distinct
  // block that PlugInFree can release.
  void* block = std::malloc(size > 0 ? size : 1);
  ON_AdviseHugePages(block, size);
  return block;
}
void PlugInFree(void* block) { std::free(block); }

namespace {

namespace fs = std::filesystem;

// A set VEL_BENCH_3DM wins, even when it is empty; otherwise the path leads to a folder beside the
// repository, not inside it.
std::string ModelPath() {
  if (const char* path = std::getenv("VEL_BENCH_3DM")) return path;
  return (fs::path(VEL_REPO_DIR).parent_path() / "shared/corpus/3dm/v3/v3_Soccer.3dm").string();
}

// The process id keeps two runs at once apart, and `use` keeps the stages of one run apart. The
// caller removes the file.
std::string PrcPath(const char* use) {
  return (fs::temp_directory_path() / ("bench_import_" + std::to_string(getpid()) + use + ".prc")).string();
}

// Read on the first call and kept for the rest of the run. A failed read is reported once on
// stderr and not tried again.
const ON_ClassArray<ON_Mesh>& Meshes() {
  static const ON_ClassArray<ON_Mesh> meshes = [] {
    ON_ClassArray<ON_Mesh> list;
    if (!Vel3DM::_3DMToMesh(ModelPath().c_str(), list)) std::fprintf(stderr, "cannot read %s\n", ModelPath().c_str());
    return list;
  }();
  return meshes;
}

const std::string& PrcBytes() {
  static const std::string bytes = [] {
    // The shared list is const, so the writer gets a copy and the other stages still see the
    // meshes as they were read.
    ON_ClassArray<ON_Mesh> meshes = Meshes();
    const std::string path = PrcPath("-bytes");
    WriteMeshesToPRC(meshes, path.c_str());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::remove(path.c_str());
    return out.str();
  }();
  return bytes;
}

// Decoded once from PrcBytes(), which in turn needs Meshes(), so the first call here can set off
// the read, the write and the decoding together.
const doc3d::TriangleSet& Triangles() {
  static const doc3d::TriangleSet set = [] {
    doc3d::TriangleSet s;
    std::string error;
    doc3d::TrianglesFromPrc(PrcBytes(), s, error);
    return s;
  }();
  return set;
}

void Read(benchmark::State& state) {
  const std::string path = ModelPath();
  // Throws if the model does not exist. Throughput is counted in bytes of the 3DM file, not of the
  // meshes in memory.
  const auto bytes = fs::file_size(path);
  for (auto _ : state) {
    ON_ClassArray<ON_Mesh> meshes;
    if (!Vel3DM::_3DMToMesh(path.c_str(), meshes)) state.SkipWithError("cannot read the model");
    benchmark::DoNotOptimize(meshes.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Merge(benchmark::State& state) {
  for (auto _ : state) {
    ON_Mesh merged;
    for (int i = 0; i < Meshes().Count(); ++i) merged.Append(Meshes()[i]);
    // Quads are split before the normals are computed, because normals go by face: 100 quads
    // become 200 triangles and need 200 normals.
    merged.ConvertQuadsToTriangles();
    merged.ComputeFaceNormals();
    benchmark::DoNotOptimize(merged.FaceCount());
  }
}

void WritePrc(benchmark::State& state) {
  const std::string path = PrcPath("-write");
  for (auto _ : state) {
    // The copy is made afresh inside the loop, so its cost is part of this stage's time.
    ON_ClassArray<ON_Mesh> meshes = Meshes();
    if (!WriteMeshesToPRC(meshes, path.c_str())) state.SkipWithError("the 3D library failed");
  }
  // Asked for after the loop, so decoding the PRC for this count adds nothing to the measured
  // time.
  state.counters["triangles"] = static_cast<double>(Triangles().triangles.size());
  // The size has to be taken before the file is removed; it stays 0 if no file was written.
  state.counters["prc_bytes"] = static_cast<double>(fs::exists(path) ? fs::file_size(path) : 0);
  std::remove(path.c_str());
}

void Poster(benchmark::State& state) {
  // Calling Triangles() here, ahead of the loop, prepares the shared data outside the timing.
  const doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(Triangles()));
  for (auto _ : state) benchmark::DoNotOptimize(doc3d::RenderPoster(Triangles(), view, 800, 600).rgb.data());
}

void Pdf(benchmark::State& state) {
  const doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(Triangles()));
  // Drawn once before the loop, so this stage times only decoding and PDF writing.
  const doc3d::Image poster = doc3d::RenderPoster(Triangles(), view, 800, 600);
  size_t size = 0;
  for (auto _ : state) {
    doc3d::TriangleSet set;
    std::string error;
    doc3d::TrianglesFromPrc(PrcBytes(), set, error);  // the host decodes the PRC it is given
    size = doc3d::WritePdf(PrcBytes(), poster, view, "Model").size();
  }
  state.counters["pdf_bytes"] = static_cast<double>(size);
}

// The whole Import as the program runs it: read the model, write the PRC file,
// and have the host decode it, draw the poster and write the PDF. The stages
// above time the same steps one by one (Merge is part of WritePrc).
void EndToEnd(benchmark::State& state) {
  const std::string path = ModelPath();
  const std::string prc = PrcPath("-whole");
  for (auto _ : state) {
    ON_ClassArray<ON_Mesh> meshes;
    // A failed read skips the write, and the break still reaches the removal of the scratch file
    // below.
    if (!Vel3DM::_3DMToMesh(path.c_str(), meshes) || !WriteMeshesToPRC(meshes, prc.c_str())) {
      state.SkipWithError("the model did not convert");
      break;
    }
    std::ifstream in(prc, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    doc3d::TriangleSet set;
    std::string error;
    doc3d::TrianglesFromPrc(bytes.str(), set, error);
    const doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(set));
    const doc3d::Image poster = doc3d::RenderPoster(set, view, 800, 600);
    benchmark::DoNotOptimize(doc3d::WritePdf(bytes.str(), poster, view, "Model").size());
  }
  std::remove(prc.c_str());
}

BENCHMARK(Read)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePrc)->Unit(benchmark::kMillisecond);
BENCHMARK(Poster)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf)->Unit(benchmark::kMillisecond);
// Measured by wall clock, so time spent waiting on the disk counts too; the other stages go by CPU
// time.
BENCHMARK(EndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

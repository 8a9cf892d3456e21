// STL and OBJ reading against assimp on the same generated files, and binary
// STL writing. Every pair runs in one process on one file; the ratios are
// printed after the runs.
//
//   bench_stl_obj [--warm-heap] [benchmark flags]
//                                          the benchmarks, then the ratio table
//   bench_stl_obj --read-binary-once FILE  reads FILE once with VelSTL and prints
//                                          the mesh's size (for /usr/bin/time -v)
//   bench_stl_obj --make-binary FILE       writes the large binary STL file
//
// Files go to $VEL_BENCH_DIR (default: the system's temporary folder) and are
// removed at exit.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "VelOBJ.h"
#include "VelSTL.h"

namespace {

namespace fs = std::filesystem;

// A wavy grid of n x n quads split into triangles: 2 n^2 triangles.
ON_Mesh Grid(int n) {
  ON_Mesh m;
  m.m_V.Reserve(static_cast<size_t>(n + 1) * (n + 1));
  m.m_F.Reserve(static_cast<size_t>(2) * n * n);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      m.m_V.Append(ON_3fPoint(0.37f * i, 0.29f * j, 3.0f * std::sin(0.05f * i) * std::cos(0.03f * j)));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int v = j * (n + 1) + i;
      m.m_F.Append(ON_MeshFace{{v, v + 1, v + n + 2, v + n + 2}});
      m.m_F.Append(ON_MeshFace{{v, v + n + 2, v + n + 1, v + n + 1}});
    }
  return m;
}

// 2 x 1450^2 = 4 205 000 triangles: a binary file of 210 MB.
constexpr int kBinaryGrid = 1450;
// 2 x 250^2 = 125 000 facets: a text file of about 30 MB.
constexpr int kTextGrid = 250;
// 2 x 600^2 = 720 000 triangles on 361 201 vertices: an OBJ file of about 25 MB.
constexpr int kObjGrid = 600;

class Files {
 public:
  Files() {
    const char* base = std::getenv("VEL_BENCH_DIR");
    dir_ = fs::path(base && *base ? base : fs::temp_directory_path().string()) /
           ("vel_bench_stl_obj_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Made on first use.
  const std::string& Get(const std::string& name) {
    auto it = paths_.find(name);
    if (it != paths_.end()) return it->second;
    const std::string path = (dir_ / name).string();
    if (name == "binary.stl") VelSTL::MeshToSTL(Grid(kBinaryGrid), path.c_str(), 1);
    if (name == "text.stl") VelSTL::MeshToSTL(Grid(kTextGrid), path.c_str(), 0);
    if (name == "grid.obj") VelOBJ::MeshToOBJ(Grid(kObjGrid), path.c_str(), 0);
    return paths_[name] = path;
  }
  std::string Scratch(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
  std::map<std::string, std::string> paths_;
};

Files& BenchFiles() {
  static Files files;
  return files;
}

// Seconds per iteration of each benchmark (the fastest run), for the ratios.
std::map<std::string, double> g_seconds;
std::map<std::string, double> g_bytes;

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + 1e-9 * t.tv_nsec;
}

// The ratios use the process's CPU time (user and system, page faults
// included), which a machine shared with other work disturbs far less than
// wall-clock time.
template <class Body>
void Timed(benchmark::State& state, const std::string& key, double bytes, Body body) {
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    body(state);
    best = std::min(best, CpuSeconds() - t0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  g_seconds[key] = best;
  g_bytes[key] = bytes;
}

double FileBytes(const std::string& path) { return static_cast<double>(fs::file_size(path)); }

void VelReadSTL(benchmark::State& state, const std::string& file, const std::string& key) {
  Timed(state, key, FileBytes(file), [&](benchmark::State& s) {
    ON_ClassArray<ON_Mesh> meshes;
    if (!VelSTL::STLToMesh(file.c_str(), meshes) || meshes.Count() != 1) s.SkipWithError("VelSTL read failed");
    benchmark::DoNotOptimize(meshes.Array());
  });
}

void AssimpRead(benchmark::State& state, const std::string& file, const std::string& key) {
  Timed(state, key, FileBytes(file), [&](benchmark::State& s) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file, 0);
    if (!scene || scene->mNumMeshes < 1) s.SkipWithError("assimp read failed");
    benchmark::DoNotOptimize(scene);
  });
}

void BM_BinarySTLRead_VelSTL(benchmark::State& state) {
  VelReadSTL(state, BenchFiles().Get("binary.stl"), "binary STL read/VelSTL");
}
void BM_BinarySTLRead_Assimp(benchmark::State& state) {
  AssimpRead(state, BenchFiles().Get("binary.stl"), "binary STL read/assimp");
}
void BM_TextSTLRead_VelSTL(benchmark::State& state) {
  VelReadSTL(state, BenchFiles().Get("text.stl"), "text STL read/VelSTL");
}
void BM_TextSTLRead_Assimp(benchmark::State& state) {
  AssimpRead(state, BenchFiles().Get("text.stl"), "text STL read/assimp");
}

void BM_OBJRead_VelOBJ(benchmark::State& state) {
  const std::string& file = BenchFiles().Get("grid.obj");
  Timed(state, "OBJ read/VelOBJ", FileBytes(file), [&](benchmark::State& s) {
    ON_Mesh mesh;
    if (!VelOBJ::OBJToMesh(file.c_str(), mesh)) s.SkipWithError("VelOBJ read failed");
    benchmark::DoNotOptimize(mesh.m_V.Array());
  });
}
void BM_OBJRead_Assimp(benchmark::State& state) { AssimpRead(state, BenchFiles().Get("grid.obj"), "OBJ read/assimp"); }

void BM_BinarySTLWrite_VelSTL(benchmark::State& state) {
  static const ON_Mesh mesh = Grid(kBinaryGrid);
  const std::string out = BenchFiles().Scratch("written.stl");
  const double bytes = 84.0 + 50.0 * mesh.FaceCount();
  Timed(state, "binary STL write/VelSTL", bytes, [&](benchmark::State& s) {
    if (!VelSTL::MeshToSTL(mesh, out.c_str(), 1)) s.SkipWithError("VelSTL write failed");
  });
  std::remove(out.c_str());
}

BENCHMARK(BM_BinarySTLRead_VelSTL)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BinarySTLRead_Assimp)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TextSTLRead_VelSTL)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TextSTLRead_Assimp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OBJRead_VelOBJ)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OBJRead_Assimp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BinarySTLWrite_VelSTL)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void PrintRatios(bool warm) {
  std::printf("\nCPU time, fastest iteration, %s heap\n",
              warm ? "warm (freed memory reused)" : "cold (fresh pages every read)");
  std::printf("%-18s %12s %12s %10s %10s\n", "task", "VelIO MB/s", "assimp MB/s", "ratio", "VelIO ms");
  for (const char* task : {"binary STL read", "text STL read", "OBJ read", "binary STL write"}) {
    const std::string t(task);
    for (const char* ours : {"/VelSTL", "/VelOBJ"}) {
      auto v = g_seconds.find(t + ours);
      if (v == g_seconds.end()) continue;
      const double vel = g_bytes[t + ours] / v->second / 1e6;
      auto a = g_seconds.find(t + "/assimp");
      if (a != g_seconds.end()) {
        const double peer = g_bytes[t + "/assimp"] / a->second / 1e6;
        std::printf("%-18s %12.0f %12.0f %9.2fx %10.1f\n", task, vel, peer, a->second / v->second, v->second * 1e3);
      } else {
        std::printf("%-18s %12.0f %12s %10s %10.1f\n", task, vel, "-", "-", v->second * 1e3);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-binary") == 0)
    return VelSTL::MeshToSTL(Grid(kBinaryGrid), argv[2], 1) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--read-binary-once") == 0) {
    ON_ClassArray<ON_Mesh> meshes;
    if (!VelSTL::STLToMesh(argv[2], meshes) || meshes.Count() != 1) return 1;
    const ON_Mesh& m = meshes[0];
    const double bytes = 12.0 * m.m_V.Capacity() + 16.0 * m.m_F.Capacity();
    std::printf("mesh: %d vertices, %d faces, %.1f MB of vertex and face arrays\n", m.VertexCount(), m.FaceCount(),
                bytes / 1048576.0);
    return 0;
  }
  // --warm-heap: large blocks come from the heap and go back to it, so later
  // reads reuse pages instead of faulting fresh ones in (a long-running process).
  // By default every large block is mapped fresh and given back when freed, so
  // each read meets the memory a one-shot conversion meets, whichever ran before
  // (the heap's own threshold would otherwise grow with the first large frees).
  bool warm = false;
  if (argc >= 2 && std::strcmp(argv[1], "--warm-heap") == 0) {
    warm = true;
    --argc;
    ++argv;
    argv[0] = argv[-1];
  }
  mallopt(M_MMAP_THRESHOLD, warm ? 1 << 30 : 128 << 10);
  mallopt(M_TRIM_THRESHOLD, warm ? 1 << 30 : 128 << 10);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios(warm);
  return 0;
}

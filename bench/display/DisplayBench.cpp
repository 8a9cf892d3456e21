// Whole-model display meshes on the corpus models with the most brep faces:
// tessellation time per face and per million triangles, stored meshes, the
// time against reading the model alone, and the share of the whole meshgate
// run (model to 3D PDF) that the meshes take; and, by the clock, meshing on one
// core against every core (the untrimmed-surfaces models and the largest).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Vel3DM.h"

namespace {

namespace fs = std::filesystem;

struct Model {
  std::string path, name;
  int faces = 0;           // brep faces of the visible and hidden breps and surfaces
  double readSeconds = 0;  // best of a few reads, processor time
};

// Processor time of this process: the machine is shared, so wall time says
// more about the neighbours than about the mesher.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + 1e-9 * t.tv_nsec;
}

double ReadSeconds(const std::string& path) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const double t0 = CpuSeconds();
    ONX_Model model;
    model.Read(path.c_str());
    best = std::min(best, CpuSeconds() - t0);
  }
  return best;
}

// The corpus files with the most brep faces.
std::vector<Model> LargestBrepModels(size_t count) {
  std::vector<Model> models;
  const fs::path dir = fs::path(VEL_REPO_DIR).parent_path() / "shared" / "corpus" / "3dm";
  if (!fs::exists(dir)) return models;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != ".3dm") continue;
    ONX_Model model;
    if (!model.Read(e.path().c_str())) continue;
    Model m{e.path().string(), e.path().filename().string()};
    for (int i = 0; i < model.m_object_table.Count(); ++i) {
      if (const ON_Brep* b = ON_Brep::Cast(model.m_object_table[i].m_object)) m.faces += b->FaceCount();
    }
    if (m.faces > 0) models.push_back(m);
  }
  std::sort(models.begin(), models.end(), [](const Model& a, const Model& b) { return a.faces > b.faces; });
  if (models.size() > count) models.resize(count);
  for (Model& m : models) m.readSeconds = ReadSeconds(m.path);
  return models;
}

// The models of untrimmed surfaces: many NURBS faces, the case meshing on
// every core is measured on first.
std::vector<Model> UntrimmedSurfaceModels() {
  std::vector<Model> models;
  const fs::path dir = fs::path(VEL_REPO_DIR).parent_path() / "shared" / "corpus" / "3dm";
  for (const char* name : {"v1/v1_UntrimmedSurfaces.3dm", "v2/v2_UntrimmedSurfaces.3dm", "v3/v3_UntrimmedSurfaces.3dm"}) {
    ONX_Model model;
    const fs::path path = dir / name;
    if (!model.Read(path.c_str())) continue;
    Model m{path.string(), path.filename().string()};
    for (int i = 0; i < model.m_object_table.Count(); ++i) {
      const ON_Object* o = model.m_object_table[i].m_object;
      if (const ON_Brep* b = ON_Brep::Cast(o)) m.faces += b->FaceCount();
      else if (ON_Surface::Cast(o)) ++m.faces;
    }
    m.readSeconds = ReadSeconds(m.path);
    models.push_back(m);
  }
  return models;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Tessellation on one core and on every core, by the clock: the time per face
// and per million triangles of each, and their ratio.
void Cores(benchmark::State& state, const Model& m) {
  double seconds[2] = {0, 0};
  long triangles = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      VelDisplayMeshOptions options;
      options.bUseStoredMeshes = 0;
      options.threads = k == 0 ? 1 : 0;
      ON_ClassArray<ON_Mesh> meshes;
      const double t0 = WallSeconds();
      Vel3DM::_3DMToDisplayMeshes(m.path.c_str(), meshes, options, nullptr);
      seconds[k] += WallSeconds() - t0 - m.readSeconds;
      triangles = 0;
      for (int i = 0; i < meshes.Count(); ++i) triangles += meshes[i].TriangleCount() + 2 * meshes[i].QuadCount();
    }
  }
  const double n = static_cast<double>(state.iterations());
  const double one = seconds[0] / n, all = seconds[1] / n;
  state.counters["faces"] = m.faces;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["cores"] = std::thread::hardware_concurrency();
  state.counters["ms_per_face_1"] = 1e3 * one / std::max(1, m.faces);
  state.counters["ms_per_face_all"] = 1e3 * all / std::max(1, m.faces);
  if (triangles) {
    state.counters["s_per_Mtri_1"] = one / (triangles * 1e-6);
    state.counters["s_per_Mtri_all"] = all / (triangles * 1e-6);
  }
  state.counters["all_over_1"] = all / one;
}

// Processor time per call of the default meshing (stored meshes used), by model,
// for the share of the meshgate run.
std::map<std::string, double>& DefaultMeshSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

double ChildCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void Mesh(benchmark::State& state, const Model& m, int useStored) {
  VelDisplayMeshOptions options;
  options.bUseStoredMeshes = useStored;
  double seconds = 0;
  long triangles = 0;
  int tessellatedFaces = 0;
  for (auto _ : state) {
    ON_ClassArray<ON_Mesh> meshes;
    VelDisplayMeshReport report;
    const double t0 = CpuSeconds();
    Vel3DM::_3DMToDisplayMeshes(m.path.c_str(), meshes, options, &report);
    seconds += CpuSeconds() - t0;
    triangles = 0;
    for (int i = 0; i < meshes.Count(); ++i) triangles += meshes[i].TriangleCount() + 2 * meshes[i].QuadCount();
    tessellatedFaces = report.tessellated ? m.faces : 0;
  }
  const double per = seconds / static_cast<double>(state.iterations());
  state.counters["faces"] = m.faces;
  state.counters["triangles"] = static_cast<double>(triangles);
  if (tessellatedFaces) state.counters["ms_per_face"] = 1e3 * per / tessellatedFaces;
  if (triangles) state.counters["s_per_Mtri"] = per / (triangles * 1e-6);
  // Processor time: the whole call (read included) against reading the model alone.
  state.counters["x_read"] = per / m.readSeconds;
  state.counters["mesh_share"] = (per - m.readSeconds) / per;
  if (useStored) DefaultMeshSeconds()[m.name] = per;
}

// The meshgate program on the model, as users run it (processor time of the
// child process): its display meshes' share of the whole run.
void Meshgate(benchmark::State& state, const Model& m) {
  const fs::path out = fs::temp_directory_path() / ("bench_display_" + std::to_string(::getpid()) + ".pdf");
  const std::string command =
      "'" + std::string(VEL_BIN_DIR) + "/meshgate' '" + m.path + "' -o '" + out.string() + "' > /dev/null 2>&1";
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = ChildCpuSeconds();
    const int raw = std::system(command.c_str());
    seconds += ChildCpuSeconds() - t0;
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
      state.SkipWithError("meshgate failed");
      break;
    }
  }
  fs::remove(out);
  const double per = seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["meshgate_s"] = per;
  const auto meshed = DefaultMeshSeconds().find(m.name);
  if (meshed != DefaultMeshSeconds().end() && per > 0) state.counters["mesh_share"] = meshed->second / per;
}

void Register() {
  const std::vector<Model> largest = LargestBrepModels(5);
  std::vector<Model> cores = UntrimmedSurfaceModels();
  cores.insert(cores.end(), largest.begin(), largest.end());
  for (const Model& m : cores)
    benchmark::RegisterBenchmark(("Cores/" + m.name).c_str(), [m](benchmark::State& s) { Cores(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  for (const Model& m : largest) {
    benchmark::RegisterBenchmark(("Tessellate/" + m.name).c_str(), [m](benchmark::State& s) { Mesh(s, m, 0); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("StoredOrTessellate/" + m.name).c_str(), [m](benchmark::State& s) { Mesh(s, m, 1); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("Meshgate/" + m.name).c_str(), [m](benchmark::State& s) { Meshgate(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// STEP and IGES into 3DM on the largest corpus files of each: our whole
// conversion (Open CASCADE's document readers, the breps made of its shapes,
// the 3DM file written) against Open CASCADE reading and transferring the same
// file into its document alone. The ratio is what our part adds on top.
#include <benchmark/benchmark.h>

#include <IGESCAFControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "XdeReader.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + 1e-9 * t.tv_nsec;
}

// The `count` largest files of a corpus folder.
std::vector<fs::path> Largest(const char* folder, size_t count) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(VEL_REPO_DIR).parent_path() / "shared" / "corpus" / folder;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && velocct::KindOfFile(e.path().c_str()) != velocct::ExchangeKind::Unknown)
      files.push_back(e.path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
  if (files.size() > count) files.resize(count);
  return files;
}

// Open CASCADE alone: the file read and transferred into a document with
// names, colours and layers, as our reading asks for them.
bool OcctTransfer(const fs::path& file, velocct::ExchangeKind kind) {
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) doc;
  app->NewDocument("MDTV-XCAF", doc);
  bool ok = false;
  if (kind == velocct::ExchangeKind::Step) {
    STEPCAFControl_Reader reader;
    reader.SetColorMode(true), reader.SetNameMode(true), reader.SetLayerMode(true);
    ok = reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.Transfer(doc);
  } else {
    IGESCAFControl_Reader reader;
    reader.SetColorMode(true), reader.SetNameMode(true), reader.SetLayerMode(true);
    ok = reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.Transfer(doc);
  }
  app->Close(doc);
  return ok;
}

// Ours: read exactly and written as a 3DM file.
bool Ours(const fs::path& file, velocct::ExchangeKind kind, const std::string& out, int& faces) {
  ONX_Model model;
  VelExchangeReport report;
  std::string why;
  if (!velocct::ReadExchangeModel(file.c_str(), kind, VelExchangeOptions(), model, report, why)) return false;
  faces = report.faces;
  model.Polish();
  return model.Write(out.c_str(), 4, nullptr, nullptr);
}

void Convert(benchmark::State& state, const fs::path& file) {
  const velocct::ExchangeKind kind = velocct::KindOfFile(file.c_str());
  const char* tmp = std::getenv("TMPDIR");
  std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_exchange_XXXXXX";
  const int fd = ::mkstemp(out.data());
  if (fd < 0) return state.SkipWithError("no scratch file");
  ::close(fd);
  double ours = 0, occt = 0;
  int faces = 0;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    if (!OcctTransfer(file, kind)) state.SkipWithError("Open CASCADE cannot read the file");
    occt += CpuSeconds() - t0;
    t0 = CpuSeconds();
    if (!Ours(file, kind, out, faces)) state.SkipWithError("the exact route cannot read the file");
    ours += CpuSeconds() - t0;
  }
  std::remove(out.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["faces"] = faces;
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  state.counters["occt_s"] = occt / n;
  state.counters["ours_s"] = ours / n;
  state.counters["ours_over_occt"] = occt > 0 ? ours / occt : 0.0;  // goal: at most 1.3
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* folder : {"step", "iges", "iges-cad"})
    for (const fs::path& file : Largest(folder, 3))
      benchmark::RegisterBenchmark(("ToThreeDM/" + file.filename().string()).c_str(),
                                   [file](benchmark::State& s) { Convert(s, file); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

#include "Convert.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLib.h"
#include "Conversion.h"
#include "Progress.h"
#include "Staging.h"
#include "Vel3DM.h"

namespace {

// Answers the plug-in's file dialog with the model given on the command line;
// everything else is asked and shown on the terminal.
class CommandLineDriver : public ConsoleUIDriver {
 public:
  explicit CommandLineDriver(std::string model) : model_(std::move(model)) {}
  BOOL ChooseFile(const CFileDialog&, CString& path) override {
    path = model_.c_str();
    return TRUE;
  }

 private:
  std::string model_;
};

namespace fs = std::filesystem;

// Writes the file whole beside its destination, then moves it into place.
bool WriteFile(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write) {
  StagingFolder staging(FolderOf(path));
  std::string error;
  if (!staging.Made())
    error = "cannot write in " + FolderOf(path).string() + ": " + staging.Error();
  else if (write((staging.Path() / fs::path(path).filename()).string(), error))
    staging.Commit(error);
  if (!error.empty()) std::fprintf(stderr, "meshgate: cannot write %s: %s\n", path.c_str(), error.c_str());
  return error.empty();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  return WriteFile(path, [&](const std::string& staged, std::string& error) {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) error = std::strerror(errno);
    return static_cast<bool>(out);
  });
}

// "meshgate: meshing 120/870 objects" on the terminal, once meshing has taken a
// second, rewritten at most ten times a second.
class MeshingProgress {
 public:
  static void Report(void* context, int done, int total) {
    auto* self = static_cast<MeshingProgress*>(context);
    const double now = self->line_.Seconds();
    if (now < 1.0 || (now - self->lastShown_ < 0.1 && done < total)) return;
    self->lastShown_ = now;
    char text[80];
    std::snprintf(text, sizeof text, "meshgate: meshing %d/%d objects", done, total);
    self->line_.Show(text);
  }
  void Clear() { line_.Clear(); }

 private:
  ProgressLine line_{true};
  double lastShown_ = 0.0;
};

// The display meshes of a 3DM model (one per visible object, coloured) written
// as a 3DM model of meshes, for Import to take.
bool WriteDisplayModel(const ConvertOptions& options, const std::string& out, VelDisplayMeshReport& report) {
  VelDisplayMeshOptions meshing;
  meshing.tolerance = options.tolerance;
  meshing.angle = options.angleDegrees * M_PI / 180.0;
  MeshingProgress progress;
  meshing.progress = &MeshingProgress::Report;
  meshing.progressContext = &progress;
  ON_ClassArray<ON_Mesh> meshes;
  const int read = Vel3DM::_3DMToDisplayMeshes(options.model.c_str(), meshes, meshing, &report);
  progress.Clear();
  if (!read) {
    std::fprintf(stderr, "meshgate: %s: %s\n  %s\n", options.model.c_str(), Vel3DM::GetError().GetString(),
                 Vel3DM::GetReadFailure().GetString());
    return false;
  }
  // A write session rather than MeshTo3DM: a model with nothing to show still
  // becomes an (empty) model, and the meshes keep their vertex colours.
  int written = Vel3DM::WriteStart();
  for (int i = 0; written && i < meshes.Count(); ++i) written = Vel3DM::WriteObject(&meshes[i], nullptr);
  if (written) written = Vel3DM::WriteEnd(out.c_str(), 4, nullptr);
  if (!written) {
    std::fprintf(stderr, "meshgate: %s: %s\n", out.c_str(), Vel3DM::GetError().GetString());
    return false;
  }
  return true;
}

// "not meshed: 2 (SubD 5, brep 9: damaged)"; equal entries (objects the reader
// passed over carry no number) are named once with their count.
std::string UnmeshedSummary(const VelDisplayMeshReport& report) {
  std::vector<std::pair<std::string, int>> named;
  for (const std::string& entry : report.unmeshed) {
    auto same = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == entry; });
    if (same == named.end())
      named.emplace_back(entry, 1);
    else
      ++same->second;
  }
  std::string text = "not meshed: " + std::to_string(report.unmeshed.size());
  for (size_t i = 0; i < named.size(); ++i) {
    text += (i == 0 ? " (" : ", ") + named[i].first;
    if (named[i].second > 1) text += " (" + std::to_string(named[i].second) + " times)";
  }
  if (!named.empty()) text += ")";
  return text;
}

// A private temporary folder for the 3DM file made of `source`, and that
// file's path in it; false (said on the terminal) when the folder cannot be made.
bool MakeTemporaryModel(const std::string& source, std::unique_ptr<StagingFolder>& temporary, std::string& model) {
  temporary = std::make_unique<StagingFolder>(VelTempFolder());
  if (!temporary->Made()) {
    std::fprintf(stderr, "meshgate: cannot make a temporary folder in %s: %s\n", VelTempFolder().c_str(),
                 temporary->Error().c_str());
    return false;
  }
  model = (temporary->Path() / fs::path(source).stem()).string() + ".3dm";
  return true;
}

}  // namespace

int ConvertModel(acrohost::AcroHost& host, const ConvertOptions& options) {
  // Models in other formats become a 3DM file of their meshes first.
  const Format format = FormatOfFile(options.model);
  std::string model = options.model;
  std::unique_ptr<StagingFolder> temporary;
  if (format != Format::ThreeDM && format != Format::Unknown) {  // no extension: as before, Import decides
    if (!RefusalReason(format, Format::ThreeDM).empty() || format == Format::Points) {
      std::fprintf(stderr, "meshgate: %s: takes 3DM, STL, OBJ, RP and IGES models\n", options.model.c_str());
      return 2;
    }
    if (!MakeTemporaryModel(options.model, temporary, model)) return 1;
    ConvertSettings settings;
    settings.passwordFile = options.passwordFile;
    settings.askPassword = true;
    std::fprintf(stderr, "meshgate: reading %s\n", options.model.c_str());
    std::string error;
    if (!ConvertFile(options.model, format, model, Format::ThreeDM, settings, error)) {
      std::fprintf(stderr, "meshgate: %s: %s\n", options.model.c_str(), error.c_str());
      return 1;
    }
  }

  // A 3DM model: its display meshes, unless only its mesh objects are wanted.
  std::optional<VelDisplayMeshReport> whole;
  if (format == Format::ThreeDM && !options.meshesOnly) {
    if (!MakeTemporaryModel(options.model, temporary, model)) return 1;
    std::fprintf(stderr, "meshgate: meshing %s\n", options.model.c_str());
    whole.emplace();
    if (!WriteDisplayModel(options, model, *whole)) return 1;
  }

  CommandLineDriver driver(model);
  ScopedUIDriver install(driver);

  std::fprintf(stderr, "meshgate: importing %s\n", options.model.c_str());
  const size_t before = host.Documents().size();
  if (whole) {
    // The plug-in's own way for a whole model: Import of the display meshes,
    // keeping their colours.
    using OpenDisplayModel = int (*)(const char*);
    auto open = reinterpret_cast<OpenDisplayModel>(host.PlugInSymbol("MeshgateOpenDisplayModel"));
    if (!open) {
      std::fprintf(stderr, "meshgate: the plug-in cannot open a whole model (try --meshes-only)\n");
      return 1;
    }
    open(model.c_str());
  } else if (!host.ExecuteMenuItem("ADBE:Meshgate_Import") && !host.ExecuteToolButton("ADBE:Meshgate")) {
    std::fprintf(stderr, "meshgate: the plug-in has no Import command\n");
    return 1;
  }
  if (host.Documents().size() == before) {
    std::fprintf(stderr, "meshgate: %s was not converted\n", options.model.c_str());
    // A file the reader refused: under the plug-in's alert, the reader's reason.
    if (!host.Alerts().empty() && host.Alerts().back() == Vel3DM::GetError().GetString())
      std::fprintf(stderr, "  %s\n", Vel3DM::GetReadFailure().GetString());
    return 1;
  }

  const acrohost::HostDocument& document = host.Documents().back();
  if (!WriteBytes(options.output, document.parts.pdf)) return 1;
  if (!options.prc.empty() && !WriteBytes(options.prc, document.prc)) return 1;
  if (!options.png.empty() && !WriteFile(options.png, [&](const std::string& staged, std::string& error) {
        return doc3d::WritePng(document.parts.poster, staged, &error);
      }))
    return 1;

  std::printf("%s -> %s\n", options.model.c_str(), options.output.c_str());
  std::printf("  triangles  %zu\n", document.triangles);
  std::printf("  PRC        %zu bytes%s%s\n", document.prc.size(), options.prc.empty() ? "" : ", kept as ",
              options.prc.c_str());
  std::printf("  PDF        %zu bytes, one page of %d x %d points titled \"%s\"\n", document.parts.pdf.size(),
              document.parts.poster.width, document.parts.poster.height, document.title.c_str());
  if (!options.png.empty()) std::printf("  poster     %s\n", options.png.c_str());
  if (whole) {
    const VelDisplayMeshReport& r = *whole;
    std::printf("  objects    %d meshed (%d stored meshes, %d tessellated, %d mesh objects), tolerance %g\n",
                r.storedMeshes + r.tessellated + r.meshObjects, r.storedMeshes, r.tessellated, r.meshObjects,
                r.tolerance);
    std::printf("  %s\n", UnmeshedSummary(r).c_str());
  }
  return 0;
}

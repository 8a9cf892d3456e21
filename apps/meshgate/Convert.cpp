#include "Convert.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "WholeModel.h"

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
  void Report(int done, int total) {
    const double now = line_.Seconds();
    if (now < 1.0 || (now - lastShown_ < 0.1 && done < total)) return;
    lastShown_ = now;
    char text[80];
    std::snprintf(text, sizeof text, "meshgate: meshing %d/%d objects", done, total);
    line_.Show(text);
  }
  void Clear() { line_.Clear(); }

 private:
  ProgressLine line_{true};
  double lastShown_ = 0.0;
};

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
  // Models in other formats become a 3DM file of their meshes first; a 3DM
  // model one of its display meshes, unless only its mesh objects are wanted.
  const Format format = FormatOfFile(options.model);
  std::string model = options.model;
  std::unique_ptr<StagingFolder> temporary;
  ConversionSummary summary;
  // STEP and IGES models are read exactly, their breps meshed as a 3DM model's.
  const bool exchange = format == Format::STEP || (format == Format::IGES && !options.meshesOnly);
  const bool whole = (format == Format::ThreeDM && !options.meshesOnly) || exchange;
  if (format != Format::ThreeDM && format != Format::Unknown) {  // no extension: as before, Import decides
    if (!RefusalReason(format, Format::ThreeDM).empty() || format == Format::Points) {
      std::fprintf(stderr, "meshgate: %s: takes 3DM, STEP, IGES, STL, OBJ and RP models\n", options.model.c_str());
      return 2;
    }
  }
  if (whole || (format != Format::ThreeDM && format != Format::Unknown)) {
    if (!MakeTemporaryModel(options.model, temporary, model)) return 1;
    ConvertSettings settings;
    settings.passwordFile = options.passwordFile;
    settings.askPassword = true;
    settings.mesh = true;
    settings.tolerance = options.tolerance;
    settings.angleDegrees = options.angleDegrees;
    settings.allowEmpty = options.allowEmpty;
    settings.classic = format == Format::IGES && options.meshesOnly;  // the library's IGES reader, as Import had it
    MeshingProgress progress;
    settings.meshingProgress = [&progress](int done, int total) { progress.Report(done, total); };
    std::fprintf(stderr, "meshgate: %s %s\n", whole ? "meshing" : "reading", options.model.c_str());
    std::string error;
    const bool converted = ConvertFile(options.model, format, model, Format::ThreeDM, settings, summary, error);
    progress.Clear();
    if (!converted) {
      std::fprintf(stderr, "meshgate: %s: %s\n", options.model.c_str(), error.c_str());
      return 1;
    }
  } else if (format == Format::ThreeDM) {
    std::string error;
    std::map<std::string, long long> kinds;
    if (SummarizeModel(options.model, {"mesh"}, "--meshes-only takes mesh objects only", summary, error, &kinds))
      summary.Wrote("mesh", kinds["mesh"]);
    if (summary.EmptyResult() && !options.allowEmpty) {
      std::fprintf(stderr, "meshgate: %s: %s\n", options.model.c_str(), summary.EmptyResultText().c_str());
      return 1;
    }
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
  std::printf("  %s\n", summary.Line().c_str());
  for (const std::string& note : summary.Notes()) std::printf("    %s\n", note.c_str());
  return 0;
}

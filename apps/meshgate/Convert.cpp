#include "Convert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "ClassLib.h"
#include "Conversion.h"
#include "Staging.h"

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
  if (!staging.Made()) error = "cannot write in " + FolderOf(path).string() + ": " + staging.Error();
  else if (write((staging.Path() / fs::path(path).filename()).string(), error)) staging.Commit(error);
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
    temporary = std::make_unique<StagingFolder>(VelTempFolder());
    if (!temporary->Made()) {
      std::fprintf(stderr, "meshgate: cannot make a temporary folder in %s: %s\n", VelTempFolder().c_str(),
                   temporary->Error().c_str());
      return 1;
    }
    model = (temporary->Path() / fs::path(options.model).stem()).string() + ".3dm";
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

  CommandLineDriver driver(model);
  ScopedUIDriver install(driver);

  std::fprintf(stderr, "meshgate: importing %s\n", options.model.c_str());
  const size_t before = host.Documents().size();
  if (!host.ExecuteMenuItem("ADBE:Meshgate_Import") && !host.ExecuteToolButton("ADBE:Meshgate")) {
    std::fprintf(stderr, "meshgate: the plug-in has no Import command\n");
    return 1;
  }
  if (host.Documents().size() == before) {
    std::fprintf(stderr, "meshgate: %s was not converted\n", options.model.c_str());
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
  return 0;
}

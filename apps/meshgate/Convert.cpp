#include "Convert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "ClassLib.h"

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

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    std::fprintf(stderr, "meshgate: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int ConvertModel(acrohost::AcroHost& host, const ConvertOptions& options) {
  CommandLineDriver driver(options.model);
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
  if (!WriteFile(options.output, document.parts.pdf)) return 1;
  if (!options.prc.empty() && !WriteFile(options.prc, document.prc)) return 1;
  if (!options.png.empty()) {
    std::string error;
    if (!doc3d::WritePng(document.parts.poster, options.png, &error)) {
      std::fprintf(stderr, "meshgate: cannot write %s\n", error.c_str());
      return 1;
    }
  }

  std::printf("%s -> %s\n", options.model.c_str(), options.output.c_str());
  std::printf("  triangles  %zu\n", document.triangles);
  std::printf("  PRC        %zu bytes%s%s\n", document.prc.size(), options.prc.empty() ? "" : ", kept as ",
              options.prc.c_str());
  std::printf("  PDF        %zu bytes, one page of %d x %d points titled \"%s\"\n", document.parts.pdf.size(),
              document.parts.poster.width, document.parts.poster.height, document.title.c_str());
  if (!options.png.empty()) std::printf("  poster     %s\n", options.png.c_str());
  return 0;
}

// meshgate: the Acrobat host stand-in with the Mesh Gate plug-in loaded.
//
//   meshgate --menus                  list every menu, item and tool button
//   meshgate about | help             run the plug-in's About / Help command
//   meshgate [MODEL.3dm] [-o OUT.pdf] convert a model through Import (default:
//                                     the bundled sample.3dm to sample.pdf); a 3DM
//                                     model shows whole: its surfaces, breps and
//                                     extrusions as meshes, in their colours
//   --meshes-only                     3DM: Import the file as it is (mesh objects only)
//   --tolerance T, --angle DEG        3DM: the mesher's chordal and angle tolerances
//   --prc FILE, --png FILE            also keep the PRC file / the poster picture
//   --host-version MAJOR.MINOR        the version the host reports (9.0)
//   --plugin FILE                     the plug-in to load (Meshgate.api beside the program)
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "AcroHost.h"
#include "Convert.h"
#include "NumberOption.h"

namespace {

namespace fs = std::filesystem;
using acrohost::UiEntry;

fs::path ProgramFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

bool ParseVersion(const std::string& text, ASInt16& major, ASInt16& minor) {
  int ma = 0, mi = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d.%d%c", &ma, &mi, &end) != 2) return false;
  if (ma < 0 || ma > 32767 || mi < 0 || mi > 32767) return false;
  major = static_cast<ASInt16>(ma);
  minor = static_cast<ASInt16>(mi);
  return true;
}

const char* KindName(UiEntry::Kind kind) {
  switch (kind) {
    case UiEntry::Kind::Menu: return "menu";
    case UiEntry::Kind::MenuItem: return "item";
    case UiEntry::Kind::ToolButton: return "button";
  }
  return "?";
}

void PrintEntries(const acrohost::AcroHost& host) {
  std::printf("%-34s %-7s %-30s %-26s %-8s %s\n", "WHERE", "KIND", "TITLE / HELP TEXT", "NAME", "STATE", "OWNER");
  for (const UiEntry& e : host.UiEntries()) {
    std::string where = std::string(2 * e.depth, ' ') + e.container + "[" + std::to_string(e.position) + "]";
    std::string title = e.kind == UiEntry::Kind::ToolButton ? e.helpText : e.title;
    std::string state = e.enabled ? "enabled" : "disabled";
    std::string owner = e.owner.empty() ? "host" : e.owner;
    if (e.icon.valid)
      owner += " icon " + std::to_string(e.icon.width) + "x" + std::to_string(e.icon.height) + "x" +
               std::to_string(e.icon.bitsPerPixel);
    std::printf("%-34s %-7s %-30s %-26s %-8s %s\n", where.c_str(), KindName(e.kind), ("\"" + title + "\"").c_str(),
                e.name.c_str(), state.c_str(), owner.c_str());
  }
}

// Runs a command from the plug-in's menu, or from the host menu item when the
// plug-in's menu is missing.
bool RunCommand(acrohost::AcroHost& host, const char* menuItem, const char* hostItem) {
  return host.ExecuteMenuItem(menuItem) || host.ExecuteMenuItem(hostItem);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"meshgate - the Acrobat host stand-in with the Mesh Gate plug-in"};
  app.set_version_flag("--version", "meshgate 1.0 (Mesh Gate for Acrobat 9)");
  std::string hostVersion = "9.0", plugIn = (ProgramFolder() / "Meshgate.api").string();
  ConvertOptions convert;
  std::string& model = convert.model;
  std::string& output = convert.output;
  bool menus = false;
  app.add_option("model", model,
                 "model to convert: 3DM (the whole model: surfaces, breps and extrusions as meshes, and the mesh "
                 "objects, each in its colour), or STL, OBJ, RP, IGES (their meshes)");
  std::string tolerance, angle;
  CLI::Option* meshesOnly = app.add_flag("--meshes-only", convert.meshesOnly,
                                         "3DM: only the mesh objects, exactly as the plug-in's Import takes the file");
  app.add_option("--tolerance", tolerance,
                 "3DM: largest distance of a mesh from its surface, in model units (default: 0.1 % of the "
                 "model's size and of each object's own)")
      ->type_name("T")
      ->check(NumberAbove(0.0, HUGE_VAL, "the tolerance must be more than 0"))
      ->excludes(meshesOnly);
  app.add_option("--angle", angle,
                 "3DM: largest angle between the normals of neighbouring mesh faces, in degrees (default: the "
                 "mesher's)")
      ->type_name("DEG")
      ->check(NumberAbove(0.0, 90.0, "the angle must be more than 0 and at most 90 degrees"))
      ->excludes(meshesOnly);
  app.add_flag("--allow-empty", convert.allowEmpty,
               "make the document even when the model holds nothing that can be shown");
  app.add_option("--password-file", convert.passwordFile, "RP: the password is the first line of this file")
      ->check(CLI::ExistingFile);
  app.add_option("-o,--output", output, "PDF file to write (default: the model's name with .pdf, here)");
  app.add_option("--prc", convert.prc, "also keep the PRC file the plug-in wrote");
  app.add_option("--png", convert.png, "also write the document's poster picture (PNG)");
  app.add_flag("--menus", menus, "list the host's menus, items and tool buttons with the plug-in loaded");
  app.add_option("--host-version", hostVersion, "version the host reports, MAJOR.MINOR")->capture_default_str();
  app.add_option("--plugin", plugIn, "plug-in file to load")->capture_default_str();
  CLI::App* about = app.add_subcommand("about", "run the plug-in's About command");
  CLI::App* help = app.add_subcommand("help", "run the plug-in's Help command (opens Meshgate.chm)");
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (!tolerance.empty()) ParseNumber(tolerance, convert.tolerance);  // checked above
  if (!angle.empty()) ParseNumber(angle, convert.angleDegrees);

  acrohost::HostConfig config;
  if (!ParseVersion(hostVersion, config.majorVersion, config.minorVersion)) {
    std::fprintf(stderr, "meshgate: --host-version wants MAJOR.MINOR, not \"%s\"\n", hostVersion.c_str());
    return 1;
  }
  const bool convertModel = !menus && !about->parsed() && !help->parsed();
  if (convertModel && model.empty()) model = (ProgramFolder() / "sample.3dm").string();
  if (convertModel && output.empty()) output = fs::path(model).stem().string() + ".pdf";

  acrohost::AcroHost host(config);
  if (!host.LoadPlugIn(plugIn)) {
    std::fprintf(stderr, "meshgate: the plug-in %s did not start: %s\n", plugIn.c_str(),
                 host.LastStartup().failure.c_str());
    return 1;
  }

  int status = 0;
  if (menus) PrintEntries(host);
  if (about->parsed() && !RunCommand(host, "ADBE:Meshgate_About", "ADBE:AboutMeshgate")) status = 1;
  if (help->parsed()) {
    const size_t before = host.Alerts().size();
    if (!RunCommand(host, "ADBE:Meshgate_Help", "ADBE:Meshgate") || host.Alerts().size() != before) status = 1;
  }
  if (convertModel && status == 0) status = ConvertModel(host, convert);
  return status;
}

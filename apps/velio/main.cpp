// velio: converts between the formats of the VelIO80 library.
//
//   velio convert IN OUT [options]              one file; formats from the extensions
//   velio convert IN... --to FMT[,FMT] -d DIR   many files into a folder
//   velio info FILE... [--json]                 what files hold
//   velio points FILE [-o OUT]                  the point file dialog on the console
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "Conversion.h"
#include "Info.h"
#include "Jobs.h"
#include "NumberOption.h"
#include "Staging.h"
#include "VelIO80.h"

namespace {

namespace fs = std::filesystem;

// Also the highest status the info command can return, which its "worst of all files" rule relies
// on.
constexpr int kUsageError = 2;

// Ends in an open "Formats: " because main appends FormatNames() and the rest of the help footer
// to it.
const char* kConvertExamples = R"(Examples:
  velio convert part.stl part.3dm                 STL meshes into a 3DM file (version 4)
  velio convert model.3dm model.obj --materials   3DM meshes as OBJ with an MTL file of their colours
  velio convert model.3dm part.stl --binary       the whole model (breps, surfaces, extrusions,
                                                  blocks and meshes) as one binary STL
  velio convert model.3dm parts.obj --per-object  one OBJ of the model and one more per object
  velio convert model.3dm meshes.3dm --mesh       the model's surfaces as mesh objects
  velio convert part.step part.3dm                solids and surfaces of a STEP or IGES file as breps,
                                                  with names, colours, layers and the file's unit
  velio convert part.stp part.stl --binary        the same meshed for printing
  velio convert drawing.igs drawing.3dm --classic --version 3
  velio convert model.3dm drawing.dxf             points, curves and meshes as DXF entities
  velio convert survey.txt points.3dm --layout 1 --delimiters ", "
  velio convert part.stl part.rp --password-file secret.txt
  velio convert a.stl b.stl c.obj --to 3dm -d out -j 2
  velio convert *.3dm --to stl,obj -d out         each model meshed once into both formats
  velio convert --files-from list.txt --shard 0/4 --to stl -d out
                                                  the first of four machines' share of a list
  velio convert old.3dm new.3dm --version 2       a 3DM file rewritten as version 2

Formats: )";

// The convert options that decide which jobs exist; how a file is converted goes into
// ConvertSettings instead. An empty string means the option was not given.
struct ConvertArgs {
  std::vector<std::string> files;
  std::string from, to, outputDir, filesFrom, shard;
  int jobs = 1;
};

// "K/N": this run takes every N-th input starting with the K-th (from 0).
bool ParseShard(const std::string& text, size_t& k, size_t& n) {
  // The fourth conversion is there to catch trailing text: "0/4" fills three values and passes,
  // "0/4x" fills four and is refused.
  unsigned long long a = 0, b = 0;
  char slash = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%llu%c%llu%c", &a, &slash, &b, &extra) != 3 || slash != '/') return false;
  // A K of N or more would name a share that does not exist: 4/4 is refused, 3/4 is the last of
  // four. This also rules out a negative K, which wraps to a huge number.
  if (b == 0 || a >= b || b > 1000000) return false;
  k = static_cast<size_t>(a);
  n = static_cast<size_t>(b);
  return true;
}

// Paths one a line from a file ("-": standard input); blank lines are skipped.
bool ReadFileList(const std::string& from, std::vector<std::string>& files) {
  std::ifstream file;
  if (from != "-") {
    file.open(from);
    if (!file) return false;
  }
  std::istream& in = from == "-" ? std::cin : file;
  for (std::string line; std::getline(in, line);) {
    // A list with CRLF line ends would otherwise give paths ending in a carriage return; a line
    // holding only that becomes blank and is skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(line);
  }
  // Reaching the end sets the fail and eof bits but not bad, so only a real read error makes this
  // false. An empty list is a success.
  return !in.bad();
}

// Throws instead of returning Unknown, so the callers need not test the result. PlanJobs lets the
// exception pass, and main catches it around that call.
Format ParseFormat(const std::string& name, const char* option) {
  const Format f = FormatFromName(name);
  if (f == Format::Unknown)
    throw CLI::ValidationError(option, "unknown format \"" + name + "\" (known: " + FormatNames() + ")");
  return f;
}

// The jobs the command line asks for, or an exit status for a usage error.
int PlanJobs(const ConvertArgs& args, std::vector<ConversionJob>& jobs) {
  // Unknown here means that each input's format is taken from its own name further down.
  const Format from = args.from.empty() ? Format::Unknown : ParseFormat(args.from, "--from");
  if (args.files.empty() && args.filesFrom.empty()) {
    std::fprintf(stderr, "velio: give IN OUT, or several inputs with --to FORMAT and -d FOLDER\n");
    return kUsageError;
  }
  // Names from the list are appended after those on the command line, and --shard then splits the
  // joined sequence. Runs that share a list must therefore be given the same inputs in the same
  // order.
  std::vector<std::string> files = args.files;
  if (!args.filesFrom.empty() && !ReadFileList(args.filesFrom, files)) {
    std::fprintf(stderr, "velio: cannot read the list of files %s\n", args.filesFrom.c_str());
    return kUsageError;
  }
  if (!args.shard.empty()) {
    size_t k = 0, n = 1;
    if (!ParseShard(args.shard, k, n)) {
      std::fprintf(stderr, "velio: --shard wants K/N with 0 <= K < N, not \"%s\"\n", args.shard.c_str());
      return kUsageError;
    }
    // Without a folder the two names are IN and OUT, and taking a share of them would separate the
    // pair.
    if (args.outputDir.empty()) {
      std::fprintf(stderr, "velio: --shard takes several inputs with --to FORMAT and -d FOLDER\n");
      return kUsageError;
    }
    std::vector<std::string> mine;
    // With K = 1 and N = 4, ten inputs give numbers 1, 5 and 9. A K beyond the last input gives an
    // empty share: no jobs are planned and the run ends with status 0.
    for (size_t i = k; i < files.size(); i += n) mine.push_back(files[i]);
    files.swap(mine);
  }
  // --to: one format, or into a folder several ("stl,obj,rp"), each input read once.
  std::vector<Format> targets;
  std::stringstream toList(args.to);
  for (std::string name; std::getline(toList, name, ',');) {
    const Format f = ParseFormat(name, "--to");
    // A repeated format is dropped quietly. Kept, "stl,stl" would plan the same output twice and
    // fail the duplicate check below.
    if (std::find(targets.begin(), targets.end(), f) == targets.end()) targets.push_back(f);
  }
  const bool intoFolder = !args.outputDir.empty();
  // Past this test, a run without a folder has exactly two names and at most one target, which the
  // indexing of files[1] and targets[0] below depends on.
  if (!intoFolder && (files.size() != 2 || targets.size() > 1)) {
    std::fprintf(stderr, "velio: give IN OUT, or several inputs with --to FORMAT and -d FOLDER\n");
    return kUsageError;
  }
  if (intoFolder && targets.empty()) {
    std::fprintf(stderr, "velio: -d FOLDER needs --to FORMAT\n");
    return kUsageError;
  }
  std::set<std::string> outputs;
  // Without a folder there is a single job, as the second name is its output and not an input.
  for (size_t i = 0; i < (intoFolder ? files.size() : 1); ++i) {
    ConversionJob job;
    job.input = files[i];
    job.from = from != Format::Unknown ? from : FormatOfFile(job.input);
    if (intoFolder) {
      // The output takes the input's name without its folder and last extension, so in/part.v2.stl
      // becomes out/part.v2 plus the target's extension. All outputs of a job thus share one
      // folder, as RunJobs requires.
      for (Format to : targets)
        job.outputs.push_back(
            {(fs::path(args.outputDir) / fs::path(job.input).stem()).string() + FormatExtension(to), to});
    } else {
      job.outputs.push_back({files[1], targets.empty() ? FormatOfFile(files[1]) : targets[0]});
    }
    for (const OutputFile& out : job.outputs) {
      if (job.from == Format::Unknown || out.to == Format::Unknown) {
        // The input is named first when both formats are unknown, and the message offers the
        // option that settles the one named.
        const std::string& which = job.from == Format::Unknown ? job.input : out.path;
        std::fprintf(stderr, "velio: cannot tell the format of %s from its name; use --%s (%s)\n", which.c_str(),
                     job.from == Format::Unknown ? "from" : "to", FormatNames());
        return kUsageError;
      }
      // An empty reason means the pair of formats is accepted. Refusing here, before anything
      // runs, means one impossible pair stops the whole command and not just its own job.
      if (std::string reason = RefusalReason(job.from, out.to); !reason.empty()) {
        std::fprintf(stderr, "velio: %s: %s\n", job.input.c_str(), reason.c_str());
        return kUsageError;
      }
      // weakly_canonical accepts paths that do not exist yet and makes different spellings equal,
      // so out/a.stl and out/./a.stl clash. In a folder run a/part.stl and b/part.stl clash too,
      // since only the stem is kept.
      if (!outputs.insert(fs::weakly_canonical(out.path).string()).second) {
        std::fprintf(stderr, "velio: two inputs would both be written to %s\n", out.path.c_str());
        return kUsageError;
      }
    }
    jobs.push_back(job);
  }
  return 0;
}

// Shared by convert and info, which bind the same settings object; only one of the two is parsed
// in a run. The options keep references to `s`, so it must outlive the parse.
void AddFormatOptions(CLI::App* cmd, ConvertSettings& s) {
  cmd->add_option("--layout", s.layout,
                  "point text columns: 0 X,Y,Z  1 Number,X,Y,Z  2 X,Y,Z,Description  "
                  "3 Number,X,Y,Z,Description  4-7 the same with Northing,Easting,Elevation")
      ->check(CLI::Range(0, 7))
      ->capture_default_str();
  cmd->add_option("--delimiters", s.delimiters, "point text read: characters that separate columns")
      ->capture_default_str();
  cmd->add_option("--password-file", s.passwordFile, "RP: the password is the first line of this file")
      ->check(CLI::ExistingFile);
  cmd->add_flag("--ask-password", s.askPassword, "RP: ask for the password on the terminal when it is needed");
}

}  // namespace

// Declares the options, parses them, then runs the one subcommand given. As exactly one is
// required, getting past the convert and info branches means points was chosen.
int main(int argc, char** argv) {
  CLI::App app{"velio - converts between 3DM, IGES, STL, OBJ, DXF, RP and point text files"};
  app.set_version_flag("--version", "velio 8.0.0 (VelIO80)");
  app.require_subcommand(1);
  app.footer("Run 'velio convert --help' for the conversions and their options.");

  // CLI11 writes through references into these variables, and their values at declaration time are
  // the defaults that capture_default_str shows in the help.
  ConvertSettings settings;
  ConvertArgs args;
  CLI::App* convert = app.add_subcommand("convert", "convert files from one format into another");
  convert->add_option("files", args.files, "IN OUT, or several inputs with --to and -d");
  convert->add_option("--files-from", args.filesFrom, "inputs one a line from this file ('-': standard input)");
  convert->add_option("--shard", args.shard,
                      "K/N: take only every N-th input, starting with the K-th (0 to N-1), so that N runs "
                      "share a list");
  convert->add_option("--from", args.from, "format of the inputs (default: from their extensions)");
  convert->add_option("--to", args.to,
                      "format of the outputs (default: from the output's extension); with -d several, "
                      "as \"stl,obj\": each input is read, and a model meshed, once");
  convert->add_option("-d,--output-dir", args.outputDir, "folder for the outputs of several inputs")
      ->check(CLI::ExistingDirectory);
  convert->add_option("-j,--jobs", args.jobs, "conversions run at once, each in its own process")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  // Not the same as the program's own --version: after "convert" the option takes a number, before
  // it the flag prints the program's version.
  convert->add_option("--version", settings.version, "3DM version written: 2, 3 or 4")
      ->check(CLI::IsMember({2, 3, 4}))
      ->capture_default_str();
  convert->add_flag("--binary", settings.binary, "STL: write binary instead of text");
  convert->add_flag("--materials", settings.materials, "OBJ: write an MTL file with the meshes' colours");
  convert->add_flag("--combine", settings.combine, "3DM, OBJ: write all meshes as one mesh");
  convert->add_flag("--cloud", settings.cloud,
                    "points into 3DM: one point cloud; points out of 3DM: point objects only, no clouds");
  convert->add_option("--write-delimiter", settings.writeDelimiter, "point text written: text between coordinates")
      ->capture_default_str();
  AddFormatOptions(convert, settings);
  // Kept as a pointer so that the options that only make sense for a whole model can exclude it;
  // giving both is a usage error.
  CLI::Option* meshesOnly = convert->add_flag(
      "--meshes-only", settings.meshesOnly,
      "3DM models: only the mesh objects, as the library's calls take them (default: the whole model)");
  convert->add_flag("--mesh", settings.mesh, "3DM into 3DM: the whole model as meshes, one per object");
  // Held as text so that NumberAbove can check what was typed and an empty string can stand for
  // "not given", which leaves the default in the settings.
  std::string tolerance, angle;
  convert
      ->add_option("--tolerance", tolerance,
                   "3DM models: largest distance of a mesh from its surface, in model units (default: 0.1 % of "
                   "the model's size and of each object's own)")
      ->type_name("T")
      ->check(NumberAbove(0.0, HUGE_VAL, "the tolerance must be more than 0"))
      ->excludes(meshesOnly);
  convert
      ->add_option("--angle", angle,
                   "3DM models: largest angle between the normals of neighbouring mesh faces, in degrees")
      ->type_name("DEG")
      ->check(NumberAbove(0.0, 90.0, "the angle must be more than 0 and at most 90 degrees"))
      ->excludes(meshesOnly);
  convert->add_option("--threads", settings.threads, "3DM models: objects meshed at once (default: one per processor)")
      ->check(CLI::Range(1, 256));
  convert
      ->add_flag("--per-object", settings.perObject,
                 "3DM models: also one file per object beside the output, named after the object")
      ->excludes(meshesOnly);
  convert->add_flag("--per-layer", settings.perLayer, "3DM models: also one file per layer beside the output")
      ->excludes(meshesOnly);
  convert->add_flag("--allow-empty", settings.allowEmpty,
                    "write the output even when it holds none of the input's objects (else exit 1)");
  convert->add_flag("--classic", settings.classic,
                    "IGES into 3dm through the library's own IGES reader (its entities as it maps them) "
                    "instead of the exact breps");
  convert->add_flag("--flatten", settings.flatten,
                    "STEP and IGES assemblies as plain objects, each part where it is placed, instead of blocks");
  convert->add_flag("--interactive", settings.interactive,
                    "show the library's option dialogs (3DM version, STL type, point file) on the console");
  convert->footer(std::string(kConvertExamples) + FormatNames() +
                  "\n\nEach conversion prints what it wrote and what it left out, and why. An output\n"
                  "that would hold none of the input's objects is not written (exit status 1).\n"
                  "\nExit status: 0 success, 1 a conversion failed, 2 usage error.\n"
                  "\nSOURCE_DATE_EPOCH set: 3DM files record that time (seconds since 1970)\n"
                  "instead of the clock's and number their new ids from it, so that the same\n"
                  "conversion gives the same bytes every time.");

  std::vector<std::string> infoFiles;
  std::string infoFrom;
  bool json = false;
  CLI::App* info = app.add_subcommand("info", "show what files hold: format, version, objects, layers, size");
  info->add_option("files", infoFiles, "the files, each described in turn")->required()->check(CLI::ExistingFile);
  info->add_option("--from", infoFrom, "format of the files (default: from each one's extension)");
  info->add_flag("--json", json, "one JSON object a file, a line each, for scripts");
  AddFormatOptions(info, settings);
  info->add_flag("--classic", settings.classic,
                 "IGES: what the library's own IGES reader makes of the file instead of the exact breps");

  std::string pointsFile, pointsOut;
  CLI::App* points = app.add_subcommand("points", "choose columns and delimiters of a point file in its dialog");
  points->add_option("file", pointsFile, "the point text file (default: chosen in the dialog)");
  points->add_option("-o,--output", pointsOut, "write the points read to this 3DM, DXF or text file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, the version or the error. It returns 0 for the first two; CLI11's
    // various error codes are all reduced to 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }

  if (convert->parsed()) {
    if (!tolerance.empty()) ParseNumber(tolerance, settings.tolerance);  // checked above
    if (!angle.empty()) ParseNumber(angle, settings.angleDegrees);
    std::vector<ConversionJob> jobs;
    // The parse is over by now, so a ValidationError thrown by ParseFormat would no longer reach
    // the handler above.
    try {
      if (int status = PlanJobs(args, jobs)) return status;
    } catch (const CLI::ValidationError& e) {
      std::fprintf(stderr, "velio: %s\n", e.what());
      return kUsageError;
    }
    const JobResults results = RunJobs(jobs, settings, args.jobs);
    // 130 is the shell's convention for a run ended by SIGINT, 128 + 2. It is returned for SIGTERM
    // too, and comes before the check for failed jobs.
    if (results.interrupted) return 130;
    return results.failed ? 1 : 0;
  }

  if (info->parsed()) {
    // Every file is described; the status is that of the worst.
    int status = 0;
    for (size_t i = 0; i < infoFiles.size(); ++i) {
      const std::string& file = infoFiles[i];
      const Format format = infoFrom.empty() ? FormatOfFile(file) : FormatFromName(infoFrom);
      if (format == Format::Unknown) {
        std::fprintf(stderr, "velio: cannot tell the format of %s; use --from (%s)\n", file.c_str(), FormatNames());
        // A plain assignment is enough, as nothing higher than 2 occurs; the loop goes on to
        // describe the remaining files.
        status = kUsageError;
        continue;
      }
      // Text reports are separated by a blank line; JSON output must stay one object a line.
      if (i > 0 && !json) std::printf("\n");
      std::fflush(stdout);
      std::string error;
      if (!PrintInfo(file, format, settings, json, error)) {
        std::fprintf(stderr, "velio: %s: %s\n", file.c_str(), error.c_str());
        // Raises 0 to 1 but keeps a 2 from an earlier file: an unknown format followed by an
        // unreadable file still ends with 2.
        status = std::max(status, 1);
      }
      std::fflush(stdout);
    }
    return status;
  }

  // points: the dialog on the console, then the points on stdout or into a file.
  ON_ClassArray<Vel3dPoint> read;
  CString file(pointsFile.c_str());
  VelTXT::SetError("");
  if (!VelTXT::Read(read, file, nullptr)) {
    const CString error = VelTXT::GetError();
    // A failed read without an error text ends quietly, with status 1 and no message.
    if (error.IsEmpty()) return 1;  // cancelled
    std::fprintf(stderr, "velio: %s: %s\n", static_cast<const char*>(file), static_cast<const char*>(error));
    return 1;
  }
  // Only the coordinates go on to WritePoints; point numbers and descriptions appear solely in the
  // listing on stdout.
  ON_3dPointArray coordinates;
  for (int i = 0; i < read.Count(); ++i) coordinates.Append(read[i].m_point);
  if (pointsOut.empty()) {
    // One line a point, with tabs between number, X, Y, Z and description. Seventeen significant
    // digits let a double be read back unchanged.
    for (int i = 0; i < read.Count(); ++i)
      std::printf("%s\t%.17g\t%.17g\t%.17g\t%s\n", static_cast<const char*>(read[i].m_szNumber), read[i].m_point.x,
                  read[i].m_point.y, read[i].m_point.z, static_cast<const char*>(read[i].m_szDescription));
    return 0;
  }
  const Format to = FormatOfFile(pointsOut);
  // Checked before the staging folder is made, so a refused format leaves the output's folder
  // untouched.
  if (to != Format::ThreeDM && to != Format::DXF && to != Format::Points) {
    std::fprintf(stderr, "velio: points are written to 3dm, dxf or txt files, not %s\n", pointsOut.c_str());
    return kUsageError;
  }
  // Same scheme as in RunJobs: the file is written under its final name in a staging folder and
  // moved into place by Commit, so a failed write does not replace an existing output.
  StagingFolder staging(FolderOf(pointsOut));
  std::string error;
  if (!staging.Made())
    error = "cannot write in " + FolderOf(pointsOut).string() + ": " + staging.Error();
  else if (WritePoints(coordinates, (staging.Path() / fs::path(pointsOut).filename()).string(), to, settings, error))
    staging.Commit(error);
  // The three steps above report through `error` alone; Commit runs only if the folder was made
  // and WritePoints succeeded.
  if (!error.empty()) {
    std::fprintf(stderr, "velio: %s: %s\n", pointsOut.c_str(), error.c_str());
    return 1;
  }
  std::printf("%d points -> %s\n", coordinates.Count(), pointsOut.c_str());
  return 0;
}

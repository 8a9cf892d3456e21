/*
 * Carries a conversion from reading the input to writing the outputs and filling in their
 * summaries. The list form of ConvertFile leads: it refuses unsupported pairs, reads a STEP or
 * IGES file into one shared model, and has the outputs that take whole models meshed together. The
 * others then go one by one through WriteExchanged when that shared model exists, or else through
 * Convert, which passes plain meshes or points from a reader to a writer. Failure travels back as
 * false with a text in `error`.
 */
#include "Conversion.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "LibraryCalls.h"
#include "VelExchange.h"
#include "VelIO80.h"
#include "WholeModel.h"

namespace {

// What a file is read into on the way to another format.
enum class Payload { None, Model, Meshes, Points };

// 3DM, IGES, STEP and DXF all give None, so a caller has to settle those formats before it
// compares or follows payloads. Convert asks about the target when the source is 3DM, and
// RefusalReason returns early for them.
Payload PayloadOf(Format format) {
  switch (format) {
    case Format::STL:
    case Format::OBJ:
    case Format::RP: return Payload::Meshes;
    case Format::Points: return Payload::Points;
    default: return Payload::None;
  }
}

}  // namespace

// Meshes are gathered in `meshes` by one library call per format. A format outside the four cases
// returns false and leaves `error` as it was.
bool ReadMeshes(const std::string& in, Format from, const ConvertSettings& s, ON_ClassArray<ON_Mesh>& meshes,
                std::string& error) {
  const CString file(in.c_str());
  switch (from) {
    case Format::ThreeDM: return Run3dmRead([&] { return Vel3DM::_3DMToMesh(file, meshes); }, error);
    case Format::STL: return Run<VelSTL>([&] { return VelSTL::STLToMesh(file, meshes); }, error);
    case Format::OBJ: return Run<VelOBJ>([&] { return VelOBJ::OBJToMesh(file, meshes); }, error);
    case Format::RP: {
      Password password;
      if (!password.Load(s.passwordFile, error)) return false;
      // Asking needs a terminal on standard input as well as the setting, so a run with piped
      // input is not left waiting for a password.
      const int ask = s.askPassword && isatty(STDIN_FILENO) ? 1 : 0;
      return Run<VelRP>([&] { return VelRP::RPToMesh(file, meshes, password.Value(), ask, nullptr); }, error);
    }
    default: return false;
  }
}

namespace {

// The settings come by value because the options dialog works on s.version, and a choice made
// there must not reach the caller or the next output.
bool WriteMeshes(const ON_ClassArray<ON_Mesh>& meshes, const std::string& out, Format to, ConvertSettings s,
                 std::string& error) {
  const CString file(out.c_str());
  switch (to) {
    case Format::ThreeDM:
      // The comma expression sets the error and yields false in one go. A dialog that is turned
      // down thus ends the conversion before the writer is called.
      if (s.interactive && !Vel3DM::Get3DMExportOptions(s.version, nullptr)) return (error = "Cancelled", false);
      return Run<Vel3DM>([&] { return Vel3DM::MeshTo3DM(meshes, file, s.combine ? 1 : 0, s.version); }, error);
    case Format::STL: {
      int binary = s.binary ? 1 : 0;
      if (s.interactive && !VelSTL::GetSTLExportOptions(binary, nullptr)) return (error = "Cancelled", false);
      return Run<VelSTL>([&] { return VelSTL::MeshToSTL(meshes, file, binary); }, error);
    }
    case Format::OBJ: {
      ON_ClassArray<ON_Mesh> list(meshes);  // the OBJ writer takes a non-constant list
      return Run<VelOBJ>([&] { return VelOBJ::MeshToOBJ(list, file, s.materials ? 1 : 0, s.combine ? 1 : 0); }, error);
    }
    case Format::RP: {
      Password password;
      if (!password.Load(s.passwordFile, error)) return false;
      return Run<VelRP>([&] { return VelRP::MeshToRP(meshes, file, password.Value()); }, error);
    }
    case Format::DXF: return Run<VelDXF>([&] { return VelDXF::MeshToDXF(meshes, file, 0); }, error);
    default: return false;
  }
}

bool ReadPoints(const std::string& in, Format from, const ConvertSettings& s, ON_3dPointArray& points,
                std::string& error) {
  CString file(in.c_str());
  if (from == Format::ThreeDM)
    return Run3dmRead([&] { return Vel3DM::_3DMToPoints(file, points, s.cloud ? 1 : 0); }, error);
  // Interactive reading bypasses s.layout and s.delimiters; only the other call below passes them
  // on.
  if (s.interactive) return Run<VelTXT>([&] { return VelTXT::Read(points, file, nullptr); }, error);
  // The text reader fills a list of its own point type. Only the coordinates in m_point are
  // carried over, so anything else read with a point is dropped here.
  ON_ClassArray<Vel3dPoint> read;
  if (!Run<VelTXT>([&] { return VelTXT::Read(file, s.layout, CString(s.delimiters.c_str()), &read); }, error))
    return false;
  points.Reserve(read.Count());
  for (int i = 0; i < read.Count(); ++i) points.Append(read[i].m_point);
  return true;
}

}  // namespace

bool WritePoints(const ON_3dPointArray& points, const std::string& out, Format to, const ConvertSettings& settings,
                 std::string& error) {
  // A working copy, since the dialog needs a version it can change while the caller's settings are
  // constant.
  ConvertSettings s = settings;
  const CString file(out.c_str());
  switch (to) {
    case Format::ThreeDM:
      if (s.interactive && !Vel3DM::Get3DMExportOptions(s.version, nullptr)) return (error = "Cancelled", false);
      return Run<Vel3DM>([&] { return Vel3DM::PointsTo3DM(points, file, s.version, s.cloud ? 1 : 0); }, error);
    case Format::Points:
      return Run<VelTXT>([&] { return VelTXT::Write(points, file, s.writeDelimiter.c_str()); }, error);
    case Format::DXF: return Run<VelDXF>([&] { return VelDXF::PointsToDXF(points, file); }, error);
    default: return false;
  }
}

namespace {

// Whether `from` is read by the exact route into a model of breps.
bool Exchanged(Format from, const ConvertSettings& s) {
  return from == Format::STEP || (from == Format::IGES && !s.classic);
}

// Whether a model goes into `to` whole: breps, surfaces and extrusions meshed.
bool TakesWholeModel(Format from, Format to, const ConvertSettings& s) {
  // DXF counts as a mesh format here although PayloadOf gives None for it, because a model's breps
  // must be meshed before they go into one.
  const bool meshFormat = to == Format::STL || to == Format::OBJ || to == Format::RP || to == Format::DXF;
  const bool model = (from == Format::ThreeDM && !s.meshesOnly) || Exchanged(from, s);
  // 3DM to STL is true, but false with meshesOnly, which sends it to Convert. STEP to STL is true
  // whatever meshesOnly says. Either source into 3DM is true only with `mesh`; without it a STEP
  // file goes to WriteExchanged and a 3DM file to Rewrite3DM.
  return model && (meshFormat || (to == Format::ThreeDM && s.mesh));
}

// A STEP or IGES file read exactly: its model, and what the reading left out.
// Version 2 files hold no blocks: assemblies written into one are flattened.
bool ReadExchange(const std::string& in, const std::vector<OutputFile>& outputs, const ConvertSettings& settings,
                  ONX_Model& model, VelExchangeReport& report, std::string& error) {
  VelExchangeOptions options;
  options.flatten = settings.flatten;
  // The model is read once for all outputs, so a single 3DM output of version 2 flattens it for
  // the mesh outputs beside it too.
  for (const OutputFile& o : outputs)
    if (o.to == Format::ThreeDM && settings.version < 3) options.flatten = true;
  if (VelExchange::ReadModel(CString(in.c_str()), model, &options, &report)) return true;
  // Two lines of text: what failed, then the reader's own account of the failure.
  error = Text(VelExchange::GetError()) + "\n  " + Text(VelExchange::GetReadFailure());
  return false;
}

// The faces a STEP or IGES file's reading could not convert, in the summary.
void SummarizeExchange(const VelExchangeReport& report, ConversionSummary& summary) {
  summary.LeftOut("face", report.failedFaces, "could not be converted");
  if (report.otherColourFaces > 0)
    summary.Note(std::to_string(report.otherColourFaces) +
                 " faces of other colours than their object's: drawn in the object's colour");
  // The list of failures is capped to keep the summary readable: 25 failures give 20 notes and a
  // last one saying 5 more.
  const size_t shown = std::min<size_t>(report.failures.size(), 20);
  for (size_t i = 0; i < shown; ++i) summary.Note("not converted: " + report.failures[i]);
  if (report.failures.size() > shown)
    summary.Note("and " + std::to_string(report.failures.size() - shown) + " more faces not converted");
}

// The model of a STEP or IGES file written as 3DM.
bool WriteExchanged(ONX_Model& model, const VelExchangeReport& report, const std::string& out, int version,
                    ConversionSummary& summary, std::string& error) {
  std::map<std::string, long long> kinds;
  SummarizeModel(model, {}, "", summary, &kinds);
  // The parts of an assembly are written once each, in its block definitions.
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    // Definition parts are added to the counts that SummarizeModel has already put in `kinds`, so
    // this must run before the totals are handed to the summary.
    const ONX_Model_Object& mo = model.m_object_table[i];
    if (mo.m_object && mo.m_attributes.Mode() == ON::idef_object)
      ++kinds[KindOfClass(mo.m_object->ClassId()->ClassName())];
  }
  for (const auto& [kind, count] : kinds) summary.Wrote(kind, count);
  summary.Wrote("block definition", model.m_idef_table.Count());
  SummarizeExchange(report, summary);
  // This changes the caller's model in place, so a further 3DM output in the same run starts from
  // the polished one.
  model.Polish();
  ON_wString log;
  // The log receives the writer's messages but they are not passed on; a failed write is reported
  // with the fixed text below.
  ON_TextLog text(log);
  if (!model.Write(out.c_str(), version, nullptr, &text)) return (error = "Unable to write to 3DM file", false);
  return true;
}

// A 3DM file written again in another version, every table kept.
bool Rewrite3DM(const std::string& in, const std::string& out, int version, ConversionSummary& summary,
                std::string& error) {
  ONX_Model model;
  if (!ReadModel(in, model, error)) return false;
  std::map<std::string, long long> kinds;
  SummarizeModel(model, {}, "", summary, &kinds);
  for (const auto& [kind, count] : kinds) summary.Wrote(kind, count);
  // Meshes that belong to block definitions are left out of the triangle count, as are objects
  // that are not meshes.
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    if (const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[i].m_object))
      if (model.m_object_table[i].m_attributes.Mode() != ON::idef_object) summary.WroteTriangles(TriangleCount(*mesh));
  model.Polish();  // ids and indices older versions leave unset, as writing requires
  ON_wString report;
  ON_TextLog log(report);
  if (!model.Write(out.c_str(), version, nullptr, &log)) return (error = "Unable to write to 3DM file", false);
  return true;
}

// The entries of an IGES file's directory, from its terminate line ("D    120"
// counts two lines an entry); 0 when it cannot be told.
long long IgesEntries(const std::string& file) {
  // IGES lines have fixed columns, with the section letter in column 73, which is index 72.
  // Shorter lines are skipped, and the last line marked T is kept.
  std::ifstream in(file, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line))
    if (line.size() >= 73 && line[72] == 'T') last = line;
  // The count is the seven characters after the D, so eight must be there from the D on. "D
  // 120" gives 120 lines and 60 entries. A file without a terminate line leaves `last` empty and
  // ends here with 0.
  const size_t d = last.find('D');
  if (d == std::string::npos || d + 8 > last.size()) return 0;
  return std::atoll(last.substr(d + 1, 7).c_str()) / 2;
}

// What a written 3DM file holds, by kind.
void CountWritten(const std::string& file, ConversionSummary& summary) {
  // The classic IGES reader writes the 3DM file itself and hands back no model, so the counts come
  // from reading the output again. If that fails, no counts are added and the conversion still
  // goes on.
  std::string error;
  std::map<std::string, long long> kinds;
  ConversionSummary ignored;
  if (SummarizeModel(file, {}, "", ignored, error, &kinds))
    for (const auto& [kind, count] : kinds) summary.Wrote(kind, count);
}

// Any conversion but that of a whole model.
bool Convert(const std::string& in, Format from, const std::string& out, Format to, const ConvertSettings& settings,
             ConversionSummary& summary, std::string& error) {
  // IGES gets here only with `classic` set; otherwise Exchanged has claimed it and ConvertFile
  // never calls this function for it.
  if (from == Format::IGES) {
    if (to != Format::ThreeDM) return (error = "--classic converts IGES files to 3dm only", false);
    VelIGES reader;
    summary.InputHeld(IgesEntries(in));
    if (!Run<VelIGES>([&] { return reader.IGESTo3DM(CString(in.c_str()), CString(out.c_str()), settings.version); },
                      error)) {
      // The error text, and on the next line where and why the reading stopped.
      if (!VelIGES::GetReadFailure().IsEmpty()) error += "\n  " + Text(VelIGES::GetReadFailure());
      return false;
    }
    CountWritten(out, summary);
    return true;
  }
  // Reached when no meshing is wanted: TakesWholeModel has already taken 3DM to 3DM with `mesh`,
  // unless meshesOnly is set.
  if (from == Format::ThreeDM && to == Format::ThreeDM) return Rewrite3DM(in, out, settings.version, summary, error);
  if (from == Format::ThreeDM && to == Format::DXF) {
    const std::vector<std::string> kept = {"point", "point cloud", "curve", "mesh"};
    std::map<std::string, long long> kinds;
    if (!SummarizeModel(in, kept, "--meshes-only writes points, curves and meshes", summary, error, &kinds))
      return false;
    // Indexing the map yields 0 for a kind the file lacks, so all four kinds are reported.
    for (const std::string& kind : kept) summary.Wrote(kind, kinds[kind]);
    return Run<VelDXF>([&] { return VelDXF::_3DMToDXF(CString(in.c_str()), CString(out.c_str()), 0); }, error);
  }

  // A 3DM file can hold both meshes and points, so the target decides what is taken from it. Other
  // sources decide for themselves: STL to DXF carries meshes, and point text to 3DM carries
  // points.
  const Payload carried = from == Format::ThreeDM ? PayloadOf(to) : PayloadOf(from);
  if (carried == Payload::Points) {
    ON_3dPointArray points;
    if (from == Format::ThreeDM &&
        !SummarizeModel(in, {"point", "point cloud"}, Upper(FormatName(to)) + " holds points only", summary, error))
      return false;
    if (!ReadPoints(in, from, settings, points, error)) return false;
    // For a 3DM source SummarizeModel has already been through the input, so only other sources
    // have their size recorded here.
    if (from != Format::ThreeDM) summary.InputHeld(points.Count());
    summary.Wrote("point", points.Count());
    return WritePoints(points, out, to, settings, error);
  }
  ON_ClassArray<ON_Mesh> meshes;
  if (from == Format::ThreeDM && !SummarizeModel(in, {"mesh"}, "--meshes-only takes mesh objects only", summary, error))
    return false;
  if (!ReadMeshes(in, from, settings, meshes, error)) return false;
  if (from != Format::ThreeDM) summary.InputHeld(meshes.Count());
  // The counts are entered before the write, so they hold only if WriteMeshes then succeeds.
  summary.Wrote("mesh", meshes.Count());
  for (int i = 0; i < meshes.Count(); ++i) summary.WroteTriangles(TriangleCount(meshes[i]));
  return WriteMeshes(meshes, out, to, settings, error);
}

}  // namespace

// The order of the tests matters: each relies on the earlier ones having returned, and the first
// that applies chooses the wording.
std::string RefusalReason(Format from, Format to) {
  const std::string pair = std::string(FormatName(from)) + " to " + FormatName(to);
  if (from == Format::Unknown || to == Format::Unknown) return "unknown format";
  if (to == Format::IGES) return "cannot convert " + pair + ": IGES files are read, not written";
  if (from == Format::DXF) return "cannot convert " + pair + ": DXF files are written, not read";
  if ((from == Format::IGES || from == Format::STEP) && to == Format::Points)
    return "cannot convert " + pair + ": " + FormatName(from) + " files convert to 3dm and mesh formats";
  if (to == Format::STEP) return "cannot convert " + pair + ": STEP files are read, not written";
  if (from == Format::IGES || from == Format::STEP) return "";
  if (from == Format::ThreeDM) return "";
  const Payload a = PayloadOf(from);
  const Payload b = PayloadOf(to);
  // Only STL, OBJ, RP and point text are left as sources, so `a` is never None, and neither is `b`
  // once 3DM and DXF targets pass. OBJ to STL matches and is allowed; "stl to txt" is refused
  // because one holds meshes and the other points.
  if (to == Format::ThreeDM || to == Format::DXF || a == b) return "";
  return "cannot convert " + pair + ": " + FormatName(from) + " holds " + (a == Payload::Meshes ? "meshes" : "points") +
         " and " + FormatName(to) + " holds " + (b == Payload::Meshes ? "meshes" : "points");
}

// `summary` is assigned only on success; after a failure it keeps what the caller had in it.
bool ConvertFile(const std::string& in, Format from, const std::string& out, Format to, const ConvertSettings& settings,
                 ConversionSummary& summary, std::string& error) {
  std::vector<ConversionSummary> summaries;
  if (!ConvertFile(in, from, {{out, to}}, settings, summaries, error)) return false;
  summary = std::move(summaries[0]);
  return true;
}

namespace {

// An output's error, led by the output's name when there are several.
std::string Naming(const OutputFile& output, size_t outputs, const std::string& error) {
  return outputs > 1 ? std::filesystem::path(output.path).filename().string() + ": " + error : error;
}

}  // namespace

bool ConvertFile(const std::string& in, Format from, const std::vector<OutputFile>& outputs,
                 const ConvertSettings& settings, std::vector<ConversionSummary>& summaries, std::string& error) {
  summaries.assign(outputs.size(), ConversionSummary());
  // Every pair is checked before anything is read or written, so one unsupported output stops the
  // run with no file produced.
  for (const OutputFile& o : outputs)
    if (std::string reason = RefusalReason(from, o.to); !reason.empty()) return (error = reason, false);
  // A STEP or IGES file is read once into a model of breps.
  ONX_Model exchanged;
  VelExchangeReport report;
  const bool exchange = Exchanged(from, settings);
  if (exchange && !ReadExchange(in, outputs, settings, exchanged, report, error)) return false;
  // The outputs a model goes into whole share one reading and meshing.
  std::vector<OutputFile> whole;
  // The order of `outputs` is kept in `whole`, which the loop below relies on to match summaries
  // to outputs.
  for (const OutputFile& o : outputs)
    if (TakesWholeModel(from, o.to, settings)) whole.push_back(o);
  std::vector<ConversionSummary> wholeSummaries;
  if (!whole.empty() && !(exchange ? ConvertWholeModel(exchanged, whole, settings, wholeSummaries, error)
                                   : ConvertWholeModel(in, whole, settings, wholeSummaries, error)))
    return false;
  // `w` moves on only at outputs converted whole. For STEP into STL, 3DM and OBJ without `mesh`,
  // `whole` holds STL and OBJ: STL takes summary 0, 3DM is written from the shared model, and OBJ
  // takes summary 1.
  for (size_t i = 0, w = 0; i < outputs.size(); ++i) {
    const OutputFile& o = outputs[i];
    if (TakesWholeModel(from, o.to, settings)) {
      summaries[i] = std::move(wholeSummaries[w++]);
      // Faces lost in the one reading are missing from each output made from it, so each summary
      // repeats them.
      if (exchange) SummarizeExchange(report, summaries[i]);
    } else if (exchange) {
      if (!WriteExchanged(exchanged, report, o.path, settings.version, summaries[i], error))
        return (error = Naming(o, outputs.size(), error), false);
    } else if (!Convert(in, from, o.path, o.to, settings, summaries[i], error))
      return (error = Naming(o, outputs.size(), error), false);
    // The check follows the write, so the file may already exist when an empty result is turned
    // into a failure.
    if (summaries[i].EmptyResult() && !settings.allowEmpty)
      return (error = Naming(o, outputs.size(), summaries[i].EmptyResultText()), false);
  }
  return true;
}

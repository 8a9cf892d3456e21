/*
 * Turns a 3DM model into mesh files and records what each file holds. ConvertWholeModel meshes the
 * model once, then hands the shared ModelMeshes to WriteOutput for each output in turn.
 * WriteOutput counts the model's objects with Summarize, lets WholeModelWriter write the whole
 * file, adds the curve counts known only after writing, and then writes the files per object or
 * layer that Split lays out. Object indices mean the same in the model's object table and in the
 * meshing report, while mesh indices reach their object through the report's objectIndex.
 * SummarizeModel counts a model's objects without meshing it.
 */
#include "WholeModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "LibraryCalls.h"
#include "VelModelWriters.h"

namespace {

namespace fs = std::filesystem;

// Kinds the DXF writer takes beside meshes.
bool DxfTakes(const ON_Object* object) {
  return ON_Point::Cast(object) || ON_PointCloud::Cast(object) || ON_Curve::Cast(object);
}

// The display meshes of one model with where each came from.
struct ModelMeshes {
  // Mesh i belongs to object report.objectIndex[i]; several meshes may share one object, so the
  // two kinds of index must not be mixed.
  ON_ClassArray<ON_Mesh> meshes;
  VelDisplayMeshReport report;

  // The name an object's meshes carry: its own, else its kind and number.
  std::string ObjectName(int index) const {
    // `index` counts objects, not meshes. An unnamed block instance at index 12 becomes
    // "block-instance-12", the spaces of the kind turned to hyphens.
    const VelDisplayObject& o = report.objects[index];
    if (!o.name.empty()) return o.name;
    std::string kind = KindOfClass(o.className);
    std::replace(kind.begin(), kind.end(), ' ', '-');
    return kind + "-" + std::to_string(index);
  }
  std::string LayerName(int index) const {
    const int li = report.objects[index].layerIndex;
    return li >= 0 && li < static_cast<int>(report.layers.size()) ? report.layers[li] : std::string("no layer");
  }
};

// One file's worth of meshes (indices into ModelMeshes::meshes).
using MeshSet = std::vector<int>;

// Curves of a DXF file: written, or of shapes DXF writing does not take.
struct CurveCounts {
  int written = 0, leftOut = 0;
};

class WholeModelWriter {
 public:
  // The model, meshes and settings are kept by reference, so they must outlive the writer.
  WholeModelWriter(const ONX_Model& model, const ModelMeshes& m, Format to, const ConvertSettings& s)
      : model_(model), m_(m), to_(to), s_(s) {}

  // Writes the meshes of `set` (and, into DXF, the points and curves of
  // `dxfObjects`, counting the curves in `curves`) to `file`.
  bool Write(const std::string& file, const MeshSet& set, const std::vector<int>& dxfObjects, CurveCounts& curves,
             std::string& error) const;

 private:
  // The meshes of the set as a list: the model's own for the whole file, else
  // copies in `part`.
  const ON_ClassArray<ON_Mesh>& List(const MeshSet& set, ON_ClassArray<ON_Mesh>& part) const {
    // Equal sizes stand for the whole model because the sets are built from distinct mesh indices;
    // a set with repeats would break this test. The shortcut saves copying the meshes.
    if (static_cast<int>(set.size()) == m_.meshes.Count()) return m_.meshes;
    part.Reserve(static_cast<int>(set.size()));
    for (int i : set) part.Append(m_.meshes[i]);
    return part;
  }
  bool Write3dm(const std::string& file, const MeshSet& set, std::string& error) const;
  bool WriteDxf(const std::string& file, const MeshSet& set, const std::vector<int>& objects, CurveCounts& curves,
                std::string& error) const;

  const ONX_Model& model_;
  const ModelMeshes& m_;
  Format to_;
  const ConvertSettings& s_;
};

bool WholeModelWriter::Write(const std::string& file, const MeshSet& set, const std::vector<int>& dxfObjects,
                             CurveCounts& curves, std::string& error) const {
  const CString name(file.c_str());
  switch (to_) {
    case Format::STL: {
      ON_ClassArray<ON_Mesh> part;
      const ON_ClassArray<ON_Mesh>& list = List(set, part);
      return Run<VelSTL>([&] { return VelSTL::MeshToSTL(list, name, s_.binary ? 1 : 0); }, error);
    }
    case Format::RP: {
      ON_ClassArray<ON_Mesh> part;
      const ON_ClassArray<ON_Mesh>& list = List(set, part);
      Password password;
      // The password is loaded for each file written and wiped when this case ends; with no
      // password file given, Load succeeds and leaves it empty.
      if (!password.Load(s_.passwordFile, error)) return false;
      return Run<VelRP>([&] { return VelRP::MeshToRP(list, name, password.Value()); }, error);
    }
    case Format::OBJ: {
      std::vector<VelNamedMesh> named;
      for (int i : set) {
        const int top = m_.report.objectIndex[i];
        // The entry points into the shared mesh array instead of copying the mesh, so that array
        // must not change before the write below.
        named.push_back({&m_.meshes[i], m_.ObjectName(top), m_.report.objects[top].color});
      }
      return VelWriteOBJModel(named, file.c_str(), true, &error);
    }
    case Format::ThreeDM: return Write3dm(file, set, error);
    case Format::DXF: return WriteDxf(file, set, dxfObjects, curves, error);
    default: return (error = "cannot write meshes as " + Upper(FormatName(to_)), false);
  }
}

bool WholeModelWriter::Write3dm(const std::string& file, const MeshSet& set, std::string& error) const {
  // The 3DM calls form a session: WriteStart, then layers and objects, then WriteEnd with the file
  // name. A session that has begun is ended on the failing path too.
  if (!Run<Vel3DM>([] { return Vel3DM::WriteStart(); }, error)) return false;
  // The source's layers, by their full names, in their colours.
  std::map<int, int> layerOf;
  int ok = 1;
  for (int i : set) {
    const int top = m_.report.objectIndex[i];
    const VelDisplayObject& o = m_.report.objects[top];
    ON_3dmObjectAttributes a;
    a.m_name = ON_wString(m_.ObjectName(top).c_str());
    if (o.layerIndex >= 0) {
      // Maps a source layer index to the index WriteLayer gave it in the new file. A layer is
      // written when its first mesh comes up, so layers without meshes are not written here and
      // later meshes reuse the number.
      auto it = layerOf.find(o.layerIndex);
      if (it == layerOf.end()) {
        const ON_Color c = model_.m_layer_table[o.layerIndex].Color();
        int index = 0;
        Vel3DM::WriteLayer(CString(m_.report.layers[o.layerIndex].c_str()), static_cast<unsigned long>(c), index);
        it = layerOf.emplace(o.layerIndex, index).first;
      }
      a.m_layer_index = it->second;
    }
    a.SetColorSource(ON::color_from_object);
    a.m_color = o.color;
    if (!(ok = Vel3DM::WriteObject(&m_.meshes[i], &a))) break;
  }
  const int version = s_.version;
  if (!ok) {
    // The text is fetched before WriteEnd, so closing the session cannot replace the reason being
    // reported.
    error = Text(Vel3DM::GetError());
    Vel3DM::WriteEnd(CString(), version, nullptr);  // closes the session
    return false;
  }
  return Run<Vel3DM>([&] { return Vel3DM::WriteEnd(CString(file.c_str()), version, nullptr); }, error);
}

bool WholeModelWriter::WriteDxf(const std::string& file, const MeshSet& set, const std::vector<int>& objects,
                                CurveCounts& curves, std::string& error) const {
  std::FILE* fp = std::fopen(file.c_str(), "w");
  if (!fp) return (error = "Unable to write to DXF file", false);
  VelDXF::WriteStart(fp);
  auto colour = [](ON_Color c) { return static_cast<unsigned long>(VelDXFNearestColor(c)); };
  for (int index : objects) {
    const ON_Object* object = model_.m_object_table[index].m_object;
    const unsigned long c = colour(m_.report.objects[index].color);
    if (const ON_Point* p = ON_Point::Cast(object)) {
      VelDXF::WritePoint(fp, p->point, "0", c);
    } else if (const ON_PointCloud* cloud = ON_PointCloud::Cast(object)) {
      for (int k = 0; k < cloud->m_P.Count(); ++k) VelDXF::WritePoint(fp, cloud->m_P[k], "0", c);
    } else if (const ON_Curve* curve = ON_Curve::Cast(object)) {
      // The writer takes lines, arcs, circles and polylines; it writes nothing
      // for other shapes, which are counted as left out.
      const long before = std::ftell(fp);
      ON_NurbsCurve nurbs;
      // A curve without a NURBS form writes nothing, so the file position stays at `before` and it
      // is counted as left out, like a shape the writer passes over.
      if (curve->GetNurbForm(nurbs)) VelDXF::WriteNurbsCurve(fp, nurbs, "0", c);
      ++(std::ftell(fp) != before ? curves.written : curves.leftOut);
    }
  }
  for (int i : set) VelDXF::WriteMesh(fp, m_.meshes[i], "0", colour(m_.report.objects[m_.report.objectIndex[i]].color));
  const bool ok = !std::ferror(fp);
  VelDXF::WriteEnd(fp);
  if (!ok) error = "Unable to write to DXF file";
  return ok;
}

// The extra files of --per-object or --per-layer: a name each and its meshes,
// in order of first appearance.
std::vector<std::pair<std::string, MeshSet>> Split(const ModelMeshes& m, bool byLayer) {
  std::vector<std::pair<std::string, MeshSet>> parts;
  std::map<std::string, size_t> at;
  for (int i = 0; i < m.meshes.Count(); ++i) {
    const int top = m.report.objectIndex[i];
    // Keyed by index and not by name, so two layers or objects that share a name still get a part
    // each; WriteOutput then makes their file names differ. Meshes whose layer index is -1 gather
    // under "layer -1", named "no layer".
    const std::string key = byLayer ? "layer " + std::to_string(m.report.objects[top].layerIndex)
                                    : "object " + std::to_string(top);
    auto it = at.find(key);
    if (it == at.end()) {
      it = at.emplace(key, parts.size()).first;
      parts.push_back({byLayer ? m.LayerName(top) : m.ObjectName(top), {}});
    }
    parts[it->second].second.push_back(i);
  }
  return parts;
}

// Points, point clouds and curves a DXF file takes, of the objects shown.
std::vector<int> DxfObjects(const ONX_Model& model, const VelDisplayMeshReport& report) {
  // Only objects with the fate NoSurface qualify, which keeps hidden ones and block members out
  // even when they are points or curves.
  std::vector<int> objects;
  for (int i = 0; i < static_cast<int>(report.objects.size()); ++i)
    if (report.objects[i].fate == VelDisplayObject::Fate::NoSurface && DxfTakes(model.m_object_table[i].m_object))
      objects.push_back(i);
  return objects;
}

// Runs before anything is written, so it counts only what the meshing report settles. DXF curves
// are in neither tally yet: whether the writer takes a curve's shape shows only while writing, and
// WriteOutput adds them afterwards.
void Summarize(const ONX_Model& model, const ModelMeshes& m, Format to, ConversionSummary& summary) {
  const std::string format = Upper(FormatName(to));
  const std::string surfacesOnly =
      to == Format::ThreeDM ? "only surfaces are meshed" : format + " holds surfaces only";
  long long triangles = 0;
  for (int i = 0; i < m.meshes.Count(); ++i) triangles += TriangleCount(m.meshes[i]);
  summary.Wrote("mesh", m.meshes.Count());
  summary.WroteTriangles(triangles);
  long long held = 0;
  for (int i = 0; i < static_cast<int>(m.report.objects.size()); ++i) {
    const VelDisplayObject& o = m.report.objects[i];
    const std::string kind = KindOfClass(o.className);
    using Fate = VelDisplayObject::Fate;
    // Empty objects and block members do not count as held, so on their own they never make a
    // result count as empty.
    if (o.fate != Fate::Empty && o.fate != Fate::BlockMember) ++held;
    switch (o.fate) {
      case Fate::NoSurface:
        // For DXF the order of the tests matters: DxfTakes accepts curves as well, so curves have
        // to be sorted out first or they would be counted here and again after writing.
        if (to != Format::DXF)
          summary.LeftOut(kind, 1, surfacesOnly);
        else if (ON_Curve::Cast(model.m_object_table[i].m_object))
          break;  // counted as they are written
        else if (DxfTakes(model.m_object_table[i].m_object))
          summary.Wrote(kind, 1);
        else
          summary.LeftOut(kind, 1, "DXF takes points, curves and surfaces");
        break;
      case Fate::Hidden: summary.LeftOut(kind, 1, "hidden"); break;
      case Fate::NotMeshed: summary.LeftOut(kind, 1, "could not be meshed"); break;
      default: break;
    }
  }
  if (m.report.notRead > 0) summary.LeftOut("object", m.report.notRead, "of classes this reader does not read");
  summary.InputHeld(held + m.report.notRead);
  const VelDisplayMeshReport& r = m.report;
  char meshed[200];
  std::snprintf(meshed, sizeof meshed, "objects meshed: %d (%d by their stored meshes, %d tessellated, %d mesh objects), tolerance %g",
                r.storedMeshes + r.tessellated + r.meshObjects, r.storedMeshes, r.tessellated, r.meshObjects, r.tolerance);
  summary.Note(meshed);
  for (const std::string& line : r.unmeshed) summary.Note("not meshed: " + line);
}

// Writes one output of the meshed model, and its files per object or layer.
bool WriteOutput(const ONX_Model& model, const ModelMeshes& m, const std::string& out, Format to,
                 const ConvertSettings& s, ConversionSummary& summary, std::string& error) {
  Summarize(model, m, to, summary);
  // An output that holds nothing of the model is refused by the caller once
  // written, when the summary is complete.
  const WholeModelWriter writer(model, m, to, s);
  const std::vector<int> dxfObjects = to == Format::DXF ? DxfObjects(model, m.report) : std::vector<int>();
  MeshSet all(m.meshes.Count());
  for (int i = 0; i < m.meshes.Count(); ++i) all[i] = i;
  CurveCounts curves;
  if (!writer.Write(out, all, dxfObjects, curves, error)) return false;
  summary.Wrote("curve", curves.written);
  summary.LeftOut("curve", curves.leftOut, "DXF takes lines, arcs, circles and polylines");
  // This test has to follow the curve counts: a DXF file holding only curves would look empty
  // before them. True is returned since the write itself worked.
  if (summary.EmptyResult()) return true;  // no files beside a file of nothing

  // One more file per object or layer beside the whole one, each name once.
  for (const bool byLayer : {false, true}) {
    if (!(byLayer ? s.perLayer : s.perObject)) continue;
    const fs::path whole(out);
    std::set<std::string> taken;
    int files = 0;
    for (const auto& [name, set] : Split(m, byLayer)) {
      std::string base = whole.stem().string() + "-" + SafeFileName(name), unique = base;
      auto folded = [](std::string t) {  // names that differ in case only are one name elsewhere
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
      };
      // Two objects "Bolt" and "bolt" written beside part.stl give part-Bolt.stl and
      // part-bolt-2.stl: the second folds to a name already taken, so k starts at 2 and rises
      // until insert accepts one.
      for (int k = 2; !taken.insert(folded(unique)).second; ++k) unique = base + "-" + std::to_string(k);
      const fs::path file = whole.parent_path() / (unique + whole.extension().string());
      CurveCounts none;
      // These files carry meshes only: the object list is empty, so points and curves stay in the
      // whole DXF file and `none` remains at zero.
      if (!writer.Write(file.string(), set, {}, none, error)) return false;
      ++files;
    }
    summary.Note(std::to_string(files) + (byLayer ? " files by layer" : " files by object") + " beside " +
                 whole.filename().string());
  }
  return true;
}

}  // namespace

bool ReadModel(const std::string& in, ONX_Model& model, std::string& error) {
  Vel3DM::SetError("");
  if (Vel3DM::ReadModelFile(in.c_str(), model)) return true;
  error = "Unable to read 3DM file\n  " + Text(Vel3DM::GetReadFailure());
  return false;
}

std::string Upper(const char* name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Replaces first and trims afterwards: "../A:B" turns into ".._A_B" and then "_A_B". A name with
// nothing left, such as "...", becomes "unnamed", so the result is never empty.
std::string SafeFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool refused = c < 0x20 || c == 0x7f || std::string("/\\:*?\"<>|").find(static_cast<char>(c)) !=
                                                      std::string::npos;
    out += refused ? '_' : static_cast<char>(c);
  }
  while (!out.empty() && (out[0] == '.' || out[0] == ' ' || out[0] == '-')) out.erase(0, 1);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (out.size() > 100) {
    // out[cut] is the first byte to be dropped. If it continues a character, the cut moves back to
    // that character's lead byte: a two-byte character at bytes 99 and 100 leaves 99 bytes.
    size_t cut = 100;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    out.resize(cut);
  }
  return out.empty() ? std::string("unnamed") : out;
}

bool ConvertWholeModel(const std::string& in, const std::vector<OutputFile>& outputs, const ConvertSettings& s,
                       std::vector<ConversionSummary>& summaries, std::string& error) {
  ONX_Model model;
  if (!ReadModel(in, model, error)) return false;
  return ConvertWholeModel(model, outputs, s, summaries, error);
}

bool ConvertWholeModel(const ONX_Model& model, const std::vector<OutputFile>& outputs, const ConvertSettings& s,
                       std::vector<ConversionSummary>& summaries, std::string& error) {
  summaries.assign(outputs.size(), ConversionSummary());
  VelDisplayMeshOptions options;
  options.tolerance = s.tolerance;
  options.angle = s.angleDegrees * M_PI / 180.0;
  options.threads = s.threads;
  // The progress hook is a plain function pointer with a void context, so the lambda captures
  // nothing and gets the std::function through the context. The const_cast only fits the pointer's
  // type; the callback casts back to const. An empty function leaves the hook unset.
  if (s.meshingProgress) {
    options.progress = [](void* context, int done, int total) {
      (*static_cast<const std::function<void(int, int)>*>(context))(done, total);
    };
    options.progressContext = const_cast<std::function<void(int, int)>*>(&s.meshingProgress);
  }
  ModelMeshes m;
  // Meshing happens here once for all outputs, which therefore share the tolerance, the report and
  // the mesh indices.
  Vel3DM::ModelToDisplayMeshes(model, m.meshes, options, &m.report);
  // The first failure stops the loop; outputs before it are already written, and later summaries
  // stay empty.
  for (size_t i = 0; i < outputs.size(); ++i)
    if (!WriteOutput(model, m, outputs[i].path, outputs[i].to, s, summaries[i], error)) {
      if (outputs.size() > 1) error = fs::path(outputs[i].path).filename().string() + ": " + error;
      return false;
    }
  return true;
}

void SummarizeModel(const ONX_Model& model, const std::vector<std::string>& kept, const std::string& why,
                    ConversionSummary& summary, std::map<std::string, long long>* counts) {
  long long held = model.m_skipped_object_count;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    // Entries without geometry and members of block definitions are passed over; an instance
    // counts once, as a block instance.
    if (!mo.m_object || mo.m_attributes.Mode() == ON::idef_object) continue;
    ++held;
    const std::string kind = KindOfClass(mo.m_object->ClassId()->ClassName());
    if (counts) ++(*counts)[kind];
    // An empty `why` turns off the left-out list, but the objects still count as held.
    if (!why.empty() && std::find(kept.begin(), kept.end(), kind) == kept.end()) summary.LeftOut(kind, 1, why);
  }
  if (model.m_skipped_object_count > 0)
    summary.LeftOut("object", model.m_skipped_object_count, "of classes this reader does not read");
  summary.InputHeld(held);
}

bool SummarizeModel(const std::string& in, const std::vector<std::string>& kept, const std::string& why,
                    ConversionSummary& summary, std::string& error, std::map<std::string, long long>* counts) {
  ONX_Model model;
  if (!ReadModel(in, model, error)) return false;
  SummarizeModel(model, kept, why, summary, counts);
  return true;
}

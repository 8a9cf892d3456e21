// The whole model as meshes: mesh objects as they are, surfaces, breps and
// extrusions by their stored render meshes or tessellated by Open CASCADE.
#include "Vel3DM.h"

#include "OcctMesher.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Chordal tolerance relative to the visible geometry: fine enough that curved
// faces look smooth in a viewer, coarse enough that large models stay small.
constexpr double kRelativeTolerance = 1e-3;
// A caller's tolerance is not taken below this share of the model's size, so
// that the triangle count (and the time) stays bounded.
constexpr double kSmallestRelativeTolerance = 1e-6;

// Per layer, whether it and every layer above it are on; worked out once per
// model rather than per object.
std::vector<bool> ShownLayers(const ONX_Model& model) {
  const int count = model.m_layer_table.Count();
  std::map<ON_UUID, int> byId;
  for (int i = 0; i < count; ++i) byId.emplace(model.m_layer_table[i].m_layer_id, i);
  std::vector<bool> shown(count, false);
  for (int i = 0; i < count; ++i) {
    bool on = true;
    // A chain of parents longer than the table is a loop: the walk ends there.
    for (int li = i, steps = 0; on && li >= 0 && steps <= count; ++steps) {
      const ON_Layer& layer = model.m_layer_table[li];
      on = layer.IsVisible();
      const auto parent = ON_UuidIsNil(layer.m_parent_layer_id) ? byId.end() : byId.find(layer.m_parent_layer_id);
      li = parent == byId.end() ? -1 : parent->second;
    }
    shown[i] = on;
  }
  return shown;
}

// Whether an object is drawn: on, on a shown layer (or none), and (unless it
// is drawn as a member of a block) not hidden or a block's member.
bool Visible(const std::vector<bool>& shownLayers, const ON_3dmObjectAttributes& a, bool member) {
  const ON::object_mode mode = a.Mode();
  if (!a.IsVisible() || mode == ON::hidden_object || (!member && mode == ON::idef_object)) return false;
  const int li = a.m_layer_index;
  return li < 0 || li >= static_cast<int>(shownLayers.size()) || shownLayers[li];
}

// The colour the object is drawn in: its own, its layer's, its material's, or
// (members of a block set so) the colour of the instance drawing them.
ON_Color DisplayColor(const ONX_Model& model, const ON_3dmObjectAttributes& a, const ON_Color* parent) {
  const int li = a.m_layer_index;
  const ON_Layer* layer = li >= 0 && li < model.m_layer_table.Count() ? &model.m_layer_table[li] : nullptr;
  const ON_Color layerColor = layer ? layer->Color() : ON_Color(0, 0, 0);
  switch (a.ColorSource()) {
    case ON::color_from_object: return a.m_color;
    case ON::color_from_material: {
      const int mi = a.MaterialSource() == ON::material_from_object ? a.m_material_index
                     : layer                                        ? layer->m_material_index
                                                                    : -1;
      if (mi >= 0 && mi < model.m_material_table.Count()) return model.m_material_table[mi].Diffuse();
      return layerColor;
    }
    case ON::color_from_parent: return parent ? *parent : layerColor;
    default: return layerColor;
  }
}

std::string Describe(const ONX_Model& model, int index) {
  const ONX_Model_Object& mo = model.m_object_table[index];
  std::string s = mo.m_object ? mo.m_object->ClassId()->ClassName() : "object";
  s += " object " + std::to_string(index);
  if (!mo.m_attributes.m_name.IsEmpty()) {
    const ON_String utf8(mo.m_attributes.m_name);
    s += " \"" + std::string(static_cast<const char*>(utf8)) + "\"";
  }
  return s;
}

// Render meshes stored with every face, merged; null when a face has none.
std::unique_ptr<ON_Mesh> StoredMesh(const ON_Brep& brep) {
  ON_SimpleArray<const ON_Mesh*> faces;
  if (brep.FaceCount() == 0 || brep.GetMesh(ON::render_mesh, faces) != brep.FaceCount()) return nullptr;
  auto merged = std::make_unique<ON_Mesh>();
  for (int i = 0; i < faces.Count(); ++i) {
    if (!faces[i]) return nullptr;
    merged->Append(*faces[i]);
  }
  if (merged->FaceCount() == 0) return nullptr;
  return merged;
}

void Paint(ON_Mesh& mesh, ON_Color color) {
  mesh.m_C.SetCount(0);
  mesh.m_C.Reserve(mesh.VertexCount());
  for (int i = 0; i < mesh.VertexCount(); ++i) mesh.m_C.Append(color);
}

// Geometry that is shown as a surface: what the box and the tolerance depend on.
bool Shown(const ON_Object* object) {
  if (!object) return false;
  if (ON_Mesh::Cast(object) || ON_Brep::Cast(object)) return true;
  const ON_Geometry* g = ON_Geometry::Cast(object);
  return g && g->HasBrepForm();
}

// Faces of one brep meeting along a smooth edge share its vertices; a crease
// keeps a vertex per side. One degree covers the normals two surfaces give at
// the same point of a tangent edge.
constexpr double kWeldAngle = ON_PI / 180.0;

// Six times the volume the mesh's triangles enclose: positive when they face outwards.
double EnclosedVolume(const ON_Mesh& mesh) {
  double six = 0.0;
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    const ON_3dVector a(mesh.Vertex(f.vi[0])), b(mesh.Vertex(f.vi[1])), c(mesh.Vertex(f.vi[2]));
    six += ON_DotProduct(a, ON_CrossProduct(b, c));
    if (f.IsQuad()) six += ON_DotProduct(a, ON_CrossProduct(c, ON_3dVector(mesh.Vertex(f.vi[3]))));
  }
  return six;
}

// Whether an edge of the mesh (its vertices joined by place) has one face only.
bool HasOpenEdges(const ON_Mesh& mesh) {
  const ON_MeshTopology& top = mesh.Topology();
  for (int i = 0; i < top.m_tope.Count(); ++i)
    if (top.m_tope[i].m_topf_count == 1) return true;
  return false;
}

// What meshing one object gave: its mesh in its own coordinates, uncoloured,
// and the lines it adds to the report.
struct Made {
  enum class Source { None, MeshObject, Stored, Tessellated };
  std::unique_ptr<ON_Mesh> mesh;
  Source source = Source::None;
  std::vector<std::string> notes;
};

// The object's brep (its own or its brep form) by its stored render meshes or
// tessellated; no mesh, with a note, when it cannot be shown.
Made BrepMesh(const ON_Object* object, bool useStored, const velocct::MeshSettings& settings,
              const std::string& what) {
  Made made;
  const ON_Brep* brep = ON_Brep::Cast(object);
  std::unique_ptr<ON_Brep> form;
  if (!brep) {
    form.reset(ON_Geometry::Cast(object)->BrepForm());
    brep = form.get();
  }
  if (!brep) {
    made.notes.push_back(what + ": no brep form");
    return made;
  }
  const bool solid = brep->IsSolid();
  if (useStored) made.mesh = StoredMesh(*brep);
  if (made.mesh && solid) {
    // A solid's mesh must be closed: stored meshes that leave gaps between
    // its faces (as files from older versions often hold) are not used.
    VelWeldMeshVertices(*made.mesh, kWeldAngle);
    if (HasOpenEdges(*made.mesh)) made.mesh.reset();
  }
  if (made.mesh) {
    made.source = Made::Source::Stored;
  } else {
    auto mesh = std::make_unique<ON_Mesh>();
    std::string why;
    int failed = 0;
    const int faces = velocct::MeshBrep(*brep, settings, *mesh, &why, &failed);
    if (faces == 0) {
      made.notes.push_back(what + ": " + why);
      return made;
    }
    if (failed > 0)
      made.notes.push_back(what + ": shown in part, " + std::to_string(failed) + " of " +
                           std::to_string(failed + faces) + " faces could not be meshed");
    made.mesh = std::move(mesh);
    made.source = Made::Source::Tessellated;
  }
  VelWeldMeshVertices(*made.mesh, kWeldAngle);
  // A solid whose faces all point inwards (turned inside out, as some programs
  // write them) is shown the right way out: slicers refuse inward-facing
  // solids and viewers shade them dark.
  if (solid && EnclosedVolume(*made.mesh) < 0.0) made.mesh->Flip();
  return made;
}

// The object's mesh, uncoloured, in its own coordinates. Reads the model only:
// objects are meshed on several threads at once.
Made MakeMesh(const ONX_Model& model, int index, bool useStored, const velocct::MeshSettings& settings) {
  const ON_Object* object = model.m_object_table[index].m_object;
  Made made;
  if (const ON_Mesh* m = ON_Mesh::Cast(object)) {
    made.mesh = std::make_unique<ON_Mesh>(*m);
    made.source = Made::Source::MeshObject;
    return made;
  }
  if (!Shown(object)) return made;
  const ON_Extrusion* extrusion = ON_Extrusion::Cast(object);
  const ON_Mesh* storedExtrusion = extrusion ? extrusion->Mesh(ON::render_mesh) : nullptr;
  if (useStored && storedExtrusion && storedExtrusion->FaceCount() > 0) {
    // An extrusion's stored render mesh covers the whole object.
    made.mesh = std::make_unique<ON_Mesh>(*storedExtrusion);
    made.source = Made::Source::Stored;
    VelWeldMeshVertices(*made.mesh, kWeldAngle);
    return made;
  }
  return BrepMesh(object, useStored, settings, Describe(model, index));
}

// What an object costs to mesh, roughly: the largest go first so that the
// threads finish together.
int MeshingCost(const ON_Object* object) {
  if (const ON_Brep* brep = ON_Brep::Cast(object)) return 1 + brep->FaceCount();
  if (ON_Mesh::Cast(object)) return 0;
  return 2;
}

// Classes of surface-like objects that reading skips, by class identifier.
const char* SkippedSurfaceClass(const ON_UUID& id) {
  static const struct {
    const char* uuid;
    const char* name;
  } kClasses[] = {{"F09BA4D9-455B-42C3-BA3B-E6CCACEF853B", "ON_SubD"},
                  {"36F53175-72B8-4D47-BF1F-B4E6FC24F4B9", "ON_Extrusion"}};
  for (const auto& c : kClasses)
    if (ON_UuidFromString(c.uuid) == id) return c.name;
  return nullptr;
}

// Every layer's full name, its parents' names first ("Parent::Child").
std::vector<std::string> LayerPaths(const ONX_Model& model) {
  const int count = model.m_layer_table.Count();
  std::map<ON_UUID, int> byId;
  for (int i = 0; i < count; ++i) byId.emplace(model.m_layer_table[i].m_layer_id, i);
  std::vector<std::string> paths(count);
  for (int i = 0; i < count; ++i) {
    std::string path;
    for (int li = i, steps = 0; li >= 0 && steps <= count; ++steps) {
      const ON_Layer& layer = model.m_layer_table[li];
      const std::string name(static_cast<const char*>(ON_String(layer.LayerName())));
      path = path.empty() ? name : name + "::" + path;
      const auto parent = ON_UuidIsNil(layer.m_parent_layer_id) ? byId.end() : byId.find(layer.m_parent_layer_id);
      li = parent == byId.end() ? -1 : parent->second;
    }
    paths[i] = path;
  }
  return paths;
}

// Blocks nest at most this deep; deeper (or looping) definitions are cut off.
constexpr int kMaxBlockNesting = 16;
// Meshes block instances may add to one model: a few definitions nested a few
// levels deep multiply quickly.
constexpr int kMaxInstanceMeshes = 100000;

// One model's display meshes. The objects are walked twice: first to learn
// which meshes the display needs (made then on every thread asked for), then
// to place and colour them in object order, so that the result and the report
// are the same whatever the number of threads.
class DisplayMeshes {
 public:
  DisplayMeshes(const ONX_Model& model, const std::vector<bool>& shownLayers, const VelDisplayMeshOptions& options,
                const velocct::MeshSettings& settings, VelDisplayMeshReport& rep)
      : model_(model),
        shownLayers_(shownLayers),
        options_(options),
        settings_(settings),
        rep_(rep),
        made_(model.m_object_table.Count()),
        wanted_(model.m_object_table.Count(), 0),
        counted_(model.m_object_table.Count(), 0) {}

  // Makes every mesh the display needs, on `threads` threads.
  void MakeMeshes(int threads);
  // Appends what object `index` shows (a block instance: its members', moved)
  // to `out`, each mesh in its object's colour, and notes its fate.
  void Show(int index, ON_ClassArray<ON_Mesh>& out);

 private:
  // Bits of wanted_ and counted_: as an object of its own, as a block's member.
  enum Use : unsigned char { kTop = 1, kMember = 2 };

  void Append(int index, const ON_Xform* xform, const ON_Color* parentColor, int depth, int top,
              ON_ClassArray<ON_Mesh>* out);
  void AppendInstance(int index, const ON_InstanceRef& ref, const ON_Xform* xform, const ON_Color& color, int depth,
                      int top, ON_ClassArray<ON_Mesh>* out);
  // The mesh made for the object, counted in the report the first time it is
  // used in each way.
  const ON_Mesh* Use(int index, unsigned char use);
  int IndexOf(const ON_UUID& id);
  const ON_InstanceDefinition* Definition(const ON_UUID& id);
  bool MissingDefinition(const ON_Object* object) {
    const ON_InstanceRef* ref = ON_InstanceRef::Cast(object);
    return ref && !Definition(ref->m_instance_definition_uuid);
  }

  const ONX_Model& model_;
  const std::vector<bool>& shownLayers_;
  const VelDisplayMeshOptions& options_;
  const velocct::MeshSettings& settings_;
  VelDisplayMeshReport& rep_;
  std::vector<Made> made_;
  std::vector<unsigned char> wanted_, counted_;
  std::map<ON_UUID, int> objectById_;
  std::map<ON_UUID, int> definitionById_;
  // The first walk goes into each definition once per depth: marking is the
  // same however often a block is placed.
  std::set<std::pair<const ON_InstanceDefinition*, int>> walked_;
  int instanceMeshes_ = 0;
  bool instanceLimitNoted_ = false;
};

int DisplayMeshes::IndexOf(const ON_UUID& id) {
  if (objectById_.empty())
    for (int i = 0; i < model_.m_object_table.Count(); ++i)
      objectById_.emplace(model_.m_object_table[i].m_attributes.m_uuid, i);
  const auto it = objectById_.find(id);
  return it == objectById_.end() ? -1 : it->second;
}

const ON_InstanceDefinition* DisplayMeshes::Definition(const ON_UUID& id) {
  if (definitionById_.empty())
    for (int k = 0; k < model_.m_idef_table.Count(); ++k) definitionById_.emplace(model_.m_idef_table[k].m_uuid, k);
  const auto it = definitionById_.find(id);
  return it == definitionById_.end() ? nullptr : &model_.m_idef_table[it->second];
}

void DisplayMeshes::MakeMeshes(int threads) {
  // The first walk only marks what is wanted.
  for (int i = 0; i < model_.m_object_table.Count(); ++i) Append(i, nullptr, nullptr, 0, i, nullptr);
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(wanted_.size()); ++i)
    if (wanted_[i]) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return MeshingCost(model_.m_object_table[a].m_object) > MeshingCost(model_.m_object_table[b].m_object);
  });
  const int total = static_cast<int>(order.size());
  std::atomic<int> next{0}, done{0};
  int reported = 0;  // the progress shown grows, and ends at the total
  auto report = [&](int d) {
    if (options_.progress && d > reported) options_.progress(options_.progressContext, reported = d, total);
  };
  const bool useStored = options_.bUseStoredMeshes != 0;
  auto work = [&](bool reporting) {
    for (int k; (k = next++) < total;) {
      const int index = order[k];
      try {
        made_[index] = MakeMesh(model_, index, useStored, settings_);
      } catch (const std::bad_alloc&) {
        made_[index] = Made();
        made_[index].notes.push_back(Describe(model_, index) + ": not enough memory to mesh it");
      }
      const int d = ++done;
      if (reporting) report(d);
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < std::min(threads, total); ++t) {
    try {
      helpers.emplace_back(work, false);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the ones running do the rest
    }
  }
  work(true);
  for (std::thread& t : helpers) t.join();
  report(total);
}

const ON_Mesh* DisplayMeshes::Use(int index, unsigned char use) {
  Made& made = made_[index];
  if (!(counted_[index] & use)) {
    counted_[index] |= use;
    switch (made.source) {
      case Made::Source::MeshObject: ++rep_.meshObjects; break;
      case Made::Source::Stored: ++rep_.storedMeshes; break;
      case Made::Source::Tessellated: ++rep_.tessellated; break;
      case Made::Source::None: break;
    }
    rep_.unmeshed.insert(rep_.unmeshed.end(), made.notes.begin(), made.notes.end());
  }
  return made.mesh.get();
}

void DisplayMeshes::Show(int index, ON_ClassArray<ON_Mesh>& out) {
  const ONX_Model_Object& mo = model_.m_object_table[index];
  VelDisplayObject& o = rep_.objects[index];
  const int before = out.Count();
  Append(index, nullptr, nullptr, 0, index, &out);
  o.meshes = out.Count() - before;
  if (!mo.m_object) {
    o.fate = VelDisplayObject::Fate::Empty;
    return;
  }
  o.className = mo.m_object->ClassId()->ClassName();
  o.name = static_cast<const char*>(ON_String(mo.m_attributes.m_name));
  const int li = mo.m_attributes.m_layer_index;
  o.layerIndex = li >= 0 && li < model_.m_layer_table.Count() ? li : -1;
  o.color = DisplayColor(model_, mo.m_attributes, nullptr);
  if (o.meshes > 0)
    o.fate = VelDisplayObject::Fate::Shown;
  else if (!Visible(shownLayers_, mo.m_attributes, false))
    o.fate = mo.m_attributes.Mode() == ON::idef_object ? VelDisplayObject::Fate::BlockMember
                                                       : VelDisplayObject::Fate::Hidden;
  else if (Shown(mo.m_object) || MissingDefinition(mo.m_object))
    o.fate = VelDisplayObject::Fate::NotMeshed;
  else
    o.fate = VelDisplayObject::Fate::NoSurface;
}

void DisplayMeshes::Append(int index, const ON_Xform* xform, const ON_Color* parentColor, int depth, int top,
                           ON_ClassArray<ON_Mesh>* out) {
  const ONX_Model_Object& mo = model_.m_object_table[index];
  const bool member = depth > 0;
  if (!mo.m_object || !Visible(shownLayers_, mo.m_attributes, member)) return;
  const ON_Color color = DisplayColor(model_, mo.m_attributes, parentColor);
  if (const ON_InstanceRef* ref = ON_InstanceRef::Cast(mo.m_object)) {
    AppendInstance(index, *ref, xform, color, depth, top, out);
    return;
  }
  const unsigned char use = member ? kMember : kTop;
  if (!out) {  // the first walk
    if (Shown(mo.m_object)) wanted_[index] |= use;
    return;
  }
  if (!(wanted_[index] & use)) return;
  const ON_Mesh* mesh = Use(index, use);
  if (!mesh) return;
  if (member && ++instanceMeshes_ > kMaxInstanceMeshes) {
    if (!instanceLimitNoted_)
      rep_.unmeshed.push_back(Describe(model_, top) + ": block instances beyond " + std::to_string(kMaxInstanceMeshes) +
                              " meshes are not shown");
    instanceLimitNoted_ = true;
    return;
  }
  ON_Mesh& shown = out->AppendNew();
  if (!member && !(wanted_[index] & kMember))
    shown = std::move(*made_[index].mesh);  // needed once: taken, not copied
  else
    shown = *mesh;
  if (xform) shown.Transform(*xform);
  if (!(ON_Mesh::Cast(mo.m_object) && shown.HasVertexColors())) Paint(shown, color);
  rep_.objectIndex.push_back(top);
}

void DisplayMeshes::AppendInstance(int index, const ON_InstanceRef& ref, const ON_Xform* xform, const ON_Color& color,
                                   int depth, int top, ON_ClassArray<ON_Mesh>* out) {
  const ON_InstanceDefinition* idef = Definition(ref.m_instance_definition_uuid);
  if (!idef) {
    if (out) rep_.unmeshed.push_back(Describe(model_, index) + ": its block definition is missing");
    return;
  }
  if (depth >= kMaxBlockNesting) {
    if (out)
      rep_.unmeshed.push_back(Describe(model_, top) + ": blocks nested deeper than " +
                              std::to_string(kMaxBlockNesting) + " levels are not shown");
    return;
  }
  if (!out && !walked_.emplace(idef, depth).second) return;
  const ON_Xform placed = xform ? *xform * ref.m_xform : ref.m_xform;
  for (int k = 0; k < idef->m_object_uuid.Count(); ++k) {
    const int member = IndexOf(idef->m_object_uuid[k]);
    if (member >= 0) Append(member, &placed, &color, depth + 1, top, out);
  }
}

}  // namespace

int Vel3DM::_3DMToDisplayMeshes(CString fileName, ON_ClassArray<ON_Mesh>& meshes, const VelDisplayMeshOptions& options,
                                VelDisplayMeshReport* report) {
  ONX_Model model;
  if (!ReadModelFile(fileName, model)) {
    SetError("Unable to read 3DM file");
    DestroyModel(model);
    return 0;
  }
  ModelToDisplayMeshes(model, meshes, options, report);
  DestroyModel(model);
  return 1;
}

void Vel3DM::ModelToDisplayMeshes(const ONX_Model& model, ON_ClassArray<ON_Mesh>& meshes,
                                  const VelDisplayMeshOptions& options, VelDisplayMeshReport* report) {
  VelDisplayMeshReport rep;
  ON_ClassArray<ON_Mesh> out;
  const int count = model.m_object_table.Count();

  // The size of what is shown sets the default tolerance.
  const std::vector<bool> shownLayers = ShownLayers(model);
  ON_BoundingBox box;
  for (int i = 0; i < count; ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    if (!(Shown(mo.m_object) || ON_InstanceRef::Cast(mo.m_object)) || !Visible(shownLayers, mo.m_attributes, false))
      continue;
    ON_BoundingBox b;
    if (ON_Geometry::Cast(mo.m_object)->GetBBox(&b.m_min.x, &b.m_max.x, false) && b.IsValid()) box.Union(b);
  }
  const double diagonal = box.IsValid() ? box.Diagonal().Length() : 0.0;
  const double size = std::isfinite(diagonal) && diagonal > 0.0 ? diagonal : 1.0;
  const bool given = options.tolerance > 0.0 && std::isfinite(options.tolerance);
  const double tolerance =
      std::max(given ? options.tolerance : kRelativeTolerance * size, kSmallestRelativeTolerance * size);
  rep.tolerance = tolerance;
  velocct::MeshSettings settings;
  settings.chordal = tolerance;
  // Small objects of a large model are not left coarse: by default each brep
  // is also held to the same share of its own size.
  if (!given) settings.relativeChordal = kRelativeTolerance;
  settings.angle = options.angle > 0.0 && std::isfinite(options.angle) ? options.angle : 0.35;
  settings.tolerance = std::max(1e-7, 1e-9 * size);

  rep.objects.resize(count);
  rep.layers = LayerPaths(model);
  const int threads =
      std::max(1, options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency()));
  settings.parallel = threads > 1;
  DisplayMeshes display(model, shownLayers, options, settings, rep);
  display.MakeMeshes(threads);
  for (int i = 0; i < count; ++i) display.Show(i, out);
  // Surfaces of classes this reader passes over are named too, so none goes unnoticed.
  for (int k = 0; k < model.m_skipped_object_class_ids.Count(); ++k) {
    const char* name = SkippedSurfaceClass(model.m_skipped_object_class_ids[k]);
    if (name)
      rep.unmeshed.push_back(std::string(name) + " object (not read): " + name + " objects cannot be shown yet");
  }
  rep.notRead = model.m_skipped_object_count;
  meshes = std::move(out);
  if (report) *report = std::move(rep);
}

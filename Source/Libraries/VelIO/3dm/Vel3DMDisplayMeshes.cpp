// The whole model as meshes: mesh objects as they are, surfaces, breps and
// extrusions by their stored render meshes or tessellated by Open CASCADE.
#include "Vel3DM.h"

#include "OcctMesher.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Chordal tolerance relative to the visible geometry: fine enough that curved
// faces look smooth in a viewer, coarse enough that large models stay small.
constexpr double kRelativeTolerance = 1e-3;
// A caller's tolerance is not taken below this share of the model's size, so
// that the triangle count (and the time) stays bounded.
constexpr double kSmallestRelativeTolerance = 1e-6;

bool Visible(const ONX_Model& model, const ON_3dmObjectAttributes& a) {
  const ON::object_mode mode = a.Mode();
  if (mode == ON::hidden_object || mode == ON::idef_object || !a.IsVisible()) return false;
  const int li = a.m_layer_index;
  if (li >= 0 && li < model.m_layer_table.Count() && !model.m_layer_table[li].IsVisible()) return false;
  return true;
}

// The colour the object is drawn in: its own, its layer's or its material's.
ON_Color DisplayColor(const ONX_Model& model, const ON_3dmObjectAttributes& a) {
  const int li = a.m_layer_index;
  const ON_Layer* layer = li >= 0 && li < model.m_layer_table.Count() ? &model.m_layer_table[li] : nullptr;
  const ON_Color layerColor = layer ? layer->Color() : ON_Color(0, 0, 0);
  switch (a.ColorSource()) {
    case ON::color_from_object:
      return a.m_color;
    case ON::color_from_material: {
      const int mi = a.MaterialSource() == ON::material_from_object ? a.m_material_index
                     : layer                                          ? layer->m_material_index
                                                                      : -1;
      if (mi >= 0 && mi < model.m_material_table.Count()) return model.m_material_table[mi].Diffuse();
      return layerColor;
    }
    default:  // from the layer; outside blocks the parent is the layer too
      return layerColor;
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

// The object's brep (its own or its brep form) by its stored render meshes or
// tessellated; null, with a line in the report, when it cannot be shown.
std::unique_ptr<ON_Mesh> BrepMesh(const ON_Object* object, bool useStored, const velocct::MeshSettings& settings,
                                  const std::string& what, VelDisplayMeshReport& rep) {
  const ON_Brep* brep = ON_Brep::Cast(object);
  std::unique_ptr<ON_Brep> form;
  if (!brep) {
    form.reset(ON_Geometry::Cast(object)->BrepForm());
    brep = form.get();
  }
  if (!brep) {
    rep.unmeshed.push_back(what + ": no brep form");
    return nullptr;
  }
  if (useStored) {
    if (std::unique_ptr<ON_Mesh> stored = StoredMesh(*brep)) {
      ++rep.storedMeshes;
      return stored;
    }
  }
  auto mesh = std::make_unique<ON_Mesh>();
  std::string why;
  int failed = 0;
  const int faces = velocct::MeshBrep(*brep, settings, *mesh, &why, &failed);
  if (faces == 0) {
    rep.unmeshed.push_back(what + ": " + why);
    return nullptr;
  }
  if (failed > 0)
    rep.unmeshed.push_back(what + ": shown in part, " + std::to_string(failed) + " of " +
                           std::to_string(failed + faces) + " faces could not be meshed");
  ++rep.tessellated;
  return mesh;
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

}  // namespace

int Vel3DM::_3DMToDisplayMeshes(CString fileName, ON_ClassArray<ON_Mesh>& meshes, const VelDisplayMeshOptions& options,
                                VelDisplayMeshReport* report) {
  ONX_Model model;
  if (!model.Read(static_cast<const char*>(fileName), nullptr)) {
    SetError("Unable to read 3DM file");
    DestroyModel(model);
    return 0;
  }
  VelDisplayMeshReport rep;
  ON_ClassArray<ON_Mesh> out;
  const int count = model.m_object_table.Count();

  // The size of what is shown sets the default tolerance.
  ON_BoundingBox box;
  for (int i = 0; i < count; ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    if (!Shown(mo.m_object) || !Visible(model, mo.m_attributes)) continue;
    ON_BoundingBox b;
    if (ON_Geometry::Cast(mo.m_object)->GetBBox(&b.m_min.x, &b.m_max.x, false) && b.IsValid()) box.Union(b);
  }
  const double diagonal = box.IsValid() ? box.Diagonal().Length() : 0.0;
  const double size = std::isfinite(diagonal) && diagonal > 0.0 ? diagonal : 1.0;
  double tolerance = options.tolerance > 0.0 && std::isfinite(options.tolerance) ? options.tolerance
                                                                                 : kRelativeTolerance * size;
  tolerance = std::max(tolerance, kSmallestRelativeTolerance * size);
  rep.tolerance = tolerance;
  velocct::MeshSettings settings;
  settings.chordal = tolerance;
  settings.angle = options.angle > 0.0 && std::isfinite(options.angle) ? options.angle : 0.35;
  settings.tolerance = std::max(1e-7, 1e-9 * size);

  for (int i = 0; i < count; ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    const ON_Object* object = mo.m_object;
    if (object && Visible(model, mo.m_attributes)) {
      const ON_Color color = DisplayColor(model, mo.m_attributes);
      std::unique_ptr<ON_Mesh> mesh;
      if (const ON_Mesh* m = ON_Mesh::Cast(object)) {
        mesh = std::make_unique<ON_Mesh>(*m);
        if (!mesh->HasVertexColors()) Paint(*mesh, color);
        ++rep.meshObjects;
      } else if (Shown(object)) {
        const ON_Extrusion* extrusion = ON_Extrusion::Cast(object);
        const ON_Mesh* storedExtrusion = extrusion ? extrusion->Mesh(ON::render_mesh) : nullptr;
        if (options.bUseStoredMeshes && storedExtrusion && storedExtrusion->FaceCount() > 0) {
          // An extrusion's stored render mesh covers the whole object.
          mesh = std::make_unique<ON_Mesh>(*storedExtrusion);
          ++rep.storedMeshes;
        } else {
          mesh = BrepMesh(object, options.bUseStoredMeshes != 0, settings, Describe(model, i), rep);
        }
        if (mesh) Paint(*mesh, color);
      } else if (ON_InstanceRef::Cast(object)) {
        rep.unmeshed.push_back(Describe(model, i) + ": block instances are not expanded");
      }
      if (mesh) {
        out.Append(*mesh);
        rep.objectIndex.push_back(i);
      }
    }
    if (options.progress) options.progress(options.progressContext, i + 1, count);
  }
  // Surfaces of classes this reader passes over are named too, so none goes unnoticed.
  for (int k = 0; k < model.m_skipped_object_class_ids.Count(); ++k) {
    const char* name = SkippedSurfaceClass(model.m_skipped_object_class_ids[k]);
    if (name) rep.unmeshed.push_back(std::string(name) + " object (not read): " + name + " objects cannot be shown yet");
  }
  DestroyModel(model);
  meshes = out;
  if (report) *report = std::move(rep);
  return 1;
}

/*
 * Gives the model tests shared helpers for building models and for comparing them with what
 * rhino3dm sees. RunRhino3dm obtains that view by running a node script over the files and parsing
 * the JSON it prints. CountByRhinoClass derives comparable counts from an ONX_Model, passing class
 * names through Rhino3dmClassName so that both sides use the same vocabulary.
 */
#include "ModelTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace onmodel_test {

std::string Utf8(const ON_wString& s) {
  const wchar_t* p = static_cast<const wchar_t*>(s);
  return p ? ON_WideToUTF8(p, static_cast<std::size_t>(s.Length())) : std::string();
}

std::string Rhino3dmClassName(const char* name) {
  // Several classes share a name, such as ON_PlaneSurface and ON_SumSurface under "Surface", so
  // the mapping cannot be reversed.
  static const std::map<std::string, std::string> kNames = {
      {"ON_Mesh", "Mesh"},
      {"ON_Brep", "Brep"},
      {"ON_Extrusion", "Extrusion"},
      {"ON_PolyCurve", "PolyCurve"},
      {"ON_LineCurve", "LineCurve"},
      {"ON_NurbsCurve", "NurbsCurve"},
      {"ON_ArcCurve", "ArcCurve"},
      {"ON_PolylineCurve", "PolylineCurve"},
      {"ON_Point", "Point"},
      {"ON_PointCloud", "PointCloud"},
      {"ON_NurbsSurface", "NurbsSurface"},
      {"ON_PlaneSurface", "Surface"},
      {"ON_SumSurface", "Surface"},
      {"ON_RevSurface", "RevSurface"},
      {"ON_TextDot", "TextDot"},
      {"ON_AnnotationTextDot", "TextDot"},
      {"ON_InstanceRef", "InstanceReference"},
      {"ON_TextEntity2", "Text"},
      {"ON_TextEntity", "Text"},
      {"ON_Leader2", "Leader"},
      {"ON_Leader", "Leader"},
      {"ON_LinearDimension2", "DimLinear"},
      {"ON_LinearDimension", "DimLinear"},
      {"ON_RadialDimension2", "DimRadial"},
      {"ON_RadialDimension", "DimRadial"},
      {"ON_AngularDimension2", "DimAngular"},
      {"ON_AngularDimension", "DimAngular"},
      {"ON_OrdinateDimension2", "DimOrdinate"},
      {"ON_Light", "Light"},
      // rhino3dm turns the obsolete annotation arrows into line curves.
      {"ON_AnnotationArrow", "LineCurve"},
  };
  // A null name is treated as an unknown one; it must not reach find, because a std::string cannot
  // be built from null.
  auto it = name ? kNames.find(name) : kNames.end();
  return it == kNames.end() ? std::string() : it->second;
}

bool RunRhino3dm(const std::vector<veltest::fs::path>& files, bool full, minijson::Value* out, std::string* why) {
  const veltest::fs::path script = veltest::RepoDir() / "tests" / "rhino3dm" / "dump3dm.js";
  const veltest::fs::path module = veltest::RepoDir() / "node_modules" / "rhino3dm";
  // Both requirements are tested before the script runs, so *why can name the missing one instead
  // of a general script failure.
  if (!veltest::fs::exists(module)) {
    *why = "rhino3dm is not installed (run scripts/setup.sh)";
    return false;
  }
  if (std::system("node --version >/dev/null 2>&1") != 0) {
    *why = "node is not installed";
    return false;
  }
  veltest::ScratchDir scratch;
  const veltest::fs::path list = scratch / "out.json";
  std::string cmd = "node \"" + script.string() + "\"";
  if (full) cmd += " --full";
  // The quotes keep a path with spaces together as one argument.
  for (const auto& f : files) cmd += " \"" + f.string() + "\"";
  // std::system returns only a status, so the output goes through a file.
  cmd += " > \"" + list.string() + "\"";
  if (std::system(cmd.c_str()) != 0) {
    *why = "node " + script.string() + " failed";
    return false;
  }
  // Parse throws on malformed output; here that becomes false with a reason. *out is assigned only
  // after Parse returns, so a parse error leaves it as it was.
  try {
    *out = minijson::Parse(veltest::ReadFileBytes(list));
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return true;
}

ON_UUID NewUuid() {
  ON_UUID id;
  ON_CreateUuid(id);
  return id;
}

void AddLayer(ONX_Model& model, const wchar_t* name) {
  ON_Layer layer;
  layer.SetLayerName(name);
  // Taken before the append, so the index equals the layer's position: 0 for the first.
  layer.SetLayerIndex(model.m_layer_table.Count());
  layer.m_layer_id = NewUuid();
  model.m_layer_table.Append(layer);
}

std::map<std::string, int> CountByRhinoClass(const ONX_Model& model) {
  std::map<std::string, int> counts;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* o = model.m_object_table[i].m_object;
    if (!o) continue;
    std::string name = Rhino3dmClassName(o->ClassId()->ClassName());
    // A class without a counterpart is counted under "?" and its own name, so it shows up in a
    // comparison instead of vanishing.
    if (name.empty()) name = std::string("?") + o->ClassId()->ClassName();
    ++counts[name];
  }
  // Table lights add to any light objects counted above. The test avoids a "Light" entry of 0,
  // which would make the map unequal to one without that key.
  if (model.m_light_table.Count() > 0) counts["Light"] += model.m_light_table.Count();
  return counts;
}

// Cast gives null for other classes, so those entries are left out and positions here need not
// match table indexes. The meshes still belong to the model and must not be used after it is
// destroyed.
std::vector<const ON_Mesh*> Meshes(const ONX_Model& model) {
  std::vector<const ON_Mesh*> meshes;
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    if (const ON_Mesh* m = ON_Mesh::Cast(model.m_object_table[i].m_object)) meshes.push_back(m);
  return meshes;
}

}  // namespace onmodel_test

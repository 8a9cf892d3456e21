#include "Vel3DMTestSupport.h"

#include <cstdlib>
#include <map>

namespace vel3dm_test {

void ReadBack(const fs::path& file, ONX_Model& model) {
  ASSERT_TRUE(model.Read(file.c_str())) << file;
}

ON_Mesh Triangle(double z) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, z));
  mesh.SetVertex(1, ON_3dPoint(1, 0, z));
  mesh.SetVertex(2, ON_3dPoint(0, 1, z));
  mesh.SetTriangle(0, 0, 1, 2);
  return mesh;
}

ON_UUID NewUuid() {
  ON_UUID id;
  ON_CreateUuid(id);
  return id;
}

std::string Rhino3dmClassName(const char* name) {
  static const std::map<std::string, std::string> kNames = {
      {"ON_Mesh", "Mesh"},
      {"ON_Brep", "Brep"},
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
      // rhino3dm turns the obsolete annotation arrows into line curves.
      {"ON_AnnotationArrow", "LineCurve"},
  };
  auto it = name ? kNames.find(name) : kNames.end();
  return it == kNames.end() ? std::string() : it->second;
}

bool RunNodeScript(const std::string& script, const std::vector<std::string>& args, minijson::Value* out,
                   std::string* why) {
  const fs::path path = script.find('/') == std::string::npos
                            ? veltest::RepoDir() / "tests" / "velio_3dm" / script
                            : veltest::RepoDir() / script;
  if (!fs::exists(veltest::RepoDir() / "node_modules" / "rhino3dm")) {
    *why = "rhino3dm is not installed (run scripts/setup.sh)";
    return false;
  }
  if (std::system("node --version >/dev/null 2>&1") != 0) {
    *why = "node is not installed";
    return false;
  }
  veltest::ScratchDir scratch;
  const fs::path result = scratch / "out.json";
  std::string command = "node '" + path.string() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " > '" + result.string() + "'";
  if (std::system(command.c_str()) != 0) {
    *why = "node " + path.string() + " failed";
    return false;
  }
  try {
    *out = minijson::Parse(veltest::ReadFileBytes(result));
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return true;
}

SessionGuard::~SessionGuard() {
  veltest::ScratchDir scratch;
  Vel3DM::WriteEnd((scratch / "guard.3dm").c_str(), 4, nullptr);
}

}  // namespace vel3dm_test

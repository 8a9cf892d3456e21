/*
 * Builds the model that the read tests open, and supplies the helpers around it. WriteFixture adds
 * layers, objects and one block in a fixed order, because tests address them by index, and returns
 * the identifiers generated on the way. RunNodeScript takes a separate path: it runs a script
 * under node and parses the JSON it prints. SessionGuard ends sessions a test left open.
 */
#include "Vel3DMTestSupport.h"

#include <cstdlib>

namespace vel3dm_test {

void ReadBack(const fs::path& file, ONX_Model& model) { ASSERT_TRUE(model.Read(file.c_str())) << file; }

ON_NurbsCurve Cubic() {
  ON_NurbsCurve curve(3, false, 4, 5);
  // Order 4 with 5 control points needs 4 + 5 - 2 = 7 knots. Three equal knots at each end clamp
  // the curve to its end points.
  const double knots[] = {0, 0, 0, 1, 2, 2, 2};
  for (int i = 0; i < 7; ++i) curve.SetKnot(i, knots[i]);
  for (int i = 0; i < 5; ++i) curve.SetCV(i, ON_3dPoint(i, i * i * 0.5, -i));
  return curve;
}

ON_Polyline Zigzag(double z) {
  ON_Polyline p;
  for (int i = 0; i < 4; ++i) p.Append(ON_3dPoint(i, i % 2, z));
  return p;
}

Fixture WriteFixture(const fs::path& file) {
  Fixture f;
  ONX_Model model;
  model.m_properties.m_Notes.m_notes = L"fixture notes";
  for (const wchar_t* name : {L"Default", L"Second"}) {
    ON_Layer& layer = model.m_layer_table.AppendNew();
    layer.SetLayerName(name);
    // Objects refer to layers by index, so it must equal the position: 0 for Default, 1 for
    // Second.
    layer.SetLayerIndex(model.m_layer_table.Count() - 1);
    layer.m_layer_id = NewUuid();
  }
  model.m_material_table.AppendNew().SetMaterialName(L"Steel");
  model.m_group_table.AppendNew().SetGroupName(L"Group");

  // The model takes ownership of the object. The returned reference points into the table, which
  // may move when it grows, so use it before the next add.
  auto add = [&](ON_Object* object, int layer = 0) -> ON_3dmObjectAttributes& {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = object;
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_layer_index = layer;
    entry.m_attributes.m_uuid = NewUuid();
    return entry.m_attributes;
  };
  f.pointId = add(new ON_Point(1, 2, 3)).m_uuid;
  auto* cloud = new ON_PointCloud;
  for (int i = 0; i < 3; ++i) cloud->AppendPoint(ON_3dPoint(i, 0, 0));
  add(cloud);
  add(new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0))));
  add(new ON_PolylineCurve(Zigzag(1)));
  add(new ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), 2)));
  add(new ON_NurbsCurve(Cubic()));
  // Order 2 with 3 control points needs 3 knots, so one loop sets both.
  auto* linear = new ON_NurbsCurve(3, false, 2, 3);
  for (int i = 0; i < 3; ++i) {
    linear->SetKnot(i, i);
    linear->SetCV(i, ON_3dPoint(i, 2 * i, 1));
  }
  add(linear);
  auto* poly = new ON_PolyCurve;
  poly->Append(new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))));
  poly->Append(new ON_LineCurve(ON_Line(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0))));
  add(poly);
  ON_3dmObjectAttributes& member = add(new ON_Mesh(Triangle(3)));
  member.SetMode(ON::idef_object);
  f.memberId = member.m_uuid;
  ON_InstanceDefinition& block = model.m_idef_table.AppendNew();
  block.SetName(L"Block");
  block.SetUuid(NewUuid());
  block.m_object_uuid.Append(f.memberId);
  f.blockId = block.Uuid();
  auto* reference = new ON_InstanceRef;
  reference->m_instance_definition_uuid = f.blockId;
  add(reference);
  auto* dot = new ON_TextDot;
  dot->SetPoint(ON_3dPoint(9, 9, 9));
  dot->SetTextString(L"dot");
  add(dot);
  add(new ON_Point(5, 5, 5), 1);
  model.Polish();
  ON_wString log;
  ON_TextLog textLog(log);
  // EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_TRUE(model.Write(file.c_str(), 4, nullptr, &textLog)) << CString(static_cast<const wchar_t*>(log));
  return f;
}

bool RunNodeScript(const std::string& script, const std::vector<std::string>& args, minijson::Value* out,
                   std::string* why) {
  // A bare script name is looked up beside these tests; one containing a slash is relative to the
  // repository root.
  const fs::path path = script.find('/') == std::string::npos ? veltest::RepoDir() / "tests" / "velio_3dm" / script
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
  // Harmless when the test has already closed its session.
  Vel3DM::ReadEnd();
  veltest::ScratchDir scratch;
  Vel3DM::WriteEnd((scratch / "guard.3dm").c_str(), 4, nullptr);
}

}  // namespace vel3dm_test

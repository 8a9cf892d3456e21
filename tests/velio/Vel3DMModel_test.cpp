/*
 * Tests Vel3DM helpers that work on openNURBS data in memory: emptying a model so that it can be
 * read into again, naming the exact class of an object, and showing a model's audit in a message
 * box. The first uses a corpus file; the others build their objects in place, and a scripted
 * driver catches the messages.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ClassLib.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace {

void ExpectEmpty(const ONX_Model& model) {
  EXPECT_EQ(model.m_bitmap_table.Count(), 0);
  EXPECT_EQ(model.m_texture_mapping_table.Count(), 0);
  EXPECT_EQ(model.m_material_table.Count(), 0);
  EXPECT_EQ(model.m_linetype_table.Count(), 0);
  EXPECT_EQ(model.m_layer_table.Count(), 0);
  EXPECT_EQ(model.m_group_table.Count(), 0);
  EXPECT_EQ(model.m_font_table.Count(), 0);
  EXPECT_EQ(model.m_dimstyle_table.Count(), 0);
  EXPECT_EQ(model.m_light_table.Count(), 0);
  EXPECT_EQ(model.m_hatch_pattern_table.Count(), 0);
  EXPECT_EQ(model.m_idef_table.Count(), 0);
  EXPECT_EQ(model.m_object_table.Count(), 0);
  EXPECT_EQ(model.m_history_record_table.Count(), 0);
  EXPECT_EQ(model.m_userdata_table.Count(), 0);
  // Version and start comments live outside the tables, so emptying the tables alone would leave
  // them behind.
  EXPECT_EQ(model.m_3dm_file_version, 0);
  EXPECT_TRUE(model.m_sStartSectionComments.IsEmpty());
}

TEST(DestroyModel, EmptiesEveryTableAndTheModelReadsAgain) {
  VEL_REQUIRE_CORPUS();
  const auto file = veltest::CorpusDir() / "3dm/v5/v5_example_file.3dm";
  ONX_Model model;
  ASSERT_TRUE(model.Read(file.c_str()));
  // The emptiness check proves something only if the file filled the model first.
  ASSERT_GT(model.m_object_table.Count(), 0);
  ASSERT_GT(model.m_layer_table.Count(), 0);
  const int objects = model.m_object_table.Count();

  Vel3DM::DestroyModel(model);
  ExpectEmpty(model);

  // Reads into the same model again; entries left over from the first read would change the object
  // count.
  ASSERT_TRUE(model.Read(file.c_str()));
  EXPECT_EQ(model.m_object_table.Count(), objects);
  Vel3DM::DestroyModel(model);
  ExpectEmpty(model);
}

TEST(GetObjectClassName, GivesTheExactClass) {
  ON_3dPointArray points;
  points.Append(ON_3dPoint(0, 0, 0));
  points.Append(ON_3dPoint(1, 0, 0));
  const std::pair<std::unique_ptr<ON_Object>, const char*> cases[] = {
      {std::make_unique<ON_PolylineCurve>(points), "ON_PolylineCurve"},
      {std::make_unique<ON_LineCurve>(), "ON_LineCurve"},
      {std::make_unique<ON_NurbsCurve>(), "ON_NurbsCurve"},
      {std::make_unique<ON_ArcCurve>(), "ON_ArcCurve"},
      {std::make_unique<ON_Mesh>(), "ON_Mesh"},
      {std::make_unique<ON_Brep>(), "ON_Brep"},
      {std::make_unique<ON_Point>(), "ON_Point"},
      {std::make_unique<ON_PointCloud>(), "ON_PointCloud"},
      {std::make_unique<ON_NurbsSurface>(), "ON_NurbsSurface"},
      {std::make_unique<ON_TextEntity2>(), "ON_TextEntity2"},
      {std::make_unique<ON_Layer>(), "ON_Layer"},
  };
  // The helper gets a plain ON_Object pointer, so the name has to come from the run-time class.
  for (const auto& [object, name] : cases) EXPECT_EQ(Vel3DM::GetObjectClassName(object.get()), CString(name));
}

TEST(ShowAuditErrors, ShowsTheAuditLinesOrSaysThereAreNone) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);

  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  model.Polish();
  Vel3DM::ShowAuditErrors(model);

  // An object on a layer the model does not have.
  ONX_Model_Object& entry = model.m_object_table.AppendNew();
  entry.m_object = new ON_Point(ON_3dPoint(1, 2, 3));
  entry.m_bDeleteObject = true;
  ON_CreateUuid(entry.m_attributes.m_uuid);
  // The model's one layer has index 0, so 5 refers to no layer and the audit has something to
  // report.
  entry.m_attributes.m_layer_index = 5;
  ON_wString expected_log;
  ON_TextLog log(expected_log);
  int repairs = 0;
  // With false the audit reports without repairing, so ShowAuditErrors meets the same bad index
  // and must produce the same log.
  model.Audit(false, &repairs, &log, nullptr);
  ASSERT_FALSE(expected_log.IsEmpty());
  Vel3DM::ShowAuditErrors(model);
  EXPECT_EQ(model.m_object_table[0].m_attributes.m_layer_index, 5);  // nothing repaired

  ASSERT_EQ(ui.MessageTexts().size(), 2u);
  EXPECT_EQ(ui.MessageTexts()[0], CString("Audit: No errors found"));
  EXPECT_EQ(ui.MessageTexts()[1], CString(static_cast<const wchar_t*>(expected_log)));
}

}  // namespace

// Audit, Polish, Destroy, the index lookups and the rules Write follows.
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace onmodel_test;

namespace {

// A model with two layers, two point objects and an instance definition.
class ModelOperations : public ::testing::Test {
 protected:
  // Builds a model that passes Audit: layer indexes equal table positions, objects 0 and 1 lie on
  // layers 0 and 1, and the definition refers to object 1 by id. Each test then breaks only what
  // it checks, so changing these values shifts the counts and indexes expected below.
  void SetUp() override {
    for (const wchar_t* name : {L"Default", L"Second"}) {
      ON_Layer layer;
      layer.SetLayerName(name);
      // Count() before the append is the position this layer is about to take.
      layer.SetLayerIndex(model_.m_layer_table.Count());
      layer.m_layer_id = NewUuid();
      model_.m_layer_table.Append(layer);
    }
    for (int i = 0; i < 2; ++i) {
      ONX_Model_Object& o = model_.m_object_table.AppendNew();
      o.m_object = new ON_Point(ON_3dPoint(i, 0, 0));
      // Makes the entry own the point, so the model frees it.
      o.m_bDeleteObject = true;
      o.m_attributes.m_uuid = NewUuid();
      o.m_attributes.m_layer_index = i;
    }
    ON_InstanceDefinition idef;
    idef.SetName(L"Bolt M6");
    idef.m_uuid = NewUuid();
    idef.m_object_uuid.Append(model_.m_object_table[1].m_attributes.m_uuid);
    model_.m_idef_table.Append(idef);
  }

  // Returns Audit's own result and leaves the logged text in *text. The log writes into s, so s is
  // declared first and converted only once Audit has finished.
  int AuditLines(bool repair, int* repairs, std::string* text) {
    ON_wString s;
    ON_TextLog log(s);
    const int rc = model_.Audit(repair, repairs, &log, nullptr);
    *text = Utf8(s);
    return rc;
  }

  static int LineCount(const std::string& s) {
    int n = 0;
    // The comparison adds 1 for each newline, so a last line without one is not counted.
    for (char c : s) n += c == '\n';
    return n;
  }

  ONX_Model model_;
  veltest::ScratchDir dir_;
};

TEST_F(ModelOperations, CleanModelAuditsWithoutLines) {
  int repairs = 0;
  std::string text;
  EXPECT_EQ(AuditLines(false, &repairs, &text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(repairs, 0);
}

// Each problem gives one line; without repair nothing changes, with repair
// the problems are fixed and counted.
TEST_F(ModelOperations, AuditReportsOneLinePerProblemAndRepairsOnlyWhenAsked) {
  model_.m_object_table[0].m_attributes.m_uuid = ON_nil_uuid;               // no id
  model_.m_object_table[1].m_attributes.m_layer_index = 7;                  // no such layer
  model_.m_layer_table[1].m_layer_index = 5;                                // wrong index
  model_.m_layer_table[1].m_layer_id = model_.m_layer_table[0].m_layer_id;  // repeated id

  int repairs = 0;
  std::string text;
  // Four problems were planted, so the return value and the number of log lines must both be 4,
  // while repairs stays at 0.
  EXPECT_EQ(AuditLines(false, &repairs, &text), 4);
  EXPECT_EQ(LineCount(text), 4) << text;
  EXPECT_EQ(repairs, 0);
  EXPECT_TRUE(ON_UuidIsNil(model_.m_object_table[0].m_attributes.m_uuid));
  EXPECT_EQ(model_.m_object_table[1].m_attributes.m_layer_index, 7);
  EXPECT_EQ(model_.m_layer_table[1].m_layer_index, 5);

  ON_SimpleArray<int> warnings;
  // Runs on the same damaged model, so finding 4 problems again also confirms that the pass
  // without repair changed nothing. The warnings array receives one entry per problem.
  EXPECT_EQ(model_.Audit(true, &repairs, nullptr, &warnings), 4);
  EXPECT_EQ(repairs, 4);
  EXPECT_EQ(warnings.Count(), 4);
  EXPECT_FALSE(ON_UuidIsNil(model_.m_object_table[0].m_attributes.m_uuid));
  // Layer index 7 falls back to layer 0, the wrong layer index 5 returns to its table position 1,
  // and the repeated id gives way to a different one.
  EXPECT_EQ(model_.m_object_table[1].m_attributes.m_layer_index, 0);
  EXPECT_EQ(model_.m_layer_table[1].m_layer_index, 1);
  EXPECT_NE(0, ON_UuidCompare(model_.m_layer_table[1].m_layer_id, model_.m_layer_table[0].m_layer_id));
  // A second audit must find nothing, so no repair may cause a new problem.
  EXPECT_EQ(AuditLines(false, &repairs, &text), 0) << text;
}

TEST_F(ModelOperations, WriteRefusesModelThatFailsAudit) {
  // The layers are 0 and 1, so 9 names none; the log must quote this number.
  model_.m_object_table[1].m_attributes.m_layer_index = 9;
  const std::string file = (dir_ / "refused.3dm").string();
  ON_wString s;
  ON_TextLog log(s);
  EXPECT_FALSE(model_.Write(file.c_str(), 4, nullptr, &log));
  EXPECT_NE(Utf8(s).find("layer index 9"), std::string::npos) << Utf8(s);
  // Polish has to mend the layer index, since the same Write then succeeds without a further
  // change.
  model_.Polish();
  EXPECT_TRUE(model_.Write(file.c_str(), 4));
}

TEST_F(ModelOperations, WriteFailsForFolderThatDoesNotExist) {
  // The model itself is valid, so the failure has to come from the path.
  EXPECT_FALSE(model_.Write("/nonexistent/folder/x.3dm", 4));
}

// Entries without an object are passed over; any version other than 2, 3, 4 writes 4.
TEST_F(ModelOperations, WriteSkipsEmptyEntriesAndDefaultsToVersion4) {
  // Adds a third entry that has an id but no object; reading back must give 2 objects, not 3.
  model_.m_object_table.AppendNew().m_attributes.m_uuid = NewUuid();
  // Covers values below, just beside and far beyond the accepted range, and a negative one. Each
  // pass writes the same path again, so the file read back is the latest.
  for (int version : {0, 1, 5, 50, -3}) {
    const std::string file = (dir_ / "v.3dm").string();
    ASSERT_TRUE(model_.Write(file.c_str(), version)) << version;
    ONX_Model back;
    ASSERT_TRUE(back.Read(file.c_str()));
    EXPECT_EQ(back.m_3dm_file_version, 4) << version;
    EXPECT_EQ(back.m_object_table.Count(), 2) << version;
  }
}

TEST_F(ModelOperations, PolishStartsRevisionHistoryWithUserAndTime) {
  // Guards the test's premise: with a history already present, the count of 1 below would prove
  // nothing.
  ASSERT_EQ(model_.m_properties.m_RevisionHistory.m_revision_count, 0);
  model_.Polish();
  const ON_3dmRevisionHistory& h = model_.m_properties.m_RevisionHistory;
  EXPECT_EQ(h.m_revision_count, 1);
  EXPECT_FALSE(h.m_sCreatedBy.IsEmpty());
  // tm_year counts from 1900, so 100 stands for the year 2000.
  EXPECT_GT(h.m_create_time.tm_year, 100);  // after 2000
  // Polishing again must not add a revision to a history that has already begun.
  model_.Polish();
  EXPECT_EQ(model_.m_properties.m_RevisionHistory.m_revision_count, 1);
}

TEST_F(ModelOperations, PolishAddsLayerToModelWithout) {
  // The two objects still carry layer indexes 0 and 1. Polish adds a single layer, leaving index 1
  // without a target, so the clean audit at the end also shows that object 1 was moved to an
  // existing layer.
  model_.m_layer_table.Destroy();
  model_.Polish();
  ASSERT_EQ(model_.m_layer_table.Count(), 1);
  EXPECT_FALSE(ON_UuidIsNil(model_.m_layer_table[0].m_layer_id));
  int repairs = 0;
  EXPECT_EQ(model_.Audit(false, &repairs, nullptr, nullptr), 0);
}

TEST_F(ModelOperations, IDefIndexByIdAndName) {
  EXPECT_EQ(model_.IDefIndex(model_.m_idef_table[0].m_uuid), 0);
  EXPECT_EQ(model_.IDefIndex(ON_nil_uuid), -1);
  EXPECT_EQ(model_.IDefIndex(NewUuid()), -1);
  // Name lookup ignores case but needs the whole name, so "Bolt" alone does not find "Bolt M6".
  EXPECT_EQ(model_.IDefIndex(L"bOLT m6"), 0);
  EXPECT_EQ(model_.IDefIndex(L"Bolt"), -1);
  EXPECT_EQ(model_.IDefIndex(L""), -1);
  // The cast gives the null argument the pointer type of the name lookup.
  EXPECT_EQ(model_.IDefIndex(static_cast<const wchar_t*>(nullptr)), -1);
}

TEST_F(ModelOperations, ObjectAndLayerIndex) {
  EXPECT_EQ(model_.ObjectIndex(model_.m_object_table[1].m_attributes.m_uuid), 1);
  EXPECT_EQ(model_.ObjectIndex(ON_nil_uuid), -1);
  EXPECT_EQ(model_.ObjectIndex(NewUuid()), -1);
  EXPECT_EQ(model_.LayerIndex(model_.m_layer_table[1].m_layer_id), 1);
  EXPECT_EQ(model_.LayerIndex(L"second"), 1);
}

TEST_F(ModelOperations, DestroyEmptiesEverythingAndModelIsReusable) {
  // SetUp leaves these members unset, so they are filled here; otherwise their checks after
  // Destroy would pass without showing anything.
  model_.m_bitmap_table.Append(new ON_EmbeddedBitmap());
  model_.m_properties.m_Notes.m_notes = L"x";
  model_.m_3dm_file_version = 4;
  model_.m_sStartSectionComments = "comment";
  model_.Destroy();
  EXPECT_EQ(model_.m_3dm_file_version, 0);
  EXPECT_EQ(model_.m_3dm_opennurbs_version, 0);
  EXPECT_TRUE(model_.m_sStartSectionComments.IsEmpty());
  EXPECT_TRUE(model_.m_properties.m_Notes.m_notes.IsEmpty());
  EXPECT_EQ(model_.m_bitmap_table.Count(), 0);
  EXPECT_EQ(model_.m_layer_table.Count(), 0);
  EXPECT_EQ(model_.m_object_table.Count(), 0);
  EXPECT_EQ(model_.m_idef_table.Count(), 0);
  EXPECT_EQ(model_.m_file_length, 0u);
  EXPECT_EQ(model_.m_crc_error_count, 0);

  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm/v4", {".3dm"});
  ASSERT_FALSE(files.empty());
  // Reading, destroying and reading another file into the same object shows that Destroy leaves a
  // model that can be filled again.
  ASSERT_TRUE(model_.Read(files.back().string().c_str()));
  EXPECT_GT(model_.m_object_table.Count(), 0);
  model_.Destroy();
  EXPECT_EQ(model_.m_object_table.Count(), 0);
  ASSERT_TRUE(model_.Read(files.front().string().c_str()));
}

// Copies of an entry share the object; it is freed once, with the last copy.
TEST(ModelObject, CopiesShareOwnedObject) {
  ON_ClassArray<ONX_Model_Object> table;
  {
    // o goes out of scope before the checks, so from then on only the two table entries keep the
    // point alive.
    ONX_Model_Object o;
    o.m_object = new ON_Point(ON_3dPoint(1, 2, 3));
    o.m_bDeleteObject = true;
    table.Append(o);
    table.Append(o);
  }
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table[0].m_object, table[1].m_object);
  table.Remove(0);
  // Reads through the remaining entry after its twin is gone; had Remove freed the point, this
  // pointer would dangle.
  ASSERT_NE(ON_Point::Cast(table[0].m_object), nullptr);
  EXPECT_EQ(ON_Point::Cast(table[0].m_object)->point.z, 3.0);
}

}  // namespace

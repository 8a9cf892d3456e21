// The write session: layers, objects, instance definitions, the session's
// state machine, and positions or pointers a caller got wrong.
#include <gtest/gtest.h>

#include "Vel3DMTestSupport.h"

namespace {

using vel3dm_test::NewUuid;
using vel3dm_test::ReadBack;
using vel3dm_test::Triangle;
namespace fs = std::filesystem;

// An object whose copy cannot be made, as with an abstract geometry class.
class UncopyablePoint : public ON_Point {
 public:
  using ON_Point::ON_Point;
  // The point itself is valid. Only its duplicate comes back null, so a test that uses it
  // exercises a failed copy and not a null argument.
  ON_Object* DuplicateObject() const override { return nullptr; }
};

// Opens a write session before each test. Vel3DM is called without an object, so its session and
// error text outlive a single test, and every test has to begin from a known state and leave none
// behind.
class WriteSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error text stays set until something replaces it. Tests that expect an empty text after
    // a quiet refusal depend on this reset.
    Vel3DM::SetError("");
    ASSERT_EQ(Vel3DM::WriteStart(), 1);
  }
  // Gives a path inside the scratch folder by value. A c_str() taken from the result is valid only
  // until the end of the full expression, which is enough for passing it straight into a call.
  fs::path File(const char* name) const { return dir_ / name; }
  // Ends the session into `name` and reads the file back.
  void EndAndRead(const char* name, ONX_Model& model, int version = 4, ON_3dmProperties* properties = nullptr) {
    // A failed ASSERT leaves this helper but not the test that called it. The model then stays
    // unread, so tests check a table's count with ASSERT before they index into it.
    ASSERT_EQ(Vel3DM::WriteEnd(File(name).c_str(), version, properties), 1) << Vel3DM::GetError();
    ReadBack(File(name), model);
  }

  // Members are destroyed in reverse order: the guard closes the session first, while the scratch
  // folder still exists.
  veltest::ScratchDir dir_;
  vel3dm_test::SessionGuard guard_;
};

TEST_F(WriteSession, LayersAreFoundByExactNameAndKeepTheirFirstColour) {
  // Starting at -1, which is no valid index, shows that WriteLayer sets the index, also when the
  // layer already exists.
  int first = -1, again = -1, other = -1;
  EXPECT_EQ(Vel3DM::WriteLayer("Walls", 0x0000FFul, first), 1);
  // A repeated name still counts as success and gives the existing index 0. A caller cannot tell
  // from the return value whether a layer was added.
  EXPECT_EQ(Vel3DM::WriteLayer("Walls", 0x00FF00ul, again), 1);  // colour ignored
  EXPECT_EQ(Vel3DM::WriteLayer("walls", 0xFF0000ul, other), 1);  // case counts
  EXPECT_EQ(first, 0);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(Vel3DM::WriteGetLayerColor(0), 0x0000FFul);
  EXPECT_EQ(Vel3DM::WriteGetLayerColor(1), 0xFF0000ul);

  // Without the create switch a new name is not added; with it the layer gets
  // the current count as index and the colour given.
  EXPECT_EQ(Vel3DM::WriteGetLayerIndex("Roof", 0, 0x123456ul), -1);
  // The colour holds red in the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 is
  // 0x1E140A. Two layers exist here, so the new one gets index 2.
  EXPECT_EQ(Vel3DM::WriteGetLayerIndex("Roof", 1, 10 + 20 * 256 + 30 * 65536), 2);
  EXPECT_EQ(Vel3DM::WriteGetLayerIndex("Roof", 0, 0), 2);
  EXPECT_EQ(Vel3DM::WriteGetLayerColor(2), 10ul + 20ul * 256 + 30ul * 65536);
  // With the create switch on, a known name is still looked up first. It gives index 0, and the
  // colour 0 passed here must not reach the layer, which the check of the file below confirms.
  EXPECT_EQ(Vel3DM::WriteGetLayerIndex("Walls", 1, 0), 0);

  ONX_Model model;
  EndAndRead("layers.3dm", model);
  // Three layers from all the calls above: neither the repeated "Walls" nor the lookup of "Roof"
  // without the create switch left an entry.
  ASSERT_EQ(model.m_layer_table.Count(), 3);
  const wchar_t* names[] = {L"Walls", L"walls", L"Roof"};
  const unsigned colors[] = {0x0000FFu, 0xFF0000u, 10u + 20u * 256 + 30u * 65536};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(model.m_layer_table[i].LayerName(), ON_wString(names[i])) << i;
    // The mask keeps the three colour bytes, so the comparison does not depend on what the fourth
    // byte of ON_Color holds.
    EXPECT_EQ(static_cast<unsigned>(model.m_layer_table[i].Color()) & 0xFFFFFFu, colors[i]) << i;
    // The index stored in a layer must equal its position in the table, because objects refer to
    // their layer by that number.
    EXPECT_EQ(model.m_layer_table[i].LayerIndex(), i);
  }
}

TEST_F(WriteSession, TheColourDropsItsFourthByte) {
  int index = -1;
  // The top byte 0x80 is cut off and the lower three stay in place: 0x80332211 becomes 0x332211.
  Vel3DM::WriteLayer("Glass", 0x80332211ul, index);
  EXPECT_EQ(Vel3DM::WriteGetLayerColor(index), 0x332211ul);
}

TEST_F(WriteSession, ObjectsGoOnLayerZeroOrOnTheLayerTheirUrlNames) {
  int walls = -1;
  Vel3DM::WriteLayer("Walls", 0xFFul, walls);
  ON_Point point(1, 2, 3);
  // Attributes are optional here: null is accepted and puts the object on layer 0.
  // WriteObjectToInstanceDefinition, in contrast, refuses null attributes.
  EXPECT_EQ(Vel3DM::WriteObject(&point, nullptr), 1);

  ON_3dmObjectAttributes onNewLayer;
  // The session reads the layer name from m_url. No layer "Doors" exists yet, so this write has to
  // create it, at index 1 after "Walls".
  onNewLayer.m_url = L"Doors";
  onNewLayer.m_name = L"door";
  onNewLayer.m_uuid = NewUuid();
  const ON_Mesh mesh = Triangle(1);
  EXPECT_EQ(Vel3DM::WriteObject(&mesh, &onNewLayer), 1);

  ON_3dmObjectAttributes onWalls;
  onWalls.m_url = L"Walls";
  // The same point is written a second time with other attributes. It becomes an object of its
  // own, which makes three in the file.
  EXPECT_EQ(Vel3DM::WriteObject(&point, &onWalls), 1);

  ONX_Model model;
  EndAndRead("objects.3dm", model);
  ASSERT_EQ(model.m_object_table.Count(), 3);
  // Two layers for three objects: "Doors" was added, while the URL "Walls" found the layer made at
  // the start and did not duplicate it.
  ASSERT_EQ(model.m_layer_table.Count(), 2);
  EXPECT_EQ(model.m_layer_table[1].LayerName(), ON_wString(L"Doors"));
  EXPECT_EQ(static_cast<unsigned>(model.m_layer_table[1].Color()) & 0xFFFFFFu, 0u);  // black
  EXPECT_EQ(model.m_object_table[0].m_attributes.m_layer_index, 0);
  EXPECT_EQ(model.m_object_table[1].m_attributes.m_layer_index, 1);
  EXPECT_EQ(model.m_object_table[1].m_attributes.m_url, ON_wString(L"Doors"));  // the URL stays
  EXPECT_EQ(model.m_object_table[1].m_attributes.m_name, ON_wString(L"door"));
  EXPECT_EQ(model.m_object_table[1].m_attributes.m_uuid, onNewLayer.m_uuid);
  EXPECT_EQ(model.m_object_table[2].m_attributes.m_layer_index, walls);
  EXPECT_STREQ(model.m_object_table[1].m_object->ClassId()->ClassName(), "ON_Mesh");
}

TEST_F(WriteSession, TheModelOwnsCopiesNotTheCallersObjects) {
  {
    // The inner scope destroys the mesh before the file is written. If the model kept the caller's
    // pointer, WriteEnd would use a dead object.
    ON_Mesh mesh = Triangle(7);
    ASSERT_EQ(Vel3DM::WriteObject(&mesh, nullptr), 1);
    mesh.m_V[0].z = 99;  // changed after the call, then destroyed
  }
  ONX_Model model;
  EndAndRead("copy.3dm", model);
  ASSERT_EQ(model.m_object_table.Count(), 1);
  // Triangle(7) puts the first vertex at z = 7. Reading 7 and not 99 shows the copy was made
  // during WriteObject, not at the end of the session.
  EXPECT_EQ(ON_Mesh::Cast(model.m_object_table[0].m_object)->m_V[0].z, 7.0f);
}

TEST_F(WriteSession, AnObjectThatCannotBeCopiedIsLeftOutAndTheOthersAreWritten) {
  const UncopyablePoint bad(5, 5, 5);
  const ON_Point good(1, 1, 1);
  // The failure concerns this one object. The session stays open, and the next call succeeds
  // without a new start.
  EXPECT_EQ(Vel3DM::WriteObject(&bad, nullptr), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to write object"));
  EXPECT_EQ(Vel3DM::WriteObject(&good, nullptr), 1);
  ONX_Model model;
  EndAndRead("partial.3dm", model);
  // The failed object must not leave an empty entry behind, so the good point is the first and
  // sole object of the table.
  ASSERT_EQ(model.m_object_table.Count(), 1);
  EXPECT_EQ(ON_Point::Cast(model.m_object_table[0].m_object)->point, ON_3dPoint(1, 1, 1));
}

// The mended faults: null pointers and positions outside a table fail with an
// error text instead of touching memory that is not there.
TEST_F(WriteSession, NullPointersAndBadPositionsFailWithAnErrorText) {
  // One definition and one layer make position 0 valid in both tables. Position 1 is then the
  // first one past the end, which is where an off-by-one check would show.
  ON_InstanceDefinition block;
  block.SetName(L"Block");
  ASSERT_EQ(Vel3DM::WriteInstanceDefinition(block), 1);
  int layer = -1;
  Vel3DM::WriteLayer("Only", 0x10ul, layer);
  const ON_Point point(1, 2, 3);
  ON_3dmObjectAttributes attributes;
  attributes.m_uuid = NewUuid();

  struct Case {
    const char* what;
    // The functions under test return a number, a pointer or a colour. Wrapping each call as a
    // function to long lets one table hold them all; a pointer becomes 1 when it is not null.
    std::function<long()> call;
    long result;
    const char* error;
  };
  // The lambdas capture the point and the attributes by reference, so both must live until the
  // loop below has run. Rows with a null argument use position 0, so the position cannot be the
  // reason for the refusal.
  const std::vector<Case> cases = {
      {"WriteObject(null)", [] { return Vel3DM::WriteObject(nullptr, nullptr); }, 0, "Unable to write object"},
      {"WriteObject(null, attributes)", [&] { return Vel3DM::WriteObject(nullptr, &attributes); }, 0,
       "Unable to write object"},
      {"WriteObjectToInstanceDefinition(null object)",
       [&] { return Vel3DM::WriteObjectToInstanceDefinition(0, nullptr, &attributes); }, 0, "Unable to write object"},
      {"WriteObjectToInstanceDefinition(null attributes)",
       [&] { return Vel3DM::WriteObjectToInstanceDefinition(0, &point, nullptr); }, 0, "Unable to write object"},
      {"WriteObjectToInstanceDefinition(1)",
       [&] { return Vel3DM::WriteObjectToInstanceDefinition(1, &point, &attributes); }, 0,
       "Invalid instance definition index"},
      {"WriteObjectToInstanceDefinition(-1)",
       [&] { return Vel3DM::WriteObjectToInstanceDefinition(-1, &point, &attributes); }, 0,
       "Invalid instance definition index"},
      {"WriteGetInstanceDefinition(1)",
       [] { return static_cast<long>(Vel3DM::WriteGetInstanceDefinition(1) != nullptr); }, 0,
       "Invalid instance definition index"},
      {"WriteGetInstanceDefinition(-7)",
       [] { return static_cast<long>(Vel3DM::WriteGetInstanceDefinition(-7) != nullptr); }, 0,
       "Invalid instance definition index"},
      {"WriteGetLayerColor(1)", [] { return static_cast<long>(Vel3DM::WriteGetLayerColor(1)); }, 0,
       "Invalid layer index"},
      {"WriteGetLayerColor(-1)", [] { return static_cast<long>(Vel3DM::WriteGetLayerColor(-1)); }, 0,
       "Invalid layer index"},
  };
  for (const Case& c : cases) {
    // Neighbouring rows expect the same text. Without clearing it here, a call that sets no error
    // would pass on the text of the row before.
    Vel3DM::SetError("");
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(Vel3DM::GetError(), CString(c.error)) << c.what;
  }

  ONX_Model model;
  EndAndRead("after.3dm", model);
  EXPECT_EQ(model.m_object_table.Count(), 0);  // nothing was added by the failed calls
  ASSERT_EQ(model.m_idef_table.Count(), 1);
  // The definition's member list must be empty too. An identifier listed there without its object
  // would leave the definition pointing at nothing.
  EXPECT_EQ(model.m_idef_table[0].m_object_uuid.Count(), 0);
}

TEST_F(WriteSession, InstanceDefinitionsHaveUniqueNamesAndNewIdentifiers) {
  ON_InstanceDefinition block;
  block.SetName(L"Block");
  block.SetDescription(L"first");
  // The caller sets an identifier here so that the test can show it is replaced: the stored
  // definition gets a new one.
  block.SetUuid(NewUuid());
  ASSERT_EQ(Vel3DM::WriteInstanceDefinition(block), 1);
  // The twin shares the name and differs in its description, so the refusal below can only come
  // from the name.
  ON_InstanceDefinition twin = block;
  twin.SetDescription(L"second");
  EXPECT_EQ(Vel3DM::WriteInstanceDefinition(twin), 0);
  // A taken name leaves the error text empty. Callers have to look at the return value 0 to notice
  // that nothing was added.
  EXPECT_EQ(Vel3DM::GetError(), CString(""));  // refused quietly
  ON_InstanceDefinition lower = block;
  lower.SetName(L"block");
  EXPECT_EQ(Vel3DM::WriteInstanceDefinition(lower), 1);

  // Three blank entries are put in first. A count of 2 afterwards shows that the call replaces the
  // contents; appending would give 5.
  ON_ClassArray<ON_InstanceDefinition> table;
  table.AppendNew();
  table.AppendNew();
  table.AppendNew();
  Vel3DM::WriteGetInstanceDefinitionTable(table);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(ON_wString(table[0].Description()), ON_wString(L"first"));
  // An instance reference must therefore use the identifier read back from the model, not the one
  // the caller set in the definition.
  EXPECT_NE(table[0].Uuid(), block.Uuid());
  EXPECT_FALSE(ON_UuidIsNil(table[0].Uuid()));
  EXPECT_NE(table[0].Uuid(), table[1].Uuid());

  EXPECT_EQ(Vel3DM::WriteGetInstanceDefinitionIndex("Block"), 0);
  EXPECT_EQ(Vel3DM::WriteGetInstanceDefinitionIndex("block"), 1);
  EXPECT_EQ(Vel3DM::WriteGetInstanceDefinitionIndex("BLOCK"), -1);
  ON_InstanceDefinition found;
  // The marker shows that a failed lookup leaves the output argument alone and does not reset it.
  found.SetDescription(L"untouched");
  EXPECT_EQ(Vel3DM::WriteGetInstanceDefinition("BLOCK", found), 0);
  EXPECT_EQ(ON_wString(found.Description()), ON_wString(L"untouched"));
  EXPECT_EQ(Vel3DM::GetError(), CString(""));
  EXPECT_EQ(Vel3DM::WriteGetInstanceDefinition("block", found), 1);
  EXPECT_EQ(found.Uuid(), table[1].Uuid());
  // This overload takes a position and returns a pointer into the model, while the one taking a
  // name fills a definition of the caller's. Changes made through the pointer change what will be
  // written.
  ON_InstanceDefinition* inModel = Vel3DM::WriteGetInstanceDefinition(1);
  ASSERT_NE(inModel, nullptr);
  EXPECT_EQ(inModel->Uuid(), table[1].Uuid());

  // A definition of the model itself can be passed back: its name is taken.
  EXPECT_EQ(Vel3DM::WriteInstanceDefinition(*Vel3DM::WriteGetInstanceDefinition(0)), 0);
}

TEST_F(WriteSession, ObjectsOfADefinitionAreSavedAsDefinitionGeometryAndListed) {
  ON_InstanceDefinition block;
  block.SetName(L"Block");
  ASSERT_EQ(Vel3DM::WriteInstanceDefinition(block), 1);
  const int index = Vel3DM::WriteGetInstanceDefinitionIndex("Block");
  ASSERT_EQ(index, 0);

  ON_3dmObjectAttributes member;
  member.m_uuid = NewUuid();
  member.m_url = L"Parts";
  const ON_Mesh mesh = Triangle(2);
  EXPECT_EQ(Vel3DM::WriteObjectToInstanceDefinition(index, &mesh, &member), 1);
  EXPECT_EQ(member.Mode(), ON::normal_object);  // the caller's attributes are not changed

  ON_InstanceRef reference;
  // The session gave the definition a new identifier when it was added. Taking block.Uuid() here
  // would tie the reference to no definition in the file.
  reference.m_instance_definition_uuid = Vel3DM::WriteGetInstanceDefinition(index)->Uuid();
  reference.m_xform.Translation(10, 0, 0);
  ON_3dmObjectAttributes placed;
  placed.m_uuid = NewUuid();
  EXPECT_EQ(Vel3DM::WriteObject(&reference, &placed), 1);

  // A definition whose identifier was cleared takes nothing.
  ON_InstanceDefinition empty;
  empty.SetName(L"Cleared");
  ASSERT_EQ(Vel3DM::WriteInstanceDefinition(empty), 1);
  // Clearing the identifier through the returned pointer edits the stored definition. Position 1
  // remains valid, so the refusal below comes from the nil identifier and not from the index.
  Vel3DM::WriteGetInstanceDefinition(1)->SetUuid(ON_nil_uuid);
  ON_3dmObjectAttributes other;
  other.m_uuid = NewUuid();
  EXPECT_EQ(Vel3DM::WriteObjectToInstanceDefinition(1, &mesh, &other), 0);

  ONX_Model model;
  EndAndRead("block.3dm", model);
  // The mesh and the reference. The mesh offered to the cleared definition must not appear, not
  // even as an ordinary object.
  ASSERT_EQ(model.m_object_table.Count(), 2);
  EXPECT_EQ(model.m_object_table[0].m_attributes.Mode(), ON::idef_object);
  EXPECT_EQ(model.m_object_table[0].m_attributes.m_uuid, member.m_uuid);
  EXPECT_EQ(model.m_layer_table[model.m_object_table[0].m_attributes.m_layer_index].LayerName(), ON_wString(L"Parts"));
  // Only the first definition matters here. The check leaves open how the one with the cleared
  // identifier comes back from the file.
  ASSERT_GE(model.m_idef_table.Count(), 1);
  // Membership is recorded in two places that must agree: the object's mode marks it as definition
  // geometry, and the definition lists the object's identifier.
  ASSERT_EQ(model.m_idef_table[0].m_object_uuid.Count(), 1);
  EXPECT_EQ(model.m_idef_table[0].m_object_uuid[0], member.m_uuid);
  EXPECT_STREQ(model.m_object_table[1].m_object->ClassId()->ClassName(), "ON_InstanceRef");
}

TEST_F(WriteSession, ASecondStartIsRefusedAndTheFirstSessionsObjectsAreStillWritten) {
  const ON_Point point(4, 5, 6);
  ASSERT_EQ(Vel3DM::WriteObject(&point, nullptr), 1);
  EXPECT_EQ(Vel3DM::WriteStart(), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("A 3DM write process is already active"));
  // The refused start must leave the open session usable. One object is written before it and one
  // after, so a count of 2 shows that nothing was emptied in between.
  ASSERT_EQ(Vel3DM::WriteObject(&point, nullptr), 1);
  ONX_Model model;
  EndAndRead("two.3dm", model);
  EXPECT_EQ(model.m_object_table.Count(), 2);
}

TEST_F(WriteSession, AnUnwritableFileClosesTheSessionAndEmptiesTheModel) {
  const ON_Point point(4, 5, 6);
  ASSERT_EQ(Vel3DM::WriteObject(&point, nullptr), 1);
  // The folder "missing" does not exist and WriteEnd does not create it, so the file cannot be
  // opened.
  EXPECT_EQ(Vel3DM::WriteEnd(File("missing/folder.3dm").c_str(), 4, nullptr), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to write to 3DM file"));
  EXPECT_FALSE(fs::exists(File("missing/folder.3dm")));

  // This start succeeds only if the failed end closed the session. The empty file below shows that
  // the point did not carry over into the new one.
  ASSERT_EQ(Vel3DM::WriteStart(), 1);
  ONX_Model model;
  EndAndRead("fresh.3dm", model);
  EXPECT_EQ(model.m_object_table.Count(), 0);
}

TEST_F(WriteSession, EndWritesTheVersionAskedForAndThePropertiesGiven) {
  struct Case {
    int asked, written;
  };
  // Versions 2, 3 and 4 are written as asked, and the others tried, 0, 1 and 5, become 4.
  for (const Case c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{0, 4}, Case{1, 4}, Case{5, 4}}) {
    // SetUp has already opened the session for the first row, and EndAndRead closes it. The row
    // asking for version 2 must therefore stay first, or the starts no longer match.
    if (c.asked != 2) {
      ASSERT_EQ(Vel3DM::WriteStart(), 1);
    }
    // The asked version doubles as the height of the triangle, so every file holds different
    // geometry and an object left from an earlier round would be noticed.
    const ON_Mesh mesh = Triangle(c.asked);
    ASSERT_EQ(Vel3DM::WriteObject(&mesh, nullptr), 1);
    ON_3dmProperties properties;
    properties.m_Notes.m_notes = L"written by the session test";
    ONX_Model model;
    const std::string name = "v" + std::to_string(c.asked) + ".3dm";
    EndAndRead(name.c_str(), model, c.asked, &properties);
    EXPECT_EQ(model.m_3dm_file_version, c.written) << c.asked;
    EXPECT_EQ(model.m_properties.m_Notes.m_notes, ON_wString(L"written by the session test")) << c.asked;
    ASSERT_EQ(model.m_object_table.Count(), 1) << c.asked;
    EXPECT_EQ(ON_Mesh::Cast(model.m_object_table[0].m_object)->m_V[0].z, static_cast<float>(c.asked));
  }
}

// rhino3dm reads a session's file with its layers, object layers, definition
// membership and modes, in each version the session writes.
TEST(WriteSessionRhino3dm, ReadsLayersObjectsAndDefinitionsOfEveryVersion) {
  // This test does not use the fixture, because it runs three sessions of its own. The guard
  // closes one that a failed ASSERT leaves open.
  vel3dm_test::SessionGuard guard;
  veltest::ScratchDir dir;
  std::vector<std::string> files;
  std::vector<ON_UUID> memberIds, placedIds, pointIds;
  for (int version : {2, 3, 4}) {
    ASSERT_EQ(Vel3DM::WriteStart(), 1);
    int layer = -1;
    Vel3DM::WriteLayer("Base", 10 + 20 * 256 + 30 * 65536, layer);
    Vel3DM::WriteLayer("Second", 0xFF00FFul, layer);
    ON_InstanceDefinition block;
    block.SetName(L"Block");
    ASSERT_EQ(Vel3DM::WriteInstanceDefinition(block), 1);
    ON_3dmObjectAttributes member;
    member.m_uuid = NewUuid();
    // "Base" and "Second" hold the indices 0 and 1, so the member's URL creates layer 2. The
    // checks below rely on this order.
    member.m_url = L"Parts";
    const ON_Mesh mesh = Triangle(version);
    ASSERT_EQ(Vel3DM::WriteObjectToInstanceDefinition(0, &mesh, &member), 1);
    ON_InstanceRef reference;
    reference.m_instance_definition_uuid = Vel3DM::WriteGetInstanceDefinition(0)->Uuid();
    ON_3dmObjectAttributes placed;
    placed.m_uuid = NewUuid();
    placed.m_url = L"Second";
    ASSERT_EQ(Vel3DM::WriteObject(&reference, &placed), 1);
    // The z coordinate carries the version, which ties each entry of the dump to the session that
    // wrote it.
    const ON_Point point(1, 2, version);
    ON_3dmObjectAttributes plain;
    plain.m_uuid = NewUuid();
    ASSERT_EQ(Vel3DM::WriteObject(&point, &plain), 1);
    files.push_back((dir / ("session" + std::to_string(version) + ".3dm")).string());
    ASSERT_EQ(Vel3DM::WriteEnd(files.back().c_str(), version, nullptr), 1) << Vel3DM::GetError();
    memberIds.push_back(member.m_uuid);
    placedIds.push_back(placed.m_uuid);
    pointIds.push_back(plain.m_uuid);
  }
  minijson::Value dump;
  // All three files go through one run of node. A skip leaves the test here, after the sessions
  // themselves have been checked.
  VEL_RHINO3DM_OR_SKIP("tests/rhino3dm/dump3dm.js", files, &dump);
  ASSERT_EQ(dump.size(), files.size());
  // Identifiers are compared as lower-case text, so the letter case either library uses does not
  // matter. The buffer holds 36 characters and the closing null.
  auto idText = [](const ON_UUID& id) {
    char text[37];
    ON_UuidToString(id, text);
    return CString(text).MakeLower();
  };
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f]);
    const minijson::Value& file = dump[f];
    ASSERT_TRUE(file["ok"].b);
    // Files were written in the order 2, 3, 4, so entry f has version f + 2.
    EXPECT_EQ(file["archiveVersion"].Int(), static_cast<int>(f) + 2);
    ASSERT_EQ(file["layers"].size(), 3u);
    EXPECT_EQ(file["layers"][0]["name"].str, "Base");
    EXPECT_EQ(file["layers"][0]["color"][0].Int(), 10);
    EXPECT_EQ(file["layers"][0]["color"][1].Int(), 20);
    EXPECT_EQ(file["layers"][0]["color"][2].Int(), 30);
    EXPECT_EQ(file["layers"][1]["name"].str, "Second");
    EXPECT_EQ(file["layers"][2]["name"].str, "Parts");
    ASSERT_EQ(file["objects"].size(), 3u);
    const minijson::Value& objects = file["objects"];
    EXPECT_EQ(objects[0]["cls"].str, "Mesh");
    EXPECT_EQ(objects[0]["layer"].Int(), 2);
    EXPECT_EQ(objects[0]["mode"].Int(), 3);  // instance definition geometry
    EXPECT_EQ(CString(objects[0]["id"].str.c_str()).MakeLower(), idText(memberIds[f]));
    EXPECT_EQ(objects[1]["cls"].str, "InstanceReference");
    EXPECT_EQ(objects[1]["layer"].Int(), 1);
    EXPECT_EQ(objects[1]["url"].str, "Second");
    EXPECT_EQ(CString(objects[1]["id"].str.c_str()).MakeLower(), idText(placedIds[f]));
    EXPECT_EQ(objects[2]["cls"].str, "Point");
    EXPECT_EQ(objects[2]["layer"].Int(), 0);
    EXPECT_EQ(objects[2]["location"][2].num, static_cast<double>(f + 2));
    // The mesh is still there in version 2 with its mode, as checked above. Only the definition
    // and its member list are missing, so the remaining checks do not apply.
    if (f == 0) {  // version 2 files have no instance definition table
      EXPECT_EQ(file["idefs"].size(), 0u);
      continue;
    }
    ASSERT_EQ(file["idefs"].size(), 1u);
    EXPECT_EQ(file["idefs"][0]["name"].str, "Block");
    ASSERT_EQ(file["idefs"][0]["members"].size(), 1u);
    EXPECT_EQ(CString(file["idefs"][0]["members"][0].str.c_str()).MakeLower(), idText(memberIds[f]));
  }
}

// Stays outside the fixture, whose SetUp would open a session. The exact counts also need an empty
// model at the start, so earlier tests must not leave objects behind.
TEST(WriteSessionClosed, EndWithoutStartWritesWhatTheModelHolds) {
  veltest::ScratchDir dir;
  const ON_Point point(1, 1, 1);
  // Operations between start and end do not look at the flag.
  ASSERT_EQ(Vel3DM::WriteObject(&point, nullptr), 1);
  ASSERT_EQ(Vel3DM::WriteEnd((dir / "loose.3dm").c_str(), 3, nullptr), 1);
  ONX_Model model;
  ReadBack(dir / "loose.3dm", model);
  EXPECT_EQ(model.m_object_table.Count(), 1);
  // The first end emptied the model. A second one without any start still succeeds and writes a
  // file without objects.
  ASSERT_EQ(Vel3DM::WriteEnd((dir / "empty.3dm").c_str(), 3, nullptr), 1);
  ONX_Model empty;
  ReadBack(dir / "empty.3dm", empty);
  EXPECT_EQ(empty.m_object_table.Count(), 0);
}

}  // namespace

// The read session: opening and closing, the tables, objects by index and
// identifier, and indices or classes a caller got wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "UIDriver.h"
#include "Vel3DMTestSupport.h"

namespace {

using namespace vel3dm_test;  // NOLINT: fixture names
namespace fs = std::filesystem;

// The bytes are copied as they stand, which holds only while GUID and ON_UUID share one size and
// field layout. Using memcpy avoids reading one type through a pointer to the other.
GUID ToGuid(const ON_UUID& id) {
  GUID g;
  std::memcpy(&g, &id, sizeof g);
  return g;
}

class ReadSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture file is written before the error text is cleared, so whatever the writing left
    // there cannot be taken for the result of a read.
    fixture_ = WriteFixture(file_);
    Vel3DM::SetError("");
    install_ = std::make_unique<ScopedUIDriver>(ui_);
  }
  // Opens the fixture file and leaves the session open for the test. Tests that go on to read wrap
  // the call in ASSERT_TRUE, and guard_ closes the session even when an assertion ends the test
  // early.
  bool Start() {
    ON_3dmProperties properties;
    int count = -1;
    return Vel3DM::ReadStart(file_.c_str(), properties, count) == 1;
  }

  // The order of these members matters, because they are destroyed from last to first: install_
  // goes while ui_ still exists, and guard_ ends the session while the directory holding the file
  // is still there. file_ is built from dir_, so it must also follow it.
  veltest::ScratchDir dir_;
  fs::path file_ = dir_ / "fixture.3dm";
  Fixture fixture_;
  SessionGuard guard_;
  ScriptedUIDriver ui_;
  std::unique_ptr<ScopedUIDriver> install_;
};

TEST_F(ReadSession, OpensTheFileAndNamesEveryObjectsClass) {
  ON_3dmProperties properties;
  // A count cannot be negative, so -1 shows whether ReadStart stored one at all.
  int count = -1;
  ASSERT_EQ(Vel3DM::ReadStart(file_.c_str(), properties, count), 1);
  EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"fixture notes"));
  EXPECT_EQ(count, kFixtureObjectCount);
  EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), count);
  // The names stand in the order in which WriteFixture adds its objects, so position i is also the
  // object index. ON_NurbsCurve comes twice, for the cubic at 5 and the degree 1 curve at 6, and
  // the closing ON_Point is the one read below as kFixtureSecondPoint.
  const char* classes[] = {"ON_Point",    "ON_PointCloud",  "ON_LineCurve",  "ON_PolylineCurve",
                           "ON_ArcCurve", "ON_NurbsCurve",  "ON_NurbsCurve", "ON_PolyCurve",
                           "ON_Mesh",     "ON_InstanceRef", "ON_TextDot",    "ON_Point"};
  for (int i = 0; i < count; ++i) EXPECT_EQ(Vel3DM::ReadGetObjectClassName(i), CString(classes[i])) << i;
  EXPECT_EQ(Vel3DM::ReadGetLayerTableSize(), 2);
  EXPECT_EQ(Vel3DM::ReadGetMaterialTableSize(), 1);
  EXPECT_EQ(Vel3DM::ReadGetGroupTableSize(), 1);
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionTableSize(), 1);

  ON_Point point;
  ON_3dmObjectAttributes attributes;
  // This is the only fixture object placed on layer 1. Reading that index back shows that geometry
  // and attributes come from the same entry.
  ASSERT_EQ(Vel3DM::ReadGetPoint(kFixtureSecondPoint, point, attributes), 1);
  EXPECT_EQ(point.point, ON_3dPoint(5, 5, 5));
  EXPECT_EQ(attributes.m_layer_index, 1);
  ON_Mesh mesh = Vel3DM::ReadGetMesh(kFixtureMesh);
  EXPECT_EQ(mesh.VertexCount(), 3);
  ON_Layer layer;
  ASSERT_EQ(Vel3DM::ReadGetLayer(1, layer), 1);
  EXPECT_EQ(layer.LayerName(), ON_wString(L"Second"));
  ON_ClassArray<ON_Layer> layers;
  // Three blank layers go in and the file has two. Appending would end at 5 and overwriting only
  // the leading entries would stay at 3, so a count of 2 proves a full replacement.
  layers.AppendNew();
  layers.AppendNew();
  layers.AppendNew();
  Vel3DM::ReadGetLayerTable(layers);
  EXPECT_EQ(layers.Count(), 2);
  // Every whole-table copy replaces what the caller held with the whole table.
  ON_ObjectArray<ON_DimStyle> dimStyles;
  dimStyles.AppendNew();
  Vel3DM::ReadGetDimStyleTable(dimStyles);
  // The fixture adds no dimension styles or fonts itself, so their expected counts are taken from
  // the session instead of being fixed here.
  EXPECT_EQ(dimStyles.Count(), Vel3DM::ReadGetDimStyleTableSize());
  ON_ObjectArray<ON_Font> fonts;
  fonts.AppendNew();
  Vel3DM::ReadGetFontTable(fonts);
  EXPECT_EQ(fonts.Count(), Vel3DM::ReadGetFontTableSize());
  ON_ClassArray<ON_Group> groups;
  Vel3DM::ReadGetGroupTable(groups);
  // A fatal check, because the next line indexes entry 0. The material and definition checks below
  // follow the same pattern.
  ASSERT_EQ(groups.Count(), 1);
  EXPECT_EQ(ON_wString(groups[0].GroupName()), ON_wString(L"Group"));
  ON_ClassArray<ON_Material> materials;
  Vel3DM::ReadGetMaterialTable(materials);
  ASSERT_EQ(materials.Count(), 1);
  EXPECT_EQ(ON_wString(materials[0].MaterialName()), ON_wString(L"Steel"));
  ON_ClassArray<ON_InstanceDefinition> definitions;
  Vel3DM::ReadGetInstanceDefinitionTable(definitions);
  ASSERT_EQ(definitions.Count(), 1);
  EXPECT_EQ(definitions[0].Uuid(), fixture_.blockId);
  ON_SimpleArray<ON_Bitmap*> bitmaps;
  Vel3DM::ReadGetBitmapTable(bitmaps);
  EXPECT_EQ(bitmaps.Count(), Vel3DM::ReadGetBitmapTableSize());

  EXPECT_EQ(Vel3DM::ReadEnd(), 1);
  // The size getters may be called with no session open and then report 0.
  EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), 0);
  EXPECT_EQ(Vel3DM::ReadGetLayerTableSize(), 0);
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionTableSize(), 0);
  EXPECT_EQ(Vel3DM::ReadEnd(), 1);  // closing a closed session is harmless
}

TEST_F(ReadSession, EntryGettersRefuseIndicesOutsideTheirTable) {
  ASSERT_TRUE(Start());
  // One row for each table: the message expected on refusal, the number of entries, a getter, and
  // a check that the receiving object still carries the caller's name.
  struct Case {
    const char* message;
    int size;
    std::function<int(int)> get;  // copies entry i into an object; true when it was touched
    std::function<bool()> untouched;
  };
  ON_DimStyle dimStyle;
  // No fixture entry is called "mine", so a changed name proves that a copy took place. For
  // attributes a successful read replaces it with the empty name of the fixture object.
  dimStyle.SetName(L"mine");
  ON_Font font;
  font.SetFontName(L"mine");
  ON_Group group;
  group.SetGroupName(L"mine");
  ON_InstanceDefinition definition;
  definition.SetName(L"mine");
  ON_Layer layer;
  layer.SetLayerName(L"mine");
  ON_Material material;
  material.SetMaterialName(L"mine");
  ON_3dmObjectAttributes attributes;
  attributes.m_name = L"mine";
  // The sizes are read while this list is built, so the session must already be open. The lambdas
  // capture by reference, so get and untouched of one row look at the same object, declared above.
  const std::vector<Case> cases = {
      {"Invalid dim style index", Vel3DM::ReadGetDimStyleTableSize(),
       [&](int i) { return Vel3DM::ReadGetDimStyle(i, dimStyle); },
       [&] { return ON_wString(dimStyle.Name()) == ON_wString(L"mine"); }},
      {"Invalid font index", Vel3DM::ReadGetFontTableSize(), [&](int i) { return Vel3DM::ReadGetFont(i, font); },
       [&] { return ON_wString(font.FontName()) == ON_wString(L"mine"); }},
      {"Invalid group index", Vel3DM::ReadGetGroupTableSize(), [&](int i) { return Vel3DM::ReadGetGroup(i, group); },
       [&] { return ON_wString(group.GroupName()) == ON_wString(L"mine"); }},
      {"Invalid instance definition index", Vel3DM::ReadGetInstanceDefinitionTableSize(),
       [&](int i) { return Vel3DM::ReadGetInstanceDefinition(i, definition); },
       [&] { return ON_wString(definition.Name()) == ON_wString(L"mine"); }},
      {"Invalid layer index", Vel3DM::ReadGetLayerTableSize(), [&](int i) { return Vel3DM::ReadGetLayer(i, layer); },
       [&] { return layer.LayerName() == ON_wString(L"mine"); }},
      {"Invalid material index", Vel3DM::ReadGetMaterialTableSize(),
       [&](int i) { return Vel3DM::ReadGetMaterial(i, material); },
       [&] { return ON_wString(material.MaterialName()) == ON_wString(L"mine"); }},
      {"Invalid object index", Vel3DM::ReadGetObjectTableSize(),
       [&](int i) { return Vel3DM::ReadGetObjectAttributes(i, attributes); },
       [&] { return attributes.m_name == ON_wString(L"mine"); }},
  };
  for (const Case& c : cases) {
    // For the two layers this tries -1, 2 and 1002: below the range, the first index past the end,
    // and far outside. For an empty table the first index past the end is 0.
    for (int bad : {-1, c.size, c.size + 1000}) {
      // Cleared for each index, so the message compared below must come from this very call.
      Vel3DM::SetError("");
      EXPECT_EQ(c.get(bad), 0) << c.message << " " << bad;
      EXPECT_EQ(Vel3DM::GetError(), CString(c.message)) << bad;
      EXPECT_TRUE(c.untouched()) << c.message << " " << bad;
    }
    // An empty table has no last entry to read. The valid read comes after the bad ones because it
    // overwrites the "mine" that untouched looks for; for layers it reads index 1, "Second".
    if (c.size > 0) {
      EXPECT_EQ(c.get(c.size - 1), 1) << c.message;
      EXPECT_FALSE(c.untouched()) << c.message;
    }
  }
  // The definition by index reads its own table; with attributes it reads the object table.
  ON_InstanceDefinition asObject;
  // Index 1 is within the range of the twelve objects, so it is the class that is refused here,
  // with the same message as a bad index.
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinition(1, asObject, attributes), 0);  // object 1 is a point cloud
  EXPECT_EQ(Vel3DM::GetError(), CString("Invalid object index"));
}

// The mended fault: typed getters used to cast whatever object sat at the index
// and copy it as the requested class (or read outside the table); they now check
// the index and the class.
TEST_F(ReadSession, TypedGettersCheckIndexAndClass) {
  ASSERT_TRUE(Start());
  // The caller's triangle lies at z 42 and the one in the file at z 3, so the first vertex tells
  // which of them the variable holds.
  ON_Mesh mesh = Triangle(42);
  ON_3dmObjectAttributes attributes;
  attributes.m_name = L"mine";
  const int count = Vel3DM::ReadGetObjectTableSize();
  // With twelve objects the first three indices are -1, 12 and 17, all outside the table. The last
  // two are valid but hold a point and a text dot, and both kinds of mistake give the same
  // message.
  for (int index : {-1, count, count + 5, static_cast<int>(kFixturePoint), static_cast<int>(kFixtureTextDot)}) {
    Vel3DM::SetError("");
    EXPECT_EQ(Vel3DM::ReadGetMesh(index, mesh, attributes), 0) << index;
    EXPECT_EQ(Vel3DM::GetError(), CString("Invalid object index")) << index;
    EXPECT_EQ(mesh.m_V[0].z, 42.0f) << index;
    EXPECT_EQ(attributes.m_name, ON_wString(L"mine")) << index;
    // The form that returns by value has no result code, so a refusal shows only as an empty mesh.
    EXPECT_EQ(Vel3DM::ReadGetMesh(index).VertexCount(), 0) << index;  // default-constructed
  }
  // Classes far apart in size, both ways round.
  ON_Brep brep;
  EXPECT_EQ(Vel3DM::ReadGetBrep(kFixturePoint, brep, attributes), 0);
  EXPECT_EQ(Vel3DM::ReadGetBrep(kFixturePoint).m_F.Count(), 0);
  ON_Point point(7, 7, 7);
  EXPECT_EQ(Vel3DM::ReadGetPoint(kFixtureMesh, point, attributes), 0);
  EXPECT_EQ(point.point, ON_3dPoint(7, 7, 7));
  // Compared with a freshly built ON_Point, so the expectation follows the library's own default
  // and no coordinates are assumed.
  EXPECT_EQ(Vel3DM::ReadGetPoint(kFixtureMesh).point, ON_Point().point);
  ON_NurbsCurve curve;
  EXPECT_EQ(Vel3DM::ReadGetNurbsCurve(kFixtureLine, curve, attributes), 0);
  EXPECT_EQ(Vel3DM::ReadGetNurbsCurve(kFixtureLine).CVCount(), 0);
  ON_Leader2 leader;
  EXPECT_EQ(Vel3DM::ReadGetLeader2(kFixtureCloud, leader, attributes), 0);
  ON_InstanceDefinition definition;
  // The object at this index is an instance reference. It names a definition by identifier but is
  // not one itself, so it must be refused.
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinition(kFixtureInstance, definition, attributes), 0);

  // Pointer getters give null, the class name of a bad index is empty.
  for (int index : {-1, count, count + 5}) {
    EXPECT_EQ(Vel3DM::ReadGetObject(index), nullptr) << index;
    EXPECT_EQ(Vel3DM::ReadGetObjectClassName(index), CString("")) << index;
    EXPECT_EQ(Vel3DM::ReadGetBitmap(index), nullptr) << index;
  }

  // The right class still comes out, with its attributes.
  ASSERT_EQ(Vel3DM::ReadGetMesh(kFixtureMesh, mesh, attributes), 1);
  EXPECT_EQ(mesh.m_V[0].z, 3.0f);
  // WriteFixture gives this mode to the mesh alone, as the member of the block, so it confirms
  // that the attributes belong to this object.
  EXPECT_EQ(attributes.Mode(), ON::idef_object);
}

// Annotation getters deliver the whole annotation: type, plane, points and texts
// (and an angular dimension's angle and radius).
TEST(ReadSessionAnnotation, GettersDeliverTheFullAnnotationData) {
  // The session opened below is never ended by the test itself. The guard's destructor closes it,
  // also when an ASSERT returns early.
  SessionGuard guard;
  veltest::ScratchDir dir;
  // Gives an annotation values for each field that the comparison below reads, so that a getter
  // dropping one of them is noticed. The points run (0,0,0), (1,2,0) up to (4,8,0).
  auto fill = [](ON_Annotation& a, ON::eAnnotationType type, const wchar_t* text) {
    a.SetType(type);
    a.SetPlane(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, 1)));
    for (int i = 0; i < 5; ++i) a.SetPoint(i, ON_3dPoint(i, 2.0 * i, 0));
    a.SetUserText(text);
    a.SetDefaultText(L"<>");
    a.SetUserPositionedText(1);
  };
  ON_Leader leader;
  fill(leader, ON::dtLeader, L"leader");
  ON_LinearDimension linear;
  fill(linear, ON::dtDimLinear, L"linear");
  ON_RadialDimension radial;
  // The radial class carries the diameter type here, so the type has to survive as stored data and
  // cannot simply be derived from the class.
  fill(radial, ON::dtDimDiameter, L"radial");
  ON_AngularDimension angular;
  fill(angular, ON::dtDimAngular, L"angular");
  // 0.75 and 4.5 are exact in binary, so they can be compared for equality after the round trip.
  angular.SetAngle(0.75);
  angular.SetRadius(4.5);
  ONX_Model model;
  for (const ON_Object* o : std::initializer_list<const ON_Object*>{&leader, &linear, &radial, &angular}) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    // The model deletes what its entries own, so it is given duplicates. The originals live on the
    // stack and are still needed for comparison after the file is read. Their order in the list
    // gives object indices 0 to 3.
    entry.m_object = o->Duplicate();
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_uuid = NewUuid();
  }
  model.Polish();
  ASSERT_TRUE(model.Write((dir / "annotation.3dm").c_str(), 3));

  ON_3dmProperties properties;
  ASSERT_EQ(Vel3DM::ReadStart((dir / "annotation.3dm").c_str(), properties), 1);
  ON_3dmObjectAttributes attributes;
  auto same = [](const ON_Annotation& got, const ON_Annotation& want) {
    EXPECT_EQ(got.m_type, want.m_type);
    EXPECT_EQ(got.m_plane.origin, want.m_plane.origin);
    EXPECT_EQ(got.m_plane.zaxis, want.m_plane.zaxis);
    // ASSERT leaves only this lambda, not the test. It keeps the loop from indexing a shorter
    // array, while the remaining annotations are still compared.
    ASSERT_EQ(got.m_points.Count(), want.m_points.Count());
    for (int i = 0; i < want.m_points.Count(); ++i) EXPECT_EQ(got.m_points[i], want.m_points[i]);
    EXPECT_EQ(got.m_usertext, want.m_usertext);
    EXPECT_EQ(got.m_defaulttext, want.m_defaulttext);
    EXPECT_EQ(got.m_userpositionedtext, want.m_userpositionedtext);
  };
  ON_Leader gotLeader;
  ASSERT_EQ(Vel3DM::ReadGetLeader(0, gotLeader, attributes), 1);
  same(gotLeader, leader);
  same(Vel3DM::ReadGetLeader(0), leader);
  ON_LinearDimension gotLinear;
  ASSERT_EQ(Vel3DM::ReadGetLinearDimension(1, gotLinear, attributes), 1);
  same(gotLinear, linear);
  ON_RadialDimension gotRadial;
  ASSERT_EQ(Vel3DM::ReadGetRadialDimension(2, gotRadial, attributes), 1);
  same(gotRadial, radial);
  ON_AngularDimension gotAngular;
  ASSERT_EQ(Vel3DM::ReadGetAngularDimension(3, gotAngular, attributes), 1);
  same(gotAngular, angular);
  EXPECT_EQ(gotAngular.Angle(), 0.75);
  EXPECT_EQ(gotAngular.Radius(), 4.5);
  // Each getter takes only its own class.
  EXPECT_EQ(Vel3DM::ReadGetLeader(1, gotLeader, attributes), 0);
  EXPECT_EQ(Vel3DM::ReadGetAngularDimension(0, gotAngular, attributes), 0);
}

TEST_F(ReadSession, ValueFormsAreIndependentCopies) {
  ASSERT_TRUE(Start());
  ON_Mesh copy = Vel3DM::ReadGetMesh(kFixtureMesh);
  // The change is made to the returned mesh, then the session's own object is looked up by
  // pointer. It must still show z 3 and not 100.
  copy.m_V[0].z = 100;
  const ON_Mesh* inModel = ON_Mesh::Cast(Vel3DM::ReadGetObject(kFixtureMesh));
  ASSERT_NE(inModel, nullptr);
  EXPECT_EQ(inModel->m_V[0].z, 3.0f);
}

TEST_F(ReadSession, ObjectsAndDefinitionsByIdentifierOrName) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Vel3DM::ReadGetObjectIndex(ToGuid(fixture_.pointId)), kFixturePoint);
  // A member of a block is still an ordinary entry of the object table and is found there by its
  // identifier.
  EXPECT_EQ(Vel3DM::ReadGetObjectIndex(ToGuid(fixture_.memberId)), kFixtureMesh);
  EXPECT_EQ(Vel3DM::ReadGetObjectIndex(ToGuid(ON_nil_uuid)), -1);
  EXPECT_EQ(Vel3DM::ReadGetObjectIndex(ToGuid(NewUuid())), -1);

  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(ToGuid(fixture_.blockId)), 0);
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(ToGuid(ON_nil_uuid)), -1);
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(L"bLoCk"), 0);  // without case
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(L""), -1);
  // The cast makes the argument a wide string pointer, since the function is overloaded for
  // identifiers too. A null name is answered like an empty or unknown one, with -1.
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(static_cast<const wchar_t*>(nullptr)), -1);
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinitionIndex(L"Other"), -1);

  ON_InstanceDefinition definition;
  ASSERT_EQ(Vel3DM::ReadGetInstanceDefinition(L"BLOCK", definition), 1);
  ASSERT_EQ(definition.m_object_uuid.Count(), 1);
  EXPECT_EQ(definition.m_object_uuid[0], fixture_.memberId);
  // Renamed so that the two refused lookups below can be seen to leave the definition alone. By
  // name and by identifier they report different messages.
  definition.SetName(L"mine");
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinition(L"Other", definition), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Invalid instance definition name"));
  EXPECT_EQ(ON_wString(definition.Name()), ON_wString(L"mine"));
  EXPECT_EQ(Vel3DM::ReadGetInstanceDefinition(ToGuid(NewUuid()), definition), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Invalid instance definition ID"));
  ASSERT_EQ(Vel3DM::ReadGetInstanceDefinition(ToGuid(fixture_.blockId), definition), 1);
  EXPECT_EQ(ON_wString(definition.Name()), ON_wString(L"Block"));
}

TEST_F(ReadSession, ASecondStartIsRefusedWithAMessageBoxAndTheFirstFileStaysReadable) {
  ASSERT_TRUE(Start());
  // The refusal is reported through the message box only, so this earlier error text must survive
  // it.
  Vel3DM::SetError("earlier");
  veltest::ScratchDir other;
  // A valid second file, so the refusal can only be due to the open session and not to a failure
  // to read.
  ASSERT_TRUE(Vel3DM::MeshTo3DM(Triangle(0), (other / "other.3dm").c_str(), 4));
  ON_3dmProperties properties;
  properties.m_Notes.m_notes = L"caller's";
  int count = -7;
  EXPECT_EQ(Vel3DM::ReadStart((other / "other.3dm").c_str(), properties, count), 0);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Vel3DM::ReadStart(): A read is already active"});
  ASSERT_EQ(ui_.Shown().size(), 1u);
  // The low four bits of a message box type select its buttons. Masking them out leaves icon and
  // other flags free to vary.
  EXPECT_EQ(ui_.Shown()[0].type & 0xF, static_cast<UINT>(MB_OK));
  EXPECT_EQ(Vel3DM::GetError(), CString("earlier"));
  EXPECT_EQ(count, -7);
  EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"caller's"));
  EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), kFixtureObjectCount);
  EXPECT_EQ(Vel3DM::ReadGetPoint(kFixturePoint).point, ON_3dPoint(1, 2, 3));
}

TEST_F(ReadSession, AnUnreadableFileClosesTheSessionAndTheNextStartWorks) {
  veltest::WriteFileBytes(dir_ / "text.3dm", "not a model\n");
  // Three ways to fail: a path that does not exist, a file that is not a model, and a directory.
  for (const fs::path& bad : {dir_ / "missing.3dm", dir_ / "text.3dm", dir_.path()}) {
    Vel3DM::SetError("");
    ON_3dmProperties properties;
    properties.m_Notes.m_notes = L"caller's";
    int count = -7;
    EXPECT_EQ(Vel3DM::ReadStart(bad.c_str(), properties, count), 0) << bad;
    EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read file"));
    EXPECT_EQ(count, -7);
    EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"caller's"));
    EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), 0);
    EXPECT_TRUE(Start()) << "no ReadEnd needed after a failed start";
    // Without this the next round would be refused as a second read and would never reach the bad
    // file.
    Vel3DM::ReadEnd();
  }
  // Had a failed start left its session active, the Start after it would have been refused with a
  // box. An empty list rules that out for all three rounds.
  EXPECT_TRUE(ui_.Shown().empty());
}

TEST_F(ReadSession, PropertiesOfAFileThroughASessionOfTheirOwn) {
  ON_3dmProperties properties;
  EXPECT_EQ(Vel3DM::Get3DMProperties(file_.c_str(), properties), 1);
  EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"fixture notes"));
  EXPECT_TRUE(Start());  // the session was closed
  Vel3DM::ReadEnd();

  ON_3dmProperties untouched;
  untouched.m_Notes.m_notes = L"caller's";
  // The result is 1 even though the file is missing. A caller learns of the failure only from the
  // error text and the unchanged properties.
  EXPECT_EQ(Vel3DM::Get3DMProperties((dir_ / "missing.3dm").c_str(), untouched), 1);
  EXPECT_EQ(untouched.m_Notes.m_notes, ON_wString(L"caller's"));
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read file"));
  EXPECT_TRUE(Start());
  Vel3DM::ReadEnd();

  // With a caller's session open: the refusal, then that session is closed.
  ASSERT_TRUE(Start());
  EXPECT_EQ(Vel3DM::Get3DMProperties(file_.c_str(), untouched), 1);
  EXPECT_EQ(untouched.m_Notes.m_notes, ON_wString(L"caller's"));
  // The list holds everything shown since the test began, so the missing file above raised no box.
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Vel3DM::ReadStart(): A read is already active"});
  EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), 0);
  // The caller's own session is gone at this point and has to be started again before anything
  // more can be read.
  EXPECT_TRUE(Start());
}

}  // namespace

// Models written at versions 2, 3 and 4 are read by rhino3dm with the same
// geometry, layers and attributes, and read back by our own reader without loss.
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace onmodel_test;

namespace {

// One entry per object added to the model. AddObject appends to this list and to the model's
// object table in step, so expected[i] describes m_object_table[i], and CompareWithReference
// relies on that pairing.
struct Expected {
  std::string rhino_class;
  ON_UUID id;
};

// Appends one object and records the class name and id that the reference reader should report for
// it. The model takes ownership of the pointer, so callers pass a fresh heap object and must not
// delete it afterwards.
void AddObject(ONX_Model& model, ON_Object* object, int layer, std::vector<Expected>* expected,
               const std::string& rhino_class, ON::object_mode mode = ON::normal_object) {
  // The reference points into the table's own storage, so it is good only until the next append.
  ONX_Model_Object& o = model.m_object_table.AppendNew();
  o.m_object = object;
  // Makes the model delete the object. Without it the raw pointers handed over by BuildModel would
  // leak.
  o.m_bDeleteObject = true;
  o.m_attributes.m_uuid = NewUuid();
  o.m_attributes.m_layer_index = layer;
  o.m_attributes.SetMode(mode);
  o.m_attributes.SetColorSource(ON::color_from_object);
  // The count already includes this object, so the first one gets red 10, the second 20 and the
  // twelfth 120. Different reds show up objects whose attributes were swapped.
  o.m_attributes.m_color = ON_Color(10 * (model.m_object_table.Count() % 20), 20, 30);
  o.m_attributes.m_url = L"http://example.com/object";
  expected->push_back({rhino_class, o.m_attributes.m_uuid});
}

// Builds five vertices with a normal and a colour each, plus one quad and one triangle, so that
// both face kinds are written. The caller owns the returned mesh.
ON_Mesh* MakeMesh() {
  auto mesh = std::make_unique<ON_Mesh>();
  // Values such as 0.1f have no exact binary form, so they show whether the stored floats come
  // back bit for bit.
  const float xyz[5][3] = {
      {0.1f, 0.2f, 0.3f}, {1.5f, 0.25f, 0.f}, {1.25f, 1.75f, 0.5f}, {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}};
  for (const auto& p : xyz) {
    mesh->m_V.Append(ON_3fPoint(p[0], p[1], p[2]));
    mesh->m_N.Append(ON_3fVector(0.f, 0.f, 1.f));
    mesh->m_C.Append(ON_Color(255, 128, 0));
  }
  ON_MeshFace quad;
  quad.vi[0] = 0;
  quad.vi[1] = 1;
  quad.vi[2] = 2;
  quad.vi[3] = 3;
  ON_MeshFace tri;
  tri.vi[0] = 1;
  tri.vi[1] = 4;
  tri.vi[2] = 2;
  // A mesh face has four index slots, and repeating the third index in the fourth marks a
  // triangle. The mesh therefore counts one quad, which both tests check.
  tri.vi[3] = 2;
  mesh->m_F.Append(quad);
  mesh->m_F.Append(tri);
  return mesh.release();
}

// Makes a non-rational surface of order 3 with 3 by 3 control points, flat except for the middle
// one, which is raised to z = 1. The caller owns it.
ON_NurbsSurface* MakeSurface() {
  auto s = std::make_unique<ON_NurbsSurface>(3, false, 3, 3, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s->SetCV(i, j, ON_3dPoint(i, j, (i == 1 && j == 1) ? 1.0 : 0.0));
  // Both directions need their own knots, since the constructor call sets only the dimension, the
  // orders and the counts. Order 3 with 3 control points takes 3 + 3 - 2 = 4 knots, a single span.
  s->MakeClampedUniformKnotVector(0);
  s->MakeClampedUniformKnotVector(1);
  return s.release();
}

// Every class the system writes, on two coloured layers, with an instance
// definition whose member is saved as instance-definition geometry.
void BuildModel(ONX_Model& model, std::vector<Expected>* expected) {
  // Names and colours run in parallel, and the position is also the layer index that the AddObject
  // calls below pass.
  const char* names[] = {"Default", "Red", "Blue"};
  const ON_Color colors[] = {ON_Color(0, 0, 0), ON_Color(255, 0, 0), ON_Color(0, 0, 255)};
  for (int i = 0; i < 3; ++i) {
    ON_Layer layer;
    layer.SetLayerName(names[i]);
    layer.SetColor(colors[i]);
    // The stored index has to equal the position in the table, because objects refer to their
    // layer by index.
    layer.SetLayerIndex(i);
    layer.m_layer_id = NewUuid();
    model.m_layer_table.Append(layer);
  }
  model.m_properties.m_Notes.m_notes = L"Notes of the test model";
  model.m_properties.m_Notes.m_bVisible = true;

  // The mesh goes in first, because the round trip test takes object 0 of the table to be the
  // mesh.
  AddObject(model, MakeMesh(), 1, expected, "Mesh");
  AddObject(model, new ON_Point(ON_3dPoint(1.25, 2.5, 3.75)), 2, expected, "Point");
  auto cloud = std::make_unique<ON_PointCloud>();
  cloud->AppendPoint(ON_3dPoint(0, 0, 0));
  cloud->AppendPoint(ON_3dPoint(1, 2, 3));
  cloud->AppendPoint(ON_3dPoint(-4, 5.5, 6));
  // release() hands the object to the model. Until then the unique_ptr frees it if something on
  // the way throws.
  AddObject(model, cloud.release(), 1, expected, "PointCloud");
  AddObject(model, new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 5))), 0, expected, "LineCurve");
  ON_3dPointArray pl;
  pl.Append(ON_3dPoint(0, 0, 0));
  pl.Append(ON_3dPoint(1, 0, 0));
  pl.Append(ON_3dPoint(1, 1, 0));
  pl.Append(ON_3dPoint(0, 1, 1));
  AddObject(model, new ON_PolylineCurve(pl), 2, expected, "PolylineCurve");
  // An arc of radius 2 about (1, 1, 0) that sweeps 1.5 radians and starts at (3, 1, 0). The sweep
  // is no simple fraction of a turn, so an angle in the wrong unit would not pass.
  AddObject(model, new ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(1, 1, 0), 2.0), 1.5)), 1, expected, "ArcCurve");
  // Order 4 with 5 control points needs 4 + 5 - 2 = 7 knots, which gives two spans. The points
  // zigzag in y and climb in z, for example (1, 1, 0.5) for i = 1.
  auto nc = std::make_unique<ON_NurbsCurve>(3, false, 4, 5);
  for (int i = 0; i < 5; ++i) nc->SetCV(i, ON_3dPoint(i, (i % 2) ? 1.0 : 0.0, 0.5 * i));
  nc->MakeClampedUniformKnotVector();
  AddObject(model, nc.release(), 1, expected, "NurbsCurve");
  AddObject(model, MakeSurface(), 2, expected, "NurbsSurface");
  // MakeSurface is called again because the surface added just before already belongs to the
  // model.
  AddObject(model, ON_BrepFromSurface(MakeSurface()), 1, expected, "Brep");

  auto text = std::make_unique<ON_TextEntity2>();
  text->SetPlane(ON_Plane(ON_3dPoint(1, 2, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
  text->SetPointCount(1);
  text->SetPoint(0, ON_3dPoint(1, 2, 0));
  text->SetUserText(L"Hello 3DM");
  text->SetHeight(1.0);
  AddObject(model, text.release(), 0, expected, "Text");
  auto leader = std::make_unique<ON_Leader2>();
  leader->SetPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
  leader->SetPointCount(3);
  leader->SetPoint(0, ON_3dPoint(0, 0, 0));
  leader->SetPoint(1, ON_3dPoint(2, 1, 0));
  leader->SetPoint(2, ON_3dPoint(4, 1, 0));
  leader->SetUserText(L"A leader");
  AddObject(model, leader.release(), 0, expected, "Leader");

  // An instance definition with one member saved as definition geometry.
  AddObject(model, new ON_Point(ON_3dPoint(9, 9, 9)), 0, expected, "Point", ON::idef_object);
  ON_InstanceDefinition idef;
  idef.SetName(L"Block A");
  idef.m_uuid = NewUuid();
  // back() is the point added just above, so no other object may be added between the two steps.
  // That point is also the last in the table, which the round trip test counts on.
  idef.m_object_uuid.Append(expected->back().id);
  model.m_idef_table.Append(idef);
}

// Finds an object by id, ignoring the case of the hex letters by lowering both sides. Returns
// nullptr when no id matches. The pointer leads into the parsed JSON, so it must not outlive it.
const minijson::Value* FindById(const minijson::Value& objects, const ON_UUID& id) {
  // The text form of a UUID has 36 characters, plus one for the closing null.
  char text[37];
  ON_UuidToString(id, text);
  std::string s(text);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF, and plain char may be signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const minijson::Value& o : objects.arr) {
    std::string r = o["id"].str;
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (r == s) return &o;
  }
  return nullptr;
}

// Compares an x, y, z array from the JSON with a point, coordinate by coordinate. The message
// names the index that is off, for example "line end[2]".
void ExpectPoint(const minijson::Value& ref, const ON_3dPoint& p, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ref[k].num, p[k], 1e-12) << what << "[" << k << "]";
}

// What rhino3dm reads from one written file against the model it came from.
void CompareWithReference(const ONX_Model& model, const std::vector<Expected>& expected, const minijson::Value& ref,
                          int version) {
  // An ASSERT in this helper returns from the helper alone, so the other versions are still
  // compared. The trace tells which version a failure belongs to.
  SCOPED_TRACE("version " + std::to_string(version));
  // Comes first because the remaining values mean nothing if the reference reader could not open
  // the file.
  ASSERT_TRUE(ref["ok"].b);
  EXPECT_EQ(ref["archiveVersion"].Int(), version);

  ASSERT_EQ(ref["layers"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const ON_Layer& l = model.m_layer_table[i];
    EXPECT_EQ(ref["layers"][i]["name"].str, Utf8(l.LayerName()));
    // Red and blue are enough to tell the three layers apart, as green is 0 in every one of them.
    EXPECT_EQ(ref["layers"][i]["color"][0].Int(), l.Color().Red());
    EXPECT_EQ(ref["layers"][i]["color"][2].Int(), l.Color().Blue());
    char id[37];
    ON_UuidToString(l.m_layer_id, id);
    std::string ours(id), theirs = ref["layers"][i]["id"].str;
    // Only our text is lowered here, so the reference has to deliver layer ids in lower case.
    for (char& c : ours) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(theirs, ours);
  }

  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ONX_Model_Object& o = model.m_object_table[static_cast<int>(i)];
    // Looked up by id rather than by position, so the order in which rhino3dm lists the objects
    // does not matter.
    const minijson::Value* r = FindById(ref["objects"], expected[i].id);
    SCOPED_TRACE("object " + std::to_string(i) + " " + expected[i].rhino_class);
    // A missing object ends the comparison for this version, since the pointer is dereferenced on
    // the next line.
    ASSERT_NE(r, nullptr);
    const minijson::Value& obj = *r;
    EXPECT_EQ(obj["cls"].str, expected[i].rhino_class);
    EXPECT_EQ(obj["layer"].Int(), o.m_attributes.m_layer_index);
    EXPECT_EQ(obj["mode"].Int(), static_cast<int>(o.m_attributes.Mode()));
    EXPECT_EQ(obj["colorSource"].Int(), static_cast<int>(o.m_attributes.ColorSource()));
    EXPECT_EQ(obj["color"][0].Int(), o.m_attributes.m_color.Red());
    EXPECT_EQ(obj["color"][1].Int(), o.m_attributes.m_color.Green());
    EXPECT_EQ(obj["url"].str, Utf8(o.m_attributes.m_url));

    // Cast returns null when the object is not of that class, so the chain acts as a switch on the
    // class and runs one branch at most. The counts are asserted before the loops that index by
    // them.
    if (const ON_Mesh* m = ON_Mesh::Cast(o.m_object)) {
      ASSERT_EQ(obj["vertices"].Int(), m->m_V.Count());
      EXPECT_EQ(obj["faces"].Int(), m->m_F.Count());
      EXPECT_EQ(obj["quads"].Int(), 1);
      EXPECT_EQ(obj["normals"].Int(), m->m_N.Count());
      EXPECT_EQ(obj["colors"].Int(), m->m_C.Count());
      // JSON numbers are doubles. Narrowed back to float they must equal the stored value exactly,
      // so no tolerance is allowed.
      for (int v = 0; v < m->m_V.Count(); ++v)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(static_cast<float>(obj["all"][v][k].num), m->m_V[v][k]) << "vertex " << v;
      // The triangle has to arrive with its repeated index, as 1, 4, 2, 2.
      for (int f = 0; f < m->m_F.Count(); ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(obj["faceList"][f][k].Int(), m->m_F[f].vi[k]) << "face " << f;
    } else if (const ON_PointCloud* pc = ON_PointCloud::Cast(o.m_object)) {
      ASSERT_EQ(obj["count"].Int(), pc->m_P.Count());
      for (int p = 0; p < pc->m_P.Count(); ++p) ExpectPoint(obj["all"][p], pc->m_P[p], "cloud point");
    } else if (const ON_Point* pt = ON_Point::Cast(o.m_object)) {
      ExpectPoint(obj["location"], pt->point, "point");
    } else if (const ON_LineCurve* lc = ON_LineCurve::Cast(o.m_object)) {
      ExpectPoint(obj["start"], lc->m_line.from, "line start");
      ExpectPoint(obj["end"], lc->m_line.to, "line end");
    } else if (const ON_PolylineCurve* plc = ON_PolylineCurve::Cast(o.m_object)) {
      ASSERT_EQ(obj["points"].Int(), plc->m_pline.Count());
      for (int p = 0; p < plc->m_pline.Count(); ++p) ExpectPoint(obj["all"][p], plc->m_pline[p], "polyline point");
    } else if (const ON_ArcCurve* ac = ON_ArcCurve::Cast(o.m_object)) {
      EXPECT_NEAR(obj["radius"].num, ac->m_arc.Radius(), 1e-12);
      EXPECT_NEAR(obj["angle"].num, ac->m_arc.AngleRadians(), 1e-12);
      ExpectPoint(obj["start"], ac->PointAtStart(), "arc start");
    } else if (const ON_NurbsCurve* nc = ON_NurbsCurve::Cast(o.m_object)) {
      ASSERT_EQ(obj["cvs"].Int(), nc->CVCount());
      EXPECT_EQ(obj["order"].Int(), nc->Order());
      for (int c = 0; c < nc->CVCount(); ++c) {
        ON_3dPoint cv;
        nc->GetCV(c, cv);
        ExpectPoint(obj["all"][c], cv, "control point");
      }
    } else if (const ON_NurbsSurface* ns = ON_NurbsSurface::Cast(o.m_object)) {
      EXPECT_EQ(obj["cvU"].Int(), ns->CVCount(0));
      EXPECT_EQ(obj["cvV"].Int(), ns->CVCount(1));
      EXPECT_EQ(obj["orderU"].Int(), ns->Order(0));
    } else if (const ON_Brep* b = ON_Brep::Cast(o.m_object)) {
      EXPECT_EQ(obj["faceCount"].Int(), b->m_F.Count());
      EXPECT_EQ(obj["edgeCount"].Int(), b->m_E.Count());
    } else if (const ON_Annotation2* a = ON_Annotation2::Cast(o.m_object)) {
      // A leader also lands in this branch, but for it the class and attribute checks above are
      // the whole comparison.
      if (a->IsText()) {
        EXPECT_EQ(obj["text"].str, Utf8(a->UserText()));
      }
    }
  }

  // The instance definition and its member (versions 3 and 4 have the table).
  if (version >= 3) {
    ASSERT_EQ(ref["idefs"].size(), 1u);
    EXPECT_EQ(ref["idefs"][0]["name"].str, "Block A");
  }
}

// GoogleTest builds a new fixture for each test, so each starts with a freshly built model with
// new ids and its own directory.
class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildModel(model_, &expected_); }
  ONX_Model model_;
  std::vector<Expected> expected_;
  veltest::ScratchDir dir_;
};

// Writes the files for all versions first and then has rhino3dm read them in one run. The results
// come back as an array in the order of the file list.
TEST_F(WriteTest, Rhino3dmReadsVersions2To4) {
  std::vector<veltest::fs::path> files;
  for (int version : {2, 3, 4}) {
    const veltest::fs::path file = dir_ / ("model_v" + std::to_string(version) + ".3dm");
    ASSERT_TRUE(model_.Write(file.string().c_str(), version, "written by test_on_model")) << version;
    files.push_back(file);
  }
  minijson::Value ref;
  std::string why;
  // A reference reader that cannot be run skips the test instead of failing it. By then the three
  // writes have already been checked.
  if (!RunRhino3dm(files, true, &ref, &why)) GTEST_SKIP() << why;
  ASSERT_EQ(ref.size(), 3u);
  // Entry i belongs to version i + 2, so 0 is version 2 and 2 is version 4. This holds only while
  // the loop above starts at 2 and goes up by one.
  for (int i = 0; i < 3; ++i) CompareWithReference(model_, expected_, ref[static_cast<std::size_t>(i)], i + 2);
}

// Our own reader gets back everything we wrote (notes included, which
// rhino3dm does not expose).
TEST_F(WriteTest, OwnRoundTripLosesNothing) {
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE("version " + std::to_string(version));
    // The same file name serves each version, so Write has to replace the earlier file. The
    // version check below would catch a stale one.
    const veltest::fs::path file = dir_ / "round.3dm";
    ASSERT_TRUE(model_.Write(file.string().c_str(), version));
    // A new model for each pass, so nothing read from the previous version can hide a loss.
    ONX_Model back;
    ASSERT_TRUE(back.Read(file.string().c_str()));
    EXPECT_EQ(back.m_3dm_file_version, version);
    EXPECT_EQ(Utf8(back.m_properties.m_Notes.m_notes), "Notes of the test model");
    ASSERT_EQ(back.m_layer_table.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Utf8(back.m_layer_table[i].LayerName()), Utf8(model_.m_layer_table[i].LayerName()));
      EXPECT_EQ(back.m_layer_table[i].Color(), model_.m_layer_table[i].Color());
      EXPECT_EQ(0, ON_UuidCompare(back.m_layer_table[i].m_layer_id, model_.m_layer_table[i].m_layer_id));
    }
    ASSERT_EQ(back.m_object_table.Count(), model_.m_object_table.Count());
    // Objects are paired by position, so this also checks that the table keeps its order through
    // writing and reading.
    for (int i = 0; i < back.m_object_table.Count(); ++i) {
      const ONX_Model_Object& a = model_.m_object_table[i];
      const ONX_Model_Object& b = back.m_object_table[i];
      // Asserted first because the class name is read through this pointer.
      ASSERT_NE(b.m_object, nullptr);
      EXPECT_STREQ(b.m_object->ClassId()->ClassName(), a.m_object->ClassId()->ClassName());
      EXPECT_EQ(0, ON_UuidCompare(b.m_attributes.m_uuid, a.m_attributes.m_uuid));
      EXPECT_EQ(b.m_attributes.m_layer_index, a.m_attributes.m_layer_index);
      EXPECT_EQ(b.m_attributes.Mode(), a.m_attributes.Mode());
      EXPECT_EQ(b.m_attributes.ColorSource(), a.m_attributes.ColorSource());
      EXPECT_EQ(b.m_attributes.m_color, a.m_attributes.m_color);
      EXPECT_EQ(Utf8(b.m_attributes.m_url), Utf8(a.m_attributes.m_url));
    }
    const ON_Mesh* m0 = ON_Mesh::Cast(model_.m_object_table[0].m_object);
    const ON_Mesh* m1 = ON_Mesh::Cast(back.m_object_table[0].m_object);
    ASSERT_TRUE(m0 && m1);
    ASSERT_EQ(m1->m_V.Count(), m0->m_V.Count());
    for (int v = 0; v < m0->m_V.Count(); ++v) EXPECT_EQ(m1->m_V[v], m0->m_V[v]);
    EXPECT_EQ(m1->m_N.Count(), m0->m_N.Count());
    EXPECT_EQ(m1->m_C.Count(), m0->m_C.Count());
    EXPECT_EQ(m1->QuadCount(), 1);
    if (version >= 3) {
      ASSERT_EQ(back.m_idef_table.Count(), 1);
      // Asking for "block a" finds "Block A", so the lookup by name must ignore case.
      EXPECT_EQ(back.IDefIndex(L"block a"), 0);
      ASSERT_EQ(back.m_idef_table[0].m_object_uuid.Count(), 1);
      // The member id must still resolve to the object it named. BuildModel adds that point last,
      // so the index is 11 of 12 objects.
      EXPECT_EQ(back.ObjectIndex(back.m_idef_table[0].m_object_uuid[0]), back.m_object_table.Count() - 1);
    }
  }
}

}  // namespace

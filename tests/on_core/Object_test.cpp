// Class records, casts, duplication and user data.
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace oncore_test {

// Declares small geometry and user-data classes, registers them with the class-record macros, and
// checks that the library can then name, find, create, cast and copy them. TestSquare derives from
// TestShape, which gives the casts a chain of two user classes below ON_Geometry, and TestNote
// rides along on a square to show what duplication does with attached data. Casting, factories and
// duplication all depend on the records, so each DECLARE needs its matching IMPLEMENT.
class TestShape : public ON_Geometry {
  ON_OBJECT_DECLARE(TestShape);

 public:
  ON_3dPointArray m_points;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override {
    return m_points.GetBBox(boxmin, boxmax, bGrowBox);
  }
  // The base class gets the same matrix after the points have moved, and its result is what the
  // caller sees.
  bool Transform(const ON_Xform& xform) override {
    m_points.Transform(xform);
    return ON_Geometry::Transform(xform);
  }
  // Read must take the fields in the order Write puts them out.
  bool Write(ON_BinaryArchive& ar) const override { return ar.WriteArray(m_points); }
  bool Read(ON_BinaryArchive& ar) override { return ar.ReadArray(m_points); }
};

// The extra field lets the duplication test notice a copy that was cut down to the base class.
class TestSquare : public TestShape {
  ON_OBJECT_DECLARE(TestSquare);

 public:
  double m_side = 1.0;
};

class TestNote : public ON_UserData {
  ON_OBJECT_DECLARE(TestNote);

 public:
  TestNote() {
    // This is the key that GetUserData looks the note up by.
    m_userdata_uuid = ON_UuidFromString("0F2A49C4-6F1D-4B47-9C1F-2C3A7E9A1B01");
    m_application_uuid = ON_UuidFromString("0F2A49C4-6F1D-4B47-9C1F-2C3A7E9A1B02");
    // A count above zero lets the note be copied along with its owner; at zero it would stay
    // behind.
    m_userdata_copycount = 1;
  }
  ON_wString m_text;
  bool Archive() const override { return true; }
  bool Write(ON_BinaryArchive& ar) const override { return ar.WriteString(m_text); }
  bool Read(ON_BinaryArchive& ar) override { return ar.ReadString(m_text); }
};

// The base named here must match the C++ base, since IsKindOf and Cast climb these links. Each
// class needs a UUID of its own because the registry looks records up by it.
ON_OBJECT_IMPLEMENT(TestShape, ON_Geometry, "7C9E2D30-3C55-4B0E-8E0B-9A3E4F1D2C01");
ON_OBJECT_IMPLEMENT(TestSquare, TestShape, "7C9E2D30-3C55-4B0E-8E0B-9A3E4F1D2C02");
ON_OBJECT_IMPLEMENT(TestNote, ON_UserData, "7C9E2D30-3C55-4B0E-8E0B-9A3E4F1D2C03");

namespace {

TEST(OnClassId, NamesBasesAndRegistry) {
  TestSquare sq;
  EXPECT_STREQ(sq.ClassId()->ClassName(), "TestSquare");
  EXPECT_STREQ(sq.ClassId()->BaseClassName(), "TestShape");
  EXPECT_EQ(sq.ClassId()->BaseClass(), &TestShape::m_TestShape_class_id);
  EXPECT_EQ(TestShape::m_TestShape_class_id.BaseClass(), &ON_Geometry::m_ON_Geometry_class_id);
  EXPECT_EQ(ON_Geometry::m_ON_Geometry_class_id.BaseClass(), &ON_Object::m_ON_Object_class_id);
  EXPECT_TRUE(sq.IsKindOf(ON_CLASS_RTTI(ON_Geometry)));
  EXPECT_FALSE(sq.IsKindOf(ON_CLASS_RTTI(ON_UserData)));
  EXPECT_EQ(ON_ClassId::ClassId(ON_CLASS_ID(TestSquare)), ON_CLASS_RTTI(TestSquare));
  EXPECT_EQ(ON_ClassId::ClassId("TestShape"), ON_CLASS_RTTI(TestShape));
  EXPECT_EQ(ON_ClassId::ClassId(ON_nil_uuid), nullptr);
  EXPECT_EQ(ON_ClassId::ClassId(ON_UuidFromString("4ED7D4DA-E947-11d3-BFE5-0010830122F0")), ON_CLASS_RTTI(ON_Geometry));
  // Abstract classes have no factory.
  EXPECT_EQ(ON_CLASS_RTTI(ON_Geometry)->Create(), nullptr);
  // The factory hands over a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<ON_Object> made(ON_CLASS_RTTI(TestSquare)->Create());
  EXPECT_NE(TestSquare::Cast(made.get()), nullptr);
}

TEST(OnObject, CastAcceptsSubclassesOnly) {
  TestSquare sq;
  TestShape sh;
  ON_Object* o = &sq;
  EXPECT_EQ(TestShape::Cast(o), &sq);
  EXPECT_EQ(TestSquare::Cast(o), &sq);
  EXPECT_EQ(ON_Geometry::Cast(o), &sq);
  // The object is really a TestShape, so casting down to the subclass gives null instead of a
  // wrong pointer.
  EXPECT_EQ(TestSquare::Cast(static_cast<ON_Object*>(&sh)), nullptr);
  EXPECT_EQ(TestShape::Cast(static_cast<ON_Object*>(nullptr)), nullptr);
  const ON_Object* co = &sh;
  EXPECT_EQ(TestShape::Cast(co), &sh);
  EXPECT_EQ(ON_UserData::Cast(co), nullptr);
}

TEST(OnObject, DuplicateIsDeepAndKeepsTheExactClass) {
  TestSquare sq;
  sq.m_side = 2.5;
  sq.m_points.Append(ON_3dPoint(1, 2, 3));
  // Allocated with new because the square owns the note once it is attached and deletes it when
  // destroyed.
  auto* note = new TestNote();
  note->m_text = L"hello";
  ASSERT_TRUE(sq.AttachUserData(note));

  // Duplicating through a base reference shows that the object's own class decides what gets
  // created.
  const ON_Object& base = sq;
  std::unique_ptr<ON_Object> dup(base.Duplicate());
  TestSquare* copy = TestSquare::Cast(dup.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->ClassId()->ClassName(), "TestSquare");
  EXPECT_EQ(copy->m_side, 2.5);
  copy->m_points[0].x = 99;
  EXPECT_EQ(sq.m_points[0].x, 1.0);
  // User data with a copy count travels with the copy, as a separate item.
  auto* copied_note = TestNote::Cast(copy->GetUserData(note->m_userdata_uuid));
  ASSERT_NE(copied_note, nullptr);
  EXPECT_NE(copied_note, note);
  EXPECT_EQ(copied_note->Owner(), copy);
  EXPECT_EQ(copied_note->m_text, ON_wString(L"hello"));
  // Detaching and deleting user data leaves the owner consistent.
  delete sq.GetUserData(note->m_userdata_uuid);
  // The deleted note must have unlinked itself, or the square would later delete it a second time.
  EXPECT_EQ(sq.FirstUserData(), nullptr);
}

TEST(OnGeometry, BoundingBoxAndTransforms) {
  TestShape s;
  s.m_points.Append(ON_3dPoint(0, 0, 0));
  s.m_points.Append(ON_3dPoint(1, 2, 3));
  ON_BoundingBox b = s.BoundingBox();
  EXPECT_EQ(b.m_max, ON_3dPoint(1, 2, 3));
  ASSERT_TRUE(s.Translate(ON_3dVector(1, 1, 1)));
  ASSERT_TRUE(s.Scale(2.0));
  ASSERT_TRUE(s.Rotate(0.5 * ON_PI, ON_zaxis, ON_origin));
  b = s.BoundingBox();
  // The far corner (1, 2, 3) moves to (2, 3, 4), doubles to (4, 6, 8) and turns to (-6, 4, 8). The
  // origin ends at (-2, 2, 2), so the far corner sets all three limits checked here.
  EXPECT_NEAR(b.m_min.x, -6.0, 1e-12);
  EXPECT_NEAR(b.m_max.y, 4.0, 1e-12);
  EXPECT_NEAR(b.m_max.z, 8.0, 1e-12);
}

}  // namespace
}  // namespace oncore_test

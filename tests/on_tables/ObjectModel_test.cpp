// Class records and copies of the table and annotation classes.
#include "TablesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using ontables_test::MakeUuid;

namespace {

// Checks the runtime class system that reading and copying objects rely on. One table of names and
// factories drives the test of class names, uuid lookup and Duplicate for each listed class. The
// other tests check that Cast follows the inheritance tree, that changing a duplicate leaves its
// original alone, and that the two abstract annotation bases are registered but cannot be created.
struct ClassCase {
  const char* name;
  std::function<ON_Object*()> make;
};

TEST(ObjectModel, ClassNamesAreExact) {
  // Each entry pairs the expected name with a factory whose result the caller must delete. A class
  // missing from this list is not covered by the loop below.
  const ClassCase cases[] = {
      {"ON_Layer", [] { return new ON_Layer; }},
      {"ON_Material", [] { return new ON_Material; }},
      {"ON_Group", [] { return new ON_Group; }},
      {"ON_Font", [] { return new ON_Font; }},
      {"ON_DimStyle", [] { return new ON_DimStyle; }},
      {"ON_Linetype", [] { return new ON_Linetype; }},
      {"ON_HatchPattern", [] { return new ON_HatchPattern; }},
      {"ON_TextureMapping", [] { return new ON_TextureMapping; }},
      {"ON_Light", [] { return new ON_Light; }},
      {"ON_HistoryRecord", [] { return new ON_HistoryRecord; }},
      {"ON_Bitmap", [] { return new ON_Bitmap; }},
      {"ON_WindowsBitmap", [] { return new ON_WindowsBitmap; }},
      {"ON_WindowsBitmapEx", [] { return new ON_WindowsBitmapEx; }},
      {"ON_EmbeddedBitmap", [] { return new ON_EmbeddedBitmap; }},
      {"ON_InstanceDefinition", [] { return new ON_InstanceDefinition; }},
      {"ON_InstanceRef", [] { return new ON_InstanceRef; }},
      {"ON_3dmObjectAttributes", [] { return new ON_3dmObjectAttributes; }},
      {"ON_TextEntity", [] { return new ON_TextEntity; }},
      {"ON_Leader", [] { return new ON_Leader; }},
      {"ON_LinearDimension", [] { return new ON_LinearDimension; }},
      {"ON_RadialDimension", [] { return new ON_RadialDimension; }},
      {"ON_AngularDimension", [] { return new ON_AngularDimension; }},
      {"ON_TextEntity2", [] { return new ON_TextEntity2; }},
      {"ON_Leader2", [] { return new ON_Leader2; }},
      {"ON_LinearDimension2", [] { return new ON_LinearDimension2; }},
      {"ON_RadialDimension2", [] { return new ON_RadialDimension2; }},
      {"ON_AngularDimension2", [] { return new ON_AngularDimension2; }},
      {"ON_TextDot", [] { return new ON_TextDot; }},
      {"ON_AnnotationTextDot", [] { return new ON_AnnotationTextDot; }},
      {"ON_AnnotationArrow", [] { return new ON_AnnotationArrow; }},
  };
  for (const ClassCase& c : cases) {
    // Owned at once, so the object is also freed when an ASSERT leaves the test.
    std::unique_ptr<ON_Object> object(c.make());
    // Must stop the test, because the next line goes through this pointer.
    ASSERT_NE(object->ClassId(), nullptr) << c.name;
    EXPECT_STREQ(object->ClassId()->ClassName(), c.name);
    // the record found by uuid is this class's own record
    EXPECT_EQ(ON_ClassId::ClassId(object->ClassId()->Uuid()), object->ClassId()) << c.name;
    // Called through the base class pointer. If a class did not duplicate as itself, the copy
    // would be a base class object and the name check below would show it.
    std::unique_ptr<ON_Object> copy(object->Duplicate());
    ASSERT_TRUE(copy) << c.name;
    EXPECT_STREQ(copy->ClassId()->ClassName(), c.name);
  }
}

TEST(ObjectModel, CastFollowsTheClassTree) {
  ON_Leader2 leader;
  // Using a plain ON_Object pointer makes the result depend on the class of the object itself and
  // not on the declared type of the variable.
  ON_Object* object = &leader;
  EXPECT_NE(ON_Annotation2::Cast(object), nullptr);
  EXPECT_NE(ON_Geometry::Cast(object), nullptr);
  // A sibling under ON_Annotation2 must not match, and neither must ON_Annotation, which is a
  // separate tree in spite of its similar name.
  EXPECT_EQ(ON_TextEntity2::Cast(object), nullptr);
  EXPECT_EQ(ON_Annotation::Cast(object), nullptr);

  ON_AnnotationTextDot dot;
  EXPECT_NE(ON_Point::Cast(&dot), nullptr);
  ON_WindowsBitmapEx bitmap;
  // Checks two steps of the tree: the Ex class must match its parent class and also the bitmap
  // base above it.
  EXPECT_NE(ON_WindowsBitmap::Cast(&bitmap), nullptr);
  EXPECT_NE(ON_Bitmap::Cast(&bitmap), nullptr);
}

// Each block changes the copy and then looks at the original; a shared buffer would let the change
// show through.
TEST(ObjectModel, DuplicateMakesDeepCopies) {
  ON_Layer layer;
  layer.SetLayerName(L"A");
  std::unique_ptr<ON_Layer> layer_copy(layer.Duplicate());
  layer_copy->SetLayerName(L"B");
  EXPECT_TRUE(layer.LayerName() == ON_wString(L"A"));

  ON_3dmObjectAttributes attributes;
  attributes.AddToGroup(1);
  std::unique_ptr<ON_3dmObjectAttributes> attributes_copy(attributes.Duplicate());
  attributes_copy->AddToGroup(2);
  EXPECT_EQ(attributes.GroupCount(), 1);
  EXPECT_EQ(attributes_copy->GroupCount(), 2);

  ON_InstanceDefinition idef;
  idef.m_object_uuid.Append(MakeUuid(1));
  std::unique_ptr<ON_InstanceDefinition> idef_copy(idef.Duplicate());
  idef_copy->m_object_uuid.Append(MakeUuid(2));
  // Overwrites an element as well as appending one. With a shared buffer the original's count
  // could still be 1 while its first uuid had changed.
  idef_copy->m_object_uuid[0] = MakeUuid(3);
  ASSERT_EQ(idef.m_object_uuid.Count(), 1);
  EXPECT_EQ(0, ON_UuidCompare(idef.m_object_uuid[0], MakeUuid(1)));

  ON_Leader2 leader;
  leader.AddPoint(ON_2dPoint(1, 1));
  std::unique_ptr<ON_Leader2> leader_copy(leader.Duplicate());
  leader_copy->AddPoint(ON_2dPoint(2, 2));
  EXPECT_EQ(leader.PointCount(), 1);

  ON_WindowsBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(2, 2, 24));
  std::unique_ptr<ON_WindowsBitmap> bitmap_copy(bitmap.Duplicate());
  // The pixels are held in a buffer, so the write must go to the copy's own memory. The original
  // still has the 0 that a new bitmap starts with.
  bitmap_copy->Bits(0)[0] = 99;
  EXPECT_EQ(bitmap.Bits(0)[0], 0);

  ON_HatchPattern pattern;
  pattern.AddHatchLine(ON_HatchLine());
  std::unique_ptr<ON_HatchPattern> pattern_copy(pattern.Duplicate());
  // The dash array sits inside an element of the line array, so copying the lines must copy their
  // dashes too.
  pattern_copy->m_lines[0].m_dashes.Append(1.0);
  EXPECT_EQ(pattern.m_lines[0].m_dashes.Count(), 0);
}

TEST(ObjectModel, AbstractAnnotationBasesHaveNoFactory) {
  // Looks the classes up by name. The records must exist, so that IsDerivedFrom can use them,
  // while Create gives null because there is no object to make.
  const ON_ClassId* annotation = ON_ClassId::ClassId("ON_Annotation");
  const ON_ClassId* annotation2 = ON_ClassId::ClassId("ON_Annotation2");
  ASSERT_NE(annotation, nullptr);
  ASSERT_NE(annotation2, nullptr);
  EXPECT_EQ(annotation->Create(), nullptr);
  EXPECT_EQ(annotation2->Create(), nullptr);
}

}  // namespace

// Run-time class names, deep copies and archive round trips of the curve classes.
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A table of sample curves, each a factory paired with its expected class name, is run through the
// same checks: class identity, deep copying, and writing to and reading from an archive. Every
// factory call makes a fresh curve, so a test may change or destroy what it gets. Copies and
// curves read back are compared with their source by domain, dimension and sampled points. The
// archive tests run once per format version, and they also feed the reader data that is cut short
// or claims far too much.
std::unique_ptr<ON_Curve> MakeLine() {
  return std::make_unique<ON_LineCurve>(ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(-4, 5, 6)));
}

std::unique_ptr<ON_Curve> MakePolyline() {
  ON_3dPointArray pts;
  pts.Append(ON_3dPoint(0, 0, 0));
  pts.Append(ON_3dPoint(1, 1, 0));
  pts.Append(ON_3dPoint(2, 0, 1));
  pts.Append(ON_3dPoint(3, 1, 1));
  return std::make_unique<ON_PolylineCurve>(pts);
}

std::unique_ptr<ON_Curve> MakeArc() {
  return std::make_unique<ON_ArcCurve>(ON_Arc(ontest::CircleXY(ON_3dPoint(1, 1, 1), 2.0), ON_Interval(0.3, 2.0)));
}

std::unique_ptr<ON_Curve> MakeCircle() {
  return std::make_unique<ON_ArcCurve>(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(1, 1, 1)), 3.0));
}

std::unique_ptr<ON_Curve> MakeNurbs() {
  ON_3dPoint pts[6] = {{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 2, 2}, {5, 0, 1}, {7, 1, 0}};
  auto nc = std::make_unique<ON_NurbsCurve>();
  nc->CreateClampedUniformNurbs(3, 4, 6, pts, 0.5);
  // A weight other than 1 makes the curve rational, so copies and archives have to carry weights
  // as well.
  nc->SetWeight(2, 0.5);
  return nc;
}

std::unique_ptr<ON_Curve> MakePoly() {
  auto poly = std::make_unique<ON_PolyCurve>();
  poly->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  poly->Append(new ON_ArcCurve(ON_Arc(ontest::CircleXY(ON_3dPoint(1, 1, 0), 1.0), ON_Interval(-0.5 * ON_PI, 0.0))));
  // release gives up ownership because the poly curve takes over the segment.
  poly->Append(MakeNurbs().release());
  return poly;
}

// The name is held beside the factory, not taken from the curve, so that a wrong run-time class
// shows up.
struct CurveCase {
  const char* class_name;
  std::function<std::unique_ptr<ON_Curve>()> make;
};

// ON_ArcCurve appears twice, once as an open arc and once as a full circle.
std::vector<CurveCase> Cases() {
  return {{"ON_LineCurve", MakeLine},  {"ON_PolylineCurve", MakePolyline}, {"ON_ArcCurve", MakeArc},
          {"ON_ArcCurve", MakeCircle}, {"ON_NurbsCurve", MakeNurbs},       {"ON_PolyCurve", MakePoly}};
}

// The domains must be equal exactly, since both curves are then sampled at the same 21 parameters.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSameLocus(const ON_Curve& a, const ON_Curve& b) {
  ASSERT_EQ(a.Domain(), b.Domain());
  ASSERT_EQ(a.Dimension(), b.Dimension());
  for (int i = 0; i <= 20; ++i) {
    const double t = a.Domain().ParameterAt(i / 20.0);
    EXPECT_LT(a.PointAt(t).DistanceTo(b.PointAt(t)), 1e-12) << t;
  }
}

TEST(CurveClasses, NamesAreExact) {
  for (const auto& c : Cases()) {
    const auto curve = c.make();
    EXPECT_EQ(ontest::ClassName(*curve), c.class_name);
    EXPECT_TRUE(curve->IsValid()) << c.class_name;
    EXPECT_NE(ON_Curve::Cast(curve.get()), nullptr);
  }
  EXPECT_EQ(ontest::ClassName(ON_CurveProxy()), "ON_CurveProxy");
  EXPECT_EQ(ontest::ClassName(ON_CurveOnSurface()), "ON_CurveOnSurface");
  // Abstract base: a record without a factory.
  const ON_ClassId* base = ON_ClassId::ClassId("ON_Curve");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->Create(), nullptr);
  EXPECT_TRUE(ON_LineCurve().IsKindOf(base));
  // Casting an arc to a line class must give null. The temporary arc lives until the end of the
  // statement, so the pointer stays valid during the cast.
  EXPECT_EQ(ON_LineCurve::Cast(static_cast<ON_Object*>(MakeArc().get())), nullptr);
}

TEST(CurveClasses, ClassUuidsAreThoseOfThe3dmFormat) {
  const struct {
    const char* name;
    const char* uuid;
  } ids[] = {
      {"ON_Curve", "4ED7D4D7-E947-11d3-BFE5-0010830122F0"},
      {"ON_CurveOnSurface", "4ED7D4D8-E947-11d3-BFE5-0010830122F0"},
      {"ON_CurveProxy", "4ED7D4D9-E947-11d3-BFE5-0010830122F0"},
      {"ON_LineCurve", "4ED7D4DB-E947-11d3-BFE5-0010830122F0"},
      {"ON_NurbsCurve", "4ED7D4DD-E947-11d3-BFE5-0010830122F0"},
      {"ON_PolyCurve", "4ED7D4E0-E947-11d3-BFE5-0010830122F0"},
      {"ON_PolylineCurve", "4ED7D4E6-E947-11d3-BFE5-0010830122F0"},
      {"ON_ArcCurve", "CF33BE2A-09B4-11d4-BFFB-0010830122F0"},
  };
  for (const auto& id : ids) {
    // Looking up by id and then comparing the name catches both a missing id and two classes with
    // swapped ids. Archived objects are identified by these ids, so changing one would make
    // existing files unreadable for that class.
    const ON_ClassId* cid = ON_ClassId::ClassId(ON_UuidFromString(id.uuid));
    ASSERT_NE(cid, nullptr) << id.name;
    EXPECT_STREQ(cid->ClassName(), id.name);
  }
}

TEST(CurveClasses, DuplicateIsADeepCopy) {
  for (const auto& c : Cases()) {
    const auto curve = c.make();
    std::unique_ptr<ON_Object> dup(curve->Duplicate());
    ASSERT_TRUE(dup) << c.class_name;
    EXPECT_EQ(ontest::ClassName(*dup), c.class_name);
    ON_Curve* copy = ON_Curve::Cast(dup.get());
    ASSERT_NE(copy, nullptr);
    ExpectSameLocus(*curve, *copy);
    // Changing the copy leaves the original alone.
    const ON_3dPoint before = curve->PointAt(curve->Domain().Mid());
    ON_Xform move;
    move.Identity();
    // Row 0, column 3 is the x translation, so the matrix moves the copy by 5 along x.
    move.m_xform[0][3] = 5.0;
    ASSERT_TRUE(copy->Transform(move)) << c.class_name;
    EXPECT_EQ(curve->PointAt(curve->Domain().Mid()), before) << c.class_name;
    EXPECT_NEAR(copy->PointAt(curve->Domain().Mid()).x, before.x + 5.0, 1e-12) << c.class_name;
  }
}

TEST(CurveClasses, NurbsCopyOwnsItsArrays) {
  const auto original = MakeNurbs();
  const ON_NurbsCurve& nc = *ON_NurbsCurve::Cast(original.get());
  ON_NurbsCurve copy(nc);
  // Different addresses alone would not show that writes stay separate, so the copy's first point
  // and knot are changed and the original is read again. Assignment is checked after that, from
  // the changed copy.
  EXPECT_NE(copy.m_cv, nc.m_cv);
  EXPECT_NE(copy.m_knot, nc.m_knot);
  copy.SetCV(0, ON_3dPoint(9, 9, 9));
  copy.SetKnot(0, -1.0);
  ON_3dPoint p;
  nc.GetCV(0, p);
  EXPECT_EQ(p, ON_3dPoint(0, 0, 0));
  EXPECT_EQ(nc.Knot(0), 0.0);
  ON_NurbsCurve assigned;
  assigned = copy;
  EXPECT_NE(assigned.m_cv, copy.m_cv);
  assigned.GetCV(0, p);
  EXPECT_EQ(p, ON_3dPoint(9, 9, 9));
}

// The parameter is the archive version to write and read; the fixture holds no state.
class CurveArchive : public ::testing::TestWithParam<int> {};

TEST_P(CurveArchive, RoundTripKeepsClassAndGeometry) {
  const int version = GetParam();
  for (const auto& c : Cases()) {
    const auto curve = c.make();
    const auto back = ontest::RoundTrip(*curve, version);
    ASSERT_TRUE(back) << c.class_name << " version " << version;
    EXPECT_EQ(ontest::ClassName(*back), c.class_name);
    const ON_Curve* read = ON_Curve::Cast(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsValid());
    ExpectSameLocus(*curve, *read);
  }
}

TEST_P(CurveArchive, TruncatedDataFailsCleanly) {
  const int version = GetParam();
  const ontest::QuietErrors quiet;
  for (const auto& c : Cases()) {
    const std::string bytes = ontest::ArchiveBytes(*c.make(), version);
    ASSERT_FALSE(bytes.empty());
    // Cuts at a quarter, at half and five bytes before the end stop the reader at different depths
    // of the record.
    for (size_t keep : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 5}) {
      ON_Read3dmBufferArchive in(keep, bytes.data(), true, version, 200707180u);
      ON_Object* p = nullptr;
      const int rc = in.ReadObject(&p);
      // The reader may have made an object before it failed, so whatever it left in p is owned
      // here; null is fine too.
      std::unique_ptr<ON_Object> owned(p);
      EXPECT_NE(rc, 1) << c.class_name << " kept " << keep;
    }
  }
}

// The parameterized tests are registered under Versions/CurveArchive, so the plain TEST below can
// use the same suite name.
INSTANTIATE_TEST_SUITE_P(Versions, CurveArchive, ::testing::Values(2, 3, 4));

TEST(CurveArchive, NurbsWithAbsurdCountsIsRejected) {
  // A NURBS record claiming a huge control point count in a few bytes.
  const ontest::QuietErrors quiet;
  ON_Write3dmBufferArchive out(0, 0, 4, 200707180u);
  ASSERT_TRUE(out.Write3dmChunkVersion(1, 0));
  // The fourth value is the claimed control point count, 1,073,741,823. Only a bounding box
  // follows it, so no knots or points back the claim.
  const int header[6] = {3, 0, 4, 0x3FFFFFFF, 0, 0};
  ASSERT_TRUE(out.WriteInt(6, header));
  ASSERT_TRUE(out.WriteBoundingBox(ON_BoundingBox()));
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, 4, 200707180u);
  ON_NurbsCurve nc;
  EXPECT_FALSE(nc.Read(in));
  // After the failed read the curve must not keep the claimed count.
  EXPECT_EQ(nc.CVCount(), 0);
}

}  // namespace

// Curve entities: exact fixtures for arcs, conics, B-splines and splines, and
// every corpus curve against Open CASCADE's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "IgesFixture.h"
#include "OcctIges.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace {

using igestest::Entity;
namespace fs = std::filesystem;

const ON_Curve* CurveAt(const ONX_Model& model, int i) {
  return i < model.m_object_table.Count() ? ON_Curve::Cast(model.m_object_table[i].m_object) : nullptr;
}

double Gap(const ON_3dPoint& a, const ON_3dPoint& b) { return a.DistanceTo(b); }

// Distance from `p` to `curve`: a dense walk, then narrowing around the best sample.
double DistanceToCurve(const ON_Curve& curve, const ON_3dPoint& p) {
  const ON_Interval d = curve.Domain();
  constexpr int kSamples = 2000;
  int best = 0;
  double bestGap = 1e300;
  for (int k = 0; k <= kSamples; ++k) {
    const double g = Gap(curve.PointAt(d.ParameterAt(static_cast<double>(k) / kSamples)), p);
    if (g < bestGap) bestGap = g, best = k;
  }
  double lo = d.ParameterAt(std::max(0, best - 1) / static_cast<double>(kSamples));
  double hi = d.ParameterAt(std::min(kSamples, best + 1) / static_cast<double>(kSamples));
  for (int round = 0; round < 100; ++round) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (Gap(curve.PointAt(a), p) < Gap(curve.PointAt(b), p))
      hi = b;
    else
      lo = a;
  }
  return std::min(bestGap, Gap(curve.PointAt((lo + hi) / 2), p));
}

std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Arcs about (1, 2) of radius 2 at z = 3, by start and end angle in degrees:
// every quadrant, across the seam, over half a turn, and closed.
TEST(Curves, ArcsRunCounterClockwiseFromStartToEnd) {
  struct Case {
    double from, to, sweep;
  } cases[] = {{0, 90, 90},    {90, 180, 90},  {180, 270, 90}, {270, 360, 90}, {300, 30, 90},
               {45, 315, 270}, {200, 10, 170}, {10, 200, 190}, {135, 135, 360}};
  const ON_3dPoint c(1, 2, 3);
  const double r = 2;
  std::vector<Entity> entities;
  auto at = [&](double degrees) {
    const double a = degrees * ON_PI / 180;
    return ON_3dPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z);
  };
  for (const Case& k : cases) {
    const ON_3dPoint s = at(k.from), e = at(k.to);
    entities.push_back({100, "100," + Num(c.z) + "," + Num(c.x) + "," + Num(c.y) + "," + Num(s.x) + "," + Num(s.y) +
                                 "," + Num(e.x) + "," + Num(e.y) + ";"});
  }
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build(entities), model), 1) << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(testing::Message() << k.from << " to " << k.to);
    const ON_ArcCurve* arc = ON_ArcCurve::Cast(model.m_object_table[static_cast<int>(i)].m_object);
    ASSERT_NE(arc, nullptr);
    EXPECT_LT(Gap(arc->PointAtStart(), at(k.from)), 1e-12);
    EXPECT_LT(Gap(arc->PointAtEnd(), at(k.to)), 1e-12);
    EXPECT_NEAR(arc->m_arc.AngleDegrees(), k.sweep, 1e-9);
    EXPECT_LT(Gap(arc->PointAt(arc->Domain().ParameterAt(0.5)), at(k.from + k.sweep / 2)), 1e-12);
    EXPECT_LT(Gap(arc->m_arc.Center(), c), 1e-12);
    EXPECT_EQ(arc->IsClosed(), k.sweep == 360);
  }
}

// A rational quarter circle (weights 1, sqrt(2)/2, 1) keeps its weights: its
// midpoint lies on the circle. V0-V1 narrower than the knots cuts the curve.
TEST(Curves, RationalBSplineKeepsWeightsAndRange) {
  const std::string w = Num(std::sqrt(0.5));
  const std::string quarter = "126,2,2,1,0,0,0,0.,0.,0.,1.,1.,1.,1.," + w + ",1.,1.,0.,0.,1.,1.,0.,0.,1.,0.,";
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(
                igestest::Build({{126, quarter + "0.,1.,0.,0.,1.;"}, {126, quarter + "0.,0.5,0.,0.,1.;"}}), model),
            1)
      << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), 2);
  const ON_NurbsCurve* whole = ON_NurbsCurve::Cast(model.m_object_table[0].m_object);
  const ON_NurbsCurve* half = ON_NurbsCurve::Cast(model.m_object_table[1].m_object);
  ASSERT_TRUE(whole && half);
  EXPECT_TRUE(whole->IsRational());
  const ON_3dPoint onCircle(std::sqrt(0.5), std::sqrt(0.5), 0);
  EXPECT_LT(Gap(whole->PointAt(0.5), onCircle), 1e-12);
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(whole->PointAt(k / 10.0).DistanceTo(ON_3dPoint(0, 0, 0)), 1.0, 1e-12);
  EXPECT_LT(Gap(whole->PointAtEnd(), ON_3dPoint(0, 1, 0)), 1e-12);
  EXPECT_LT(Gap(half->PointAtStart(), ON_3dPoint(1, 0, 0)), 1e-12);
  EXPECT_LT(Gap(half->PointAtEnd(), onCircle), 1e-12);
}

// Degree, counts, knots and weights that do not fit are refused with the error text.
TEST(Curves, RationalBSplineThatDoesNotFitIsRefused) {
  const char* cases[] = {
      "126,2,0,0,0,0,0,0.,0.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,2.,0.,0.,0.,1.;",        // degree 0
      "126,1,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.;",              // K < M
      "126,3,3,0,0,0,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.;",                 // fields missing
      "126,99999999,3,0,0,0,0,0.,1.;",                                                 // huge count
      "126,2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.,1.,0.,0.,0.,1.,1.,0.,2.,0.,0.,0.,1.;",  // zero weight
      "126,2,2,0,0,0,0,0.,0.,2.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,0.,0.,0.,1.;",  // knots fall
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ONX_Model model;
    EXPECT_EQ(igestest::Convert(igestest::Build({{126, text}}), model), 0);
    EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
    EXPECT_EQ(model.m_object_table.Count(), 0);
  }
}

// Conics: an exact elliptic arc and a closed ellipse; degenerate ones (zero
// semi-axis, zero chord, missing coefficient) write nothing and do not fail.
TEST(Curves, ConicArcs) {
  Entity quarter{104, "104,1.,0.,4.,0.,0.,-4.,5.,2.,0.,0.,1.;"};
  quarter.form = 1;
  Entity closed{104, "104,1.,0.,4.,0.,0.,-4.,0.,2.,0.,2.,0.;"};
  closed.form = 1;
  Entity zeroAxis{104, "104,1.,0.,4.,0.,0.,0.,0.,0.,0.,0.,0.;"};
  zeroAxis.form = 1;
  Entity zeroChord{104, "104,1.,0.,-1.,0.,0.,-1.,0.,2.,1.,2.,1.;"};
  zeroChord.form = 2;
  Entity hyperbola{104, "104,1.,0.,-1.,0.,0.,-1.,0.,2.,-1.,2.,1.;"};
  hyperbola.form = 2;
  Entity noParabola{104, "104,0.,0.,1.,0.,0.,0.,0.,0.,0.,1.,1.;"};
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({quarter, closed, zeroAxis, zeroChord, hyperbola, noParabola}), model), 1)
      << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), 3);
  const ON_Curve* arc = CurveAt(model, 0);
  ASSERT_NE(arc, nullptr);
  EXPECT_LT(Gap(arc->PointAtStart(), ON_3dPoint(2, 0, 5)), 1e-12);
  EXPECT_LT(Gap(arc->PointAtEnd(), ON_3dPoint(0, 1, 5)), 1e-12);
  for (int k = 0; k <= 8; ++k) {
    const ON_3dPoint p = arc->PointAt(arc->Domain().ParameterAt(k / 8.0));
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12);
    EXPECT_GE(p.x, -1e-12);
    EXPECT_GE(p.y, -1e-12);
  }
  const ON_Curve* ellipse = CurveAt(model, 1);
  ASSERT_NE(ellipse, nullptr);
  EXPECT_TRUE(ellipse->IsClosed());
  EXPECT_LT(Gap(ellipse->PointAt(ellipse->Domain().ParameterAt(0.5)), ON_3dPoint(-2, 0, 0)), 1e-12);
  const ON_PolylineCurve* branch = ON_PolylineCurve::Cast(model.m_object_table[2].m_object);
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->PointCount(), 21);
  EXPECT_NEAR(branch->m_pline[10].x, 1.0, 1e-12);  // the vertex at y = 0
  EXPECT_LT(Gap(branch->m_pline[20], ON_3dPoint(2, 1, 0)), 1e-12);
}

// A parametric spline of two cubic pieces is written exactly, pieces joined at the break.
TEST(Curves, ParametricSplineIsExact) {
  // x = s, y = s^3 on [0, 1]; then x = 1 + s, y = 1 + 3s on [0, 1] (as T runs 1 to 2).
  const std::string text =
      "112,3,2,3,2,0.,1.,2.,0.,1.,0.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,1.,0.,0.,1.,3.,0.,0.,0.,0.,0.,0.,"
      "2.,1.,0.,0.,4.,3.,0.,0.,0.,0.,0.,0.;";
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({{112, text}}), model), 1) << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), 1);
  const ON_Curve* curve = CurveAt(model, 0);
  ASSERT_NE(curve, nullptr);
  EXPECT_LT(Gap(curve->PointAt(0.5), ON_3dPoint(0.5, 0.125, 0)), 1e-12);
  EXPECT_LT(Gap(curve->PointAt(1.0), ON_3dPoint(1, 1, 0)), 1e-12);
  EXPECT_LT(Gap(curve->PointAt(1.5), ON_3dPoint(1.5, 2.5, 0)), 1e-12);
  EXPECT_LT(Gap(curve->PointAtEnd(), ON_3dPoint(2, 4, 0)), 1e-12);
}

// Copious data by form; composite, offset and plane write what they point to.
TEST(Curves, CopiousDataAndReferringCurves) {
  Entity points{106, "106,1,3,7.,0.,0.,1.,0.,2.,0.;"};
  points.form = 1;
  Entity polyline{106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;"};
  polyline.form = 12;
  Entity lines{106, "106,2,5,0.,0.,0.,1.,0.,0.,2.,0.,0.,3.,0.,0.,4.,0.,0.;"};
  lines.form = 20;
  Entity member{110, "110,0.,0.,0.,1.,0.,0.;"};
  member.status = "00010000";
  Entity composite{102, "102,2,7,7;"};
  Entity offset{130, "130,7,1,0,0,0,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;"};
  Entity plane{108, "108,0.,0.,1.,0.,7,0.,0.,0.,1.;"};
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({points, polyline, lines, member, composite, offset, plane}), model), 1)
      << VelIGES::GetError();
  // 3 points, 1 polyline, 2 lines, then the member twice, once, once.
  const auto objects = igestest::Objects(model);
  ASSERT_EQ(objects.size(), 10u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(objects[k].kind, "point");
  EXPECT_EQ(objects[0].points[0], ON_3dPoint(0, 0, 7));
  EXPECT_EQ(objects[3].kind, "ON_PolylineCurve");
  for (int k = 4; k < 10; ++k) EXPECT_EQ(objects[k].kind, "line");
  EXPECT_EQ(objects[5].points[1], ON_3dPoint(3, 0, 0));  // the fifth point has no partner
}

// The model size of an entry list: the diagonal of the box of its reference curves.
double ModelSize(const occtiges::File& occt) {
  ON_BoundingBox box;
  for (const auto& e : occt.entries)
    for (const auto& p : e.curve) box.Set(ON_3dPoint(p[0], p[1], p[2]), true);
  return box.IsValid() ? box.Diagonal().Length() : 1.0;
}

// Each corpus curve read on its own, against Open CASCADE's curve of the same
// entry: the same ends, and its points at nine parameters on our curve, within
// 1e-6 of the model size.
TEST(Corpus, CurvesEqualOpenCascades) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  std::map<int, int> compared;
  for (const fs::path& file : veltest::CorpusFiles("iges", {".igs", ".iges"})) {
    SCOPED_TRACE(file.filename().string());
    const occtiges::File occt = occtiges::Read(file.string());
    if (!occt.loaded) continue;
    const double tolerance = 1e-6 * std::max(1.0, ModelSize(occt));
    igestest::Probe probe;
    ASSERT_EQ(probe.Load(veltest::ReadFileBytes(file)), 1);
    for (std::size_t i = 0; i < occt.entries.size(); ++i) {
      const occtiges::Entry& e = occt.entries[i];
      if (e.curve.empty() || e.use == 5 || e.failed || e.type == 110) continue;
      SCOPED_TRACE(testing::Message() << "entry " << 2 * i + 1 << " type " << e.type);
      ONX_Model model;
      ASSERT_TRUE(probe.ReadEntryAlone(static_cast<int>(2 * i + 1), (dir / "one.3dm").string(), model));
      ASSERT_EQ(model.m_object_table.Count(), 1);
      const ON_Curve* curve = CurveAt(model, 0);
      ASSERT_NE(curve, nullptr);
      const auto point = [](const std::array<double, 3>& p) { return ON_3dPoint(p[0], p[1], p[2]); };
      EXPECT_LE(Gap(curve->PointAtStart(), point(e.curve.front())), tolerance);
      EXPECT_LE(Gap(curve->PointAtEnd(), point(e.curve.back())), tolerance);
      for (const auto& p : e.curve) EXPECT_LE(DistanceToCurve(*curve, point(p)), tolerance);
      ++compared[e.type];
    }
  }
  for (const auto& [type, count] : compared)
    std::printf("type %d: %d curves compared with Open CASCADE\n", type, count);
  EXPECT_GT(compared[126], 500);
  EXPECT_GT(compared[100], 20);
}

}  // namespace

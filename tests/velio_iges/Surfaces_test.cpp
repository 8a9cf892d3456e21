// Surface entities: the curves they are made of, the lines that join them,
// B-spline surfaces as meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "IgesFixture.h"
#include "OcctIges.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace {

using igestest::Dependent;
using igestest::Entity;
namespace fs = std::filesystem;

struct Segment {
  ON_3dPoint from, to;
};

std::vector<Segment> LinesOf(const ONX_Model& model) {
  std::vector<Segment> lines;
  for (const auto& o : igestest::Objects(model))
    if (o.kind == "line") lines.push_back({o.points[0], o.points[1]});
  return lines;
}

void ExpectLines(const std::vector<Segment>& got, const std::vector<Segment>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_LT(got[i].from.DistanceTo(want[i].from), 1e-12) << "line " << i;
    EXPECT_LT(got[i].to.DistanceTo(want[i].to), 1e-12) << "line " << i;
  }
}

// Entries: 1 and 3 the lines (0,0,0)-(1,0,0) and (0,1,0)-(1,1,0), then the surface.
TEST(Surfaces, RuledSurfaceJoinsTheEndsByDirection) {
  const Entity a = Dependent(110, "110,0.,0.,0.,1.,0.,0.;"), b = Dependent(110, "110,0.,1.,0.,1.,1.,0.;");
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({a, b, {118, "118,1,3,0,0;"}}), model), 1) << VelIGES::GetError();
  ExpectLines(LinesOf(model),
              {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}});
  ASSERT_EQ(igestest::Convert(igestest::Build({a, b, {118, "118,1,3,1,0;"}}), model), 1);
  ExpectLines(LinesOf(model),
              {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}});
}

// A ruled surface from an arc to a composite curve of two lines: the joining
// lines run from the arc's placed ends to the composite's first start and last end.
TEST(Surfaces, RuledSurfaceOnACompositeCurve) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(100, "100,0.,0.,0.,1.,0.,-1.,0.;"),
                                               Dependent(110, "110,1.,0.,5.,0.,0.,5.;"),
                                               Dependent(110, "110,0.,0.,5.,-1.,0.,5.;"),
                                               Dependent(102, "102,2,3,5;"),
                                               {118, "118,1,7,0,0;"}}),
                              model),
            1)
      << VelIGES::GetError();
  const auto lines = LinesOf(model);
  ASSERT_EQ(lines.size(), 4u);
  ExpectLines({lines[2], lines[3]}, {{{1, 0, 0}, {1, 0, 5}}, {{-1, 0, 0}, {-1, 0, 5}}});
}

// Where a curve's ends are not known (no pointer, or points only) no joining
// line is drawn, whatever was read before.
TEST(Surfaces, NoJoiningLineToUnknownEnds) {
  const Entity line = Dependent(110, "110,0.,1.,0.,1.,1.,0.;");
  const Entity points = Dependent(106, "106,1,2,0.,0.,0.,1.,0.;", 1);
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(
                igestest::Build(
                    {{110, "110,5.,5.,5.,6.,6.,6.;"}, line, {118, "118,0,3,0,0;"}, points, {118, "118,7,3,0,0;"}}),
                model),
            1);
  EXPECT_EQ(LinesOf(model).size(), 3u);  // the free line and the ruled surfaces' second curve, twice
}

TEST(Surfaces, TabulatedCylinderAndSurfaceOfRevolution) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(110, "110,0.,0.,0.,1.,0.,0.;"),
                                               {122, "122,1,0.,0.,5.;"},
                                               Dependent(110, "110,0.,0.,0.,0.,0.,1.;"),
                                               Dependent(110, "110,1.,0.,0.,1.,0.,1.;"),
                                               {120, "120,5,7,0.,6.28;"}}),
                              model),
            1);
  ExpectLines(LinesOf(model),
              {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 5}}, {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}});
}

// A bilinear patch over (0..2) x (0..1) at z = 3 is one mesh of it; a patch
// with a zero weight or too few fields is refused.
TEST(Surfaces, BSplineSurfaceBecomesAMesh) {
  const std::string patch =
      "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,3.,2.,0.,3.,0.,1.,3.,2.,1.,3.,"
      "0.,1.,0.,1.;";
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({{128, patch}}), model), 1) << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), 1);
  const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[0].m_object);
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->FaceCount(), 0);
  ON_BoundingBox box = mesh->BoundingBox();
  EXPECT_LT(box.m_min.DistanceTo(ON_3dPoint(0, 0, 3)), 1e-9);
  EXPECT_LT(box.m_max.DistanceTo(ON_3dPoint(2, 1, 3)), 1e-9);
  EXPECT_EQ(igestest::Convert(igestest::Build({{128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.;"}}), model), 0);
  EXPECT_EQ(igestest::Convert(igestest::Build({{128, "128,999999,999999,1,1,0,0,1,0,0,0.;"}}), model), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
}

// A surface that several entities point to is meshed once where it is placed
// once, and once per place where copies put it: a composite curve naming it
// twice, then two instances of a definition holding it.
TEST(Surfaces, BSplineSurfaceIsMeshedOncePerPlacement) {
  const std::string patch =
      "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,3.,2.,0.,3.,0.,1.,3.,2.,1.,3.,"
      "0.,1.,0.,1.;";
  const auto meshBoxes = [](const ONX_Model& model) {
    std::vector<ON_BoundingBox> boxes;
    for (int i = 0; i < model.m_object_table.Count(); ++i)
      if (const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[i].m_object)) boxes.push_back(mesh->BoundingBox());
    return boxes;
  };
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(128, patch), {102, "102,2,1,1;"}}), model), 1)
      << VelIGES::GetError();
  EXPECT_EQ(meshBoxes(model).size(), 1u);
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(128, patch),
                                               Dependent(308, "308,0,1HS,1,1;"),
                                               {408, "408,3,0.,0.,0.,1.;"},
                                               {408, "408,3,10.,0.,0.,1.;"}}),
                              model),
            1)
      << VelIGES::GetError();
  const auto boxes = meshBoxes(model);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_LT(boxes[0].m_min.DistanceTo(ON_3dPoint(0, 0, 3)), 1e-9);
  EXPECT_LT(boxes[1].m_min.DistanceTo(ON_3dPoint(10, 0, 3)), 1e-9);
}

// A circular array of a million copies of a degree-12 surface ends with an
// error once the meshes have spent the read budget, instead of meshing on.
TEST(Surfaces, CopiesOfASurfacePayForTheirMeshes) {
  std::string patch = "128,12,12,12,12,0,0,1,0,0";
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < 26; ++k) patch += k < 13 ? ",0." : ",1.";
  for (int k = 0; k < 169; ++k) patch += ",1.";
  for (int j = 0; j < 13; ++j)
    for (int i = 0; i < 13; ++i) patch += "," + std::to_string(i) + ".," + std::to_string(j) + ".,0.";
  patch += ",0.,1.,0.,1.;";
  ONX_Model model;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(igestest::Convert(igestest::Build({Dependent(128, patch),
                                               Dependent(308, "308,0,1HS,1,1;"),
                                               {414, "414,3,1000000,0.,0.,0.,100.,0.,0.001,0,0;"}}),
                              model),
            0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
  EXPECT_LT(model.m_object_table.Count(), 2000);
}

// Boundaries, bounded and trimmed surfaces, curves on surfaces and sectioned
// areas write the curves they name, in order.
TEST(Surfaces, BoundingEntitiesWriteTheirCurves) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(110, "110,0.,0.,0.,1.,0.,0.;"),
                                               Dependent(110, "110,0.,0.,0.,2.,0.,0.;"),
                                               Dependent(110, "110,0.,0.,0.,3.,0.,0.;"),
                                               {141, "141,1,1,0,2,1,1,0,3,1,0;"},       // lines 1 and 2
                                               {143, "143,0,0,0;"},                     // nothing
                                               {144, "144,0,1,2,5,1,3;"},               // 3, then 1 and 2
                                               {142, "142,0,0,0,5,0;"},                 // 3
                                               {230, "230,1,0,0.,0.,0.,0.,0.,1,3;"}}),  // 1, then 3 (the line to x = 2)
                              model),
            1)
      << VelIGES::GetError();
  const auto lines = LinesOf(model);
  std::vector<double> ends;
  for (const auto& l : lines) ends.push_back(l.to.x);
  EXPECT_EQ(ends, (std::vector<double>{1, 2, 3, 1, 2, 3, 1, 2}));
}

// Points of what was written: mesh vertices, points, and each curve at nine
// parameters; `skip` first objects left out.
std::vector<std::array<double, 3>> SamplePoints(const ONX_Model& model, int skip) {
  std::vector<std::array<double, 3>> points;
  const auto add = [&](const ON_3dPoint& p) { points.push_back({p.x, p.y, p.z}); };
  for (int i = skip; i < model.m_object_table.Count(); ++i) {
    const ON_Object* object = model.m_object_table[i].m_object;
    if (const ON_Mesh* mesh = ON_Mesh::Cast(object)) {
      for (int k = 0; k < mesh->VertexCount(); ++k) add(mesh->m_V[k]);
    } else if (const ON_Point* point = ON_Point::Cast(object)) {
      add(point->point);
    } else if (const ON_Curve* curve = ON_Curve::Cast(object)) {
      const ON_Interval domain = curve->Domain();
      for (int k = 0; k <= 8; ++k) add(curve->PointAt(domain.ParameterAt(k / 8.0)));
    }
  }
  return points;
}

// Each corpus surface entity read on its own, against Open CASCADE's surface
// of the same entry: B-spline surface meshes, tabulated cylinders, the
// generatrix of surfaces of revolution and the boundaries of bounded planes lie
// on it within 1e-6 of its size. Trimmed surfaces' boundaries are the file's
// own model space curves, which fit the surface only within the file's
// tolerance: their largest distance is printed and held to 1e-3. Most corpus
// trimmed surfaces are bounded by parameter space curves only and write nothing.
TEST(Corpus, SurfacesLieOnOpenCascades) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  std::map<int, int> compared;
  std::map<int, double> worst;  // largest distance relative to the size, rounding included, per type
  std::map<int, int> empty;
  for (const fs::path& file : veltest::CorpusFiles("iges", {".igs", ".iges"})) {
    SCOPED_TRACE(file.filename().string());
    const occtiges::File occt = occtiges::Read(file.string(), true);
    if (!occt.loaded) continue;
    igestest::Probe probe;
    ASSERT_EQ(probe.Load(veltest::ReadFileBytes(file)), 1);
    for (std::size_t i = 0; i < occt.entries.size(); ++i) {
      const occtiges::Entry& e = occt.entries[i];
      // Offset surfaces are written as their base surface.
      if (!e.surface || e.use == 5 || e.type == 140) continue;
      SCOPED_TRACE(testing::Message() << "entry " << 2 * i + 1 << " type " << e.type);
      ONX_Model model;
      ASSERT_TRUE(probe.ReadEntryAlone(static_cast<int>(2 * i + 1), (dir / "one.3dm").string(), model));
      // A surface of revolution writes its axis first, which is off the surface.
      const auto points = SamplePoints(model, e.type == 120 ? 1 : 0);
      // Trimmed surfaces bounded by parameter space curves only write nothing.
      if (points.empty()) {
        ++empty[e.type];
        continue;
      }
      // Mesh vertices are single precision: their rounding is allowed for.
      const double size = std::max(1.0, e.surface->Size());
      const double allowed = e.type == 144 || e.type == 108 ? 1e-3 : 1e-6;
      double far = 0.0;
      for (const auto& p : points) {
        const double distance = e.surface->Distance(p);
        const double rounding = std::ldexp(std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}), -23);
        far = std::max(far, std::max(0.0, distance - rounding) / size);
        worst[e.type] = std::max(worst[e.type], distance / size);
      }
      EXPECT_LE(far, allowed);
      ++compared[e.type];
    }
  }
  for (const auto& [type, count] : compared)
    std::printf(
        "type %d: %d surfaces compared with Open CASCADE (%d wrote nothing), "
        "largest distance %.3g of the size, vertex rounding included\n",
        type, count, empty[type], worst[type]);
  EXPECT_GT(compared[128], 100);
  EXPECT_GT(compared[120], 10);
}

}  // namespace

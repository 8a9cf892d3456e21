// Every 3DM file of the corpus through the read session and the five session
// converters, object by object against rhino3dm (one node run for all files).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Vel3DMTestSupport.h"

namespace {

using namespace vel3dm_test;  // NOLINT: helper names
using minijson::Value;

// Objects rhino3dm lists that are not in the session's object table: lights
// (a table of their own here) and classes of later releases that reading skips.
bool NotInObjectTable(const std::string& cls, int archiveVersion) {
  static const std::set<std::string> kLater = {"SubD", "Hatch", "GeometryBase", "DimOrdinate"};
  static const std::set<std::string> kLaterAnnotation = {"Text", "Leader", "DimLinear", "DimRadial", "DimAngular"};
  return cls == "Light" || kLater.count(cls) || (archiveVersion >= 60 && kLaterAnnotation.count(cls));
}

// The array holds x, y, z of one point after another, so point 2 is made of values 6, 7 and 8.
ON_3dPoint PointOf(const Value& flat, size_t i) {
  return ON_3dPoint(flat[3 * i].num, flat[3 * i + 1].num, flat[3 * i + 2].num);
}
size_t PointCount(const Value& flat) { return flat.size() / 3; }

// The tolerance grows with the largest coordinate of b, the reference, but is never smaller than
// at size 1. By default b = (2000, 0, 0) allows 2e-6, and a point near the origin 1e-9.
bool Near(const ON_3dPoint& a, const ON_3dPoint& b, double relative = 1e-9) {
  const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
  return a.DistanceTo(b) <= relative * scale;
}

// One object of a file: its index in the session and rhino3dm's description.
struct Pair {
  int index;
  CString cls;  // ours
  // Points into the parsed reference, which must outlive the pair.
  const Value* ref;
};

// The session's object table aligned with rhino3dm's list.
std::vector<Pair> Align(const Value& file, std::string* problem) {
  std::vector<Pair> pairs;
  const int count = Vel3DM::ReadGetObjectTableSize();
  const int version = file["archiveVersion"].Int();
  int ours = 0;
  for (const Value& ref : file["objects"].arr) {
    const std::string& cls = ref["cls"].str;
    // Matching comes before the exceptions, so an object of an excepted class is still paired when
    // the session does have it. The test of ours against count keeps the index inside the table
    // once our objects are used up.
    if (ours < count && Rhino3dmClassName(Vel3DM::ReadGetObjectClassName(ours)) == cls) {
      pairs.push_back({ours, Vel3DM::ReadGetObjectClassName(ours), &ref});
      ++ours;
    } else if (!NotInObjectTable(cls, version)) {
      *problem = "object " + std::to_string(ours) + ": ours " +
                 std::string(ours < count ? Vel3DM::ReadGetObjectClassName(ours).GetString() : "none") + ", rhino3dm " +
                 cls;
      return pairs;
    }
  }
  // Rhino3dm's list has ended; whatever the cursor has not reached has no counterpart there.
  if (ours != count) *problem = "objects left over from " + std::to_string(ours) + " of " + std::to_string(count);
  return pairs;
}

// Compares exactly by default. With asFloat both sides are first rounded to float, the precision
// in which mesh vertices are stored. A failed ASSERT leaves only this function, and the caller
// goes on.
void ExpectPoints(const std::vector<ON_3dPoint>& ours, const Value& flat, const std::string& what,
                  bool asFloat = false) {
  ASSERT_EQ(ours.size(), PointCount(flat)) << what;
  for (size_t k = 0; k < ours.size(); ++k) {
    const ON_3dPoint ref = PointOf(flat, k);
    if (asFloat) {
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(static_cast<float>(ours[k][c]), static_cast<float>(ref[c])) << what << " point " << k;
    } else {
      ASSERT_EQ(ours[k], ref) << what << " point " << k;
    }
  }
}

// The typed getter of each class the session names, so every object's copy is
// taken with its own getter; the result is 1 for every object of that class.
using Getter = std::function<int(int, ON_3dmObjectAttributes&)>;
// Gives getters of different types one signature: the lambda makes a T, lets the getter fill it
// and drops it again, keeping only the return value and the attributes. Naming T at the call also
// picks the right overload, since names such as ReadGetPoint have a form that takes just an index
// as well.
template <class T>
Getter Get(int (*getter)(int, T&, ON_3dmObjectAttributes&)) {
  return [getter](int i, ON_3dmObjectAttributes& a) {
    T object;
    return getter(i, object, a);
  };
}
// The map is built on the first call and shared after that. A class without an entry makes
// CompareObject fail and is not passed over quietly, so a newly supported class has to be added
// here.
const std::map<std::string, Getter>& Getters() {
  static const std::map<std::string, Getter> kGetters = {
      {"ON_Point", Get<ON_Point>(Vel3DM::ReadGetPoint)},
      {"ON_PointCloud", Get<ON_PointCloud>(Vel3DM::ReadGetPointCloud)},
      {"ON_LineCurve", Get<ON_LineCurve>(Vel3DM::ReadGetLineCurve)},
      {"ON_PolylineCurve", Get<ON_PolylineCurve>(Vel3DM::ReadGetPolylineCurve)},
      {"ON_ArcCurve", Get<ON_ArcCurve>(Vel3DM::ReadGetArcCurve)},
      {"ON_NurbsCurve", Get<ON_NurbsCurve>(Vel3DM::ReadGetNurbsCurve)},
      {"ON_CurveOnSurface", Get<ON_CurveOnSurface>(Vel3DM::ReadGetCurveOnSurface)},
      {"ON_PolyCurve", Get<ON_PolyCurve>(Vel3DM::ReadGetPolyCurve)},
      {"ON_PlaneSurface", Get<ON_PlaneSurface>(Vel3DM::ReadGetPlaneSurface)},
      {"ON_NurbsSurface", Get<ON_NurbsSurface>(Vel3DM::ReadGetNurbsSurface)},
      {"ON_RevSurface", Get<ON_RevSurface>(Vel3DM::ReadGetRevSurface)},
      {"ON_SumSurface", Get<ON_SumSurface>(Vel3DM::ReadGetSumSurface)},
      {"ON_Brep", Get<ON_Brep>(Vel3DM::ReadGetBrep)},
      {"ON_Mesh", Get<ON_Mesh>(Vel3DM::ReadGetMesh)},
      {"ON_TextEntity", Get<ON_TextEntity>(Vel3DM::ReadGetTextEntity)},
      {"ON_Leader", Get<ON_Leader>(Vel3DM::ReadGetLeader)},
      {"ON_LinearDimension", Get<ON_LinearDimension>(Vel3DM::ReadGetLinearDimension)},
      {"ON_RadialDimension", Get<ON_RadialDimension>(Vel3DM::ReadGetRadialDimension)},
      {"ON_AngularDimension", Get<ON_AngularDimension>(Vel3DM::ReadGetAngularDimension)},
      {"ON_TextEntity2", Get<ON_TextEntity2>(Vel3DM::ReadGetTextEntity2)},
      {"ON_Leader2", Get<ON_Leader2>(Vel3DM::ReadGetLeader2)},
      {"ON_LinearDimension2", Get<ON_LinearDimension2>(Vel3DM::ReadGetLinearDimension2)},
      {"ON_RadialDimension2", Get<ON_RadialDimension2>(Vel3DM::ReadGetRadialDimension2)},
      {"ON_AngularDimension2", Get<ON_AngularDimension2>(Vel3DM::ReadGetAngularDimension2)},
      {"ON_TextDot", Get<ON_TextDot>(Vel3DM::ReadGetTextDot)},
      {"ON_AnnotationTextDot", Get<ON_AnnotationTextDot>(Vel3DM::ReadGetAnnotationTextDot)},
      {"ON_AnnotationArrow", Get<ON_AnnotationArrow>(Vel3DM::ReadGetAnnotationArrow)},
      {"ON_InstanceRef", Get<ON_InstanceRef>(Vel3DM::ReadGetInstanceRef)},
  };
  return kGetters;
}

// The session's copy of one object against rhino3dm's.
void CompareObject(const Pair& p, std::map<std::string, int>& compared) {
  const std::string what = "object " + std::to_string(p.index) + " " + p.cls.GetString();
  const Value& ref = *p.ref;
  ON_3dmObjectAttributes attributes;
  ASSERT_EQ(Vel3DM::ReadGetObjectAttributes(p.index, attributes), 1) << what;
  EXPECT_EQ(attributes.m_layer_index, ref["layer"].Int()) << what;
  EXPECT_EQ(static_cast<int>(attributes.Mode()), ref["mode"].Int()) << what;
  // Extrusions are read as their own class, which the session API has no
  // typed getter for: their attributes are all there is to compare here.
  if (p.cls == "ON_Extrusion") {
    // Counted here because the return skips the count further down.
    ++compared[p.cls.GetString()];
    return;
  }
  auto getter = Getters().find(p.cls.GetString());
  // Has to end the function: getter is dereferenced next and may not be the end iterator.
  ASSERT_NE(getter, Getters().end()) << what << ": no typed getter";
  ON_3dmObjectAttributes typedAttributes;
  ASSERT_EQ(getter->second(p.index, typedAttributes), 1) << what;
  // Equal ids show that the typed getter took the object at this index and not one of its
  // neighbours.
  EXPECT_EQ(typedAttributes.m_uuid, attributes.m_uuid) << what;
  ++compared[p.cls.GetString()];

  std::vector<ON_3dPoint> points;
  if (p.cls == "ON_Mesh") {
    ON_Mesh mesh;
    ASSERT_EQ(Vel3DM::ReadGetMesh(p.index, mesh, attributes), 1);
    EXPECT_EQ(mesh.FaceCount(), ref["faces"].Int()) << what;
    for (int k = 0; k < mesh.VertexCount(); ++k) points.push_back(ON_3dPoint(mesh.m_V[k]));
    ExpectPoints(points, ref["points"], what, true);
    // The form that takes only an index must give the same mesh as the one that fills an argument.
    EXPECT_EQ(Vel3DM::ReadGetMesh(p.index).VertexCount(), mesh.VertexCount()) << what;
  } else if (p.cls == "ON_Point") {
    ExpectPoints({Vel3DM::ReadGetPoint(p.index).point}, ref["points"], what);
  } else if (p.cls == "ON_PointCloud") {
    const ON_PointCloud cloud = Vel3DM::ReadGetPointCloud(p.index);
    for (int k = 0; k < cloud.m_P.Count(); ++k) points.push_back(cloud.m_P[k]);
    ExpectPoints(points, ref["points"], what);
  } else if (p.cls == "ON_LineCurve") {
    const ON_LineCurve line = Vel3DM::ReadGetLineCurve(p.index);
    ExpectPoints({line.m_line.from, line.m_line.to}, ref["points"], what);
  } else if (p.cls == "ON_PolylineCurve") {
    const ON_PolylineCurve polyline = Vel3DM::ReadGetPolylineCurve(p.index);
    for (int k = 0; k < polyline.m_pline.Count(); ++k) points.push_back(polyline.m_pline[k]);
    ExpectPoints(points, ref["points"], what);
  } else if (p.cls == "ON_NurbsCurve") {
    const ON_NurbsCurve curve = Vel3DM::ReadGetNurbsCurve(p.index);
    EXPECT_EQ(curve.Degree(), ref["degree"].Int()) << what;
    // Four numbers belong to each control point; checking the size first keeps 4 * k + c inside
    // the reference array.
    ASSERT_EQ(static_cast<size_t>(curve.CVCount()) * 4, ref["cvs"].size()) << what;
    for (int k = 0; k < curve.CVCount(); ++k) {
      // A 4d point receives the homogeneous form x, y, z, w, with weight 1 for a curve that is not
      // rational, so both kinds compare alike.
      ON_4dPoint cv;
      curve.GetCV(k, cv);
      for (int c = 0; c < 4; ++c) EXPECT_EQ(cv[c], ref["cvs"][4 * k + c].num) << what << " cv " << k;
    }
  } else if (p.cls == "ON_ArcCurve") {
    const ON_ArcCurve arc = Vel3DM::ReadGetArcCurve(p.index);
    // Above radius 1 the tolerance grows with the radius, so 50 allows 5e-11. The angle is bounded
    // by a full turn and gets a fixed one.
    EXPECT_NEAR(arc.m_arc.Radius(), ref["radius"].num, 1e-12 * std::max(1.0, ref["radius"].num)) << what;
    EXPECT_NEAR(arc.m_arc.AngleRadians(), ref["angle"].num, 1e-12) << what;
  } else if (p.cls == "ON_Brep") {
    const ON_Brep brep = Vel3DM::ReadGetBrep(p.index);
    // Breps are compared by their numbers of faces and edges, not by their geometry.
    EXPECT_EQ(brep.m_F.Count(), ref["faces"].Int()) << what;
    EXPECT_EQ(brep.m_E.Count(), ref["edges"].Int()) << what;
  }
}

// A NURBS form against rhino3dm's: degree, control points, domain, and the
// points at five parameters.
void CompareNurbs(const ON_NurbsCurve& ours, const Value& ref, const std::string& what) {
  // Ends the comparison at once, since a null reference has no fields to read.
  ASSERT_FALSE(ref.IsNull()) << what << ": rhino3dm has no NURBS form";
  EXPECT_EQ(ours.Degree(), ref["degree"].Int()) << what;
  EXPECT_EQ(ours.CVCount(), ref["cvCount"].Int()) << what;
  const ON_Interval domain = ours.Domain();
  // Relative for ends beyond 1 in size, absolute below, so a domain that starts at 0 does not ask
  // for a tolerance of 0.
  EXPECT_NEAR(domain[0], ref["domain"][0].num, 1e-9 * std::max(1.0, std::fabs(ref["domain"][0].num))) << what;
  EXPECT_NEAR(domain[1], ref["domain"][1].num, 1e-9 * std::max(1.0, std::fabs(ref["domain"][1].num))) << what;
  const double s[] = {0, 0.25, 0.5, 0.75, 1};
  for (int k = 0; k < 5; ++k) {
    // Turns the fraction into a parameter: on the domain [2, 6], 0.25 gives 3. The reference array
    // "at" holds its points in the order of s.
    const ON_3dPoint p = ours.PointAt(domain[0] + s[k] * (domain[1] - domain[0]));
    EXPECT_TRUE(Near(p, PointOf(ref["at"], static_cast<size_t>(k)))) << what << " at " << s[k];
  }
}

// The classes whose objects are expected in the output of _3DMToCurves. ON_CurveOnSurface has a
// typed getter but is not among them.
bool IsCurveClass(const CString& cls) {
  return cls == "ON_LineCurve" || cls == "ON_ArcCurve" || cls == "ON_PolylineCurve" || cls == "ON_NurbsCurve" ||
         cls == "ON_PolyCurve";
}

// What the five converters give for one file against what rhino3dm's objects predict.
void CompareConverters(const veltest::fs::path& file, const std::vector<Pair>& pairs,
                       std::map<std::string, int>& counts) {
  // points0 is expected with switch 0 and includes cloud points; points1 is expected with switch 1
  // and does not. lineEnds holds two points for each line.
  std::vector<ON_3dPoint> points0, points1, lineEnds;
  std::vector<std::vector<ON_3dPoint>> polylines;
  std::vector<const Value*> curves, breps, meshes;
  for (const Pair& p : pairs) {
    const Value& ref = *p.ref;
    const size_t n = PointCount(ref["points"]);
    if (p.cls == "ON_Point") {
      points0.push_back(PointOf(ref["points"], 0));
      points1.push_back(PointOf(ref["points"], 0));
    } else if (p.cls == "ON_PointCloud") {
      for (size_t k = 0; k < n; ++k) points0.push_back(PointOf(ref["points"], k));
    } else if (p.cls == "ON_LineCurve") {
      lineEnds.push_back(PointOf(ref["points"], 0));
      lineEnds.push_back(PointOf(ref["points"], 1));
    } else if (p.cls == "ON_PolylineCurve") {
      polylines.emplace_back();
      for (size_t k = 0; k < n; ++k) polylines.back().push_back(PointOf(ref["points"], k));
    } else if (p.cls == "ON_NurbsCurve" && ref["degree"].Int() == 1) {
      polylines.emplace_back();
      const Value& cvs = ref["cvs"];
      // Control points are stored as x, y, z, w with the first three multiplied by the weight, so
      // (4, 2, 0, 2) stands for the point (2, 1, 0).
      for (size_t k = 0; k + 3 < cvs.size(); k += 4) {
        const double w = cvs[k + 3].num;
        polylines.back().push_back(ON_3dPoint(cvs[k].num / w, cvs[k + 1].num / w, cvs[k + 2].num / w));
      }
    } else if (p.cls == "ON_Brep") {
      breps.push_back(&ref);
    } else if (p.cls == "ON_Mesh") {
      meshes.push_back(&ref);
    }
    // Stands outside the chain above because a line or polyline is expected twice, in its own list
    // and as a NURBS curve. A curve for which rhino3dm has no NURBS form is expected to be left
    // out.
    if (IsCurveClass(p.cls) && !ref["nurbs"].IsNull()) curves.push_back(&ref["nurbs"]);
  }
  const CString name = file.c_str();

  ON_3dPointArray got0, got1;
  ASSERT_EQ(Vel3DM::_3DMToPoints(name, got0, 0), 1);
  ASSERT_EQ(Vel3DM::_3DMToPoints(name, got1, 1), 1);
  // A different count ends the function here, so the loop can index both lists.
  ASSERT_EQ(static_cast<size_t>(got0.Count()), points0.size());
  for (size_t k = 0; k < points0.size(); ++k) ASSERT_EQ(got0[static_cast<int>(k)], points0[k]) << "point " << k;
  ASSERT_EQ(static_cast<size_t>(got1.Count()), points1.size());
  for (size_t k = 0; k < points1.size(); ++k) ASSERT_EQ(got1[static_cast<int>(k)], points1[k]) << "point " << k;

  ON_ClassArray<ON_Line> lines;
  ASSERT_EQ(Vel3DM::_3DMToLines(name, lines), 1);
  ASSERT_EQ(static_cast<size_t>(lines.Count()) * 2, lineEnds.size());
  for (int k = 0; k < lines.Count(); ++k) {
    EXPECT_EQ(lines[k].from, lineEnds[2 * k]) << "line " << k;
    EXPECT_EQ(lines[k].to, lineEnds[2 * k + 1]) << "line " << k;
  }

  ON_ClassArray<ON_Polyline> gotPolylines;
  ASSERT_EQ(Vel3DM::_3DMToPolylines(name, gotPolylines), 1);
  ASSERT_EQ(static_cast<size_t>(gotPolylines.Count()), polylines.size());
  for (int k = 0; k < gotPolylines.Count(); ++k) {
    ASSERT_EQ(static_cast<size_t>(gotPolylines[k].Count()), polylines[k].size()) << "polyline " << k;
    // The expected points of linear NURBS curves come from a division by the weight, so the last
    // bit may differ; 1e-15 leaves room for that and for little else.
    for (int j = 0; j < gotPolylines[k].Count(); ++j)
      EXPECT_TRUE(Near(gotPolylines[k][j], polylines[k][j], 1e-15)) << "polyline " << k << " point " << j;
  }

  ON_ClassArray<ON_NurbsCurve> gotCurves;
  ASSERT_EQ(Vel3DM::_3DMToCurves(name, gotCurves), 1);
  ASSERT_EQ(static_cast<size_t>(gotCurves.Count()), curves.size());
  for (int k = 0; k < gotCurves.Count(); ++k) CompareNurbs(gotCurves[k], *curves[k], "curve " + std::to_string(k));

  ON_3dPointArray objectPoints;
  ON_ClassArray<ON_NurbsCurve> objectCurves;
  ON_ClassArray<ON_Brep> gotBreps;
  ON_ClassArray<ON_Mesh> gotMeshes;
  // Points and curves are compared with the results of the single converters, which were checked
  // against rhino3dm above. got1 is the right partner for the points because this converter leaves
  // clouds out too.
  ASSERT_EQ(Vel3DM::_3DMToObjects(name, objectPoints, objectCurves, gotBreps, gotMeshes), 1);
  ASSERT_EQ(objectPoints.Count(), got1.Count());
  for (int k = 0; k < objectPoints.Count(); ++k) EXPECT_EQ(objectPoints[k], got1[k]);
  ASSERT_EQ(objectCurves.Count(), gotCurves.Count());
  for (int k = 0; k < objectCurves.Count(); ++k) {
    EXPECT_EQ(objectCurves[k].CVCount(), gotCurves[k].CVCount());
    EXPECT_EQ(objectCurves[k].PointAtEnd(), gotCurves[k].PointAtEnd());
  }
  ASSERT_EQ(static_cast<size_t>(gotBreps.Count()), breps.size());
  for (int k = 0; k < gotBreps.Count(); ++k) EXPECT_EQ(gotBreps[k].m_F.Count(), (*breps[k])["faces"].Int());
  ASSERT_EQ(static_cast<size_t>(gotMeshes.Count()), meshes.size());
  for (int k = 0; k < gotMeshes.Count(); ++k) {
    const Value& flat = (*meshes[k])["points"];
    ASSERT_EQ(static_cast<size_t>(gotMeshes[k].VertexCount()), PointCount(flat)) << "mesh " << k;
    if (gotMeshes[k].VertexCount() > 0) {
      // The last vertex together with the vertex count is enough here, as CompareObject has
      // already compared each vertex of the session's copy.
      const ON_3dPoint last = PointOf(flat, PointCount(flat) - 1);
      const ON_3fPoint& ours = gotMeshes[k].m_V[gotMeshes[k].VertexCount() - 1];
      for (int c = 0; c < 3; ++c) EXPECT_EQ(ours[c], static_cast<float>(last[c])) << "mesh " << k;
    }
  }
  // A failed ASSERT above returns before this point, so such a file adds nothing to the counts.
  counts["points"] += got0.Count();
  counts["lines"] += lines.Count();
  counts["polylines"] += gotPolylines.Count();
  counts["curves"] += gotCurves.Count();
  counts["breps"] += gotBreps.Count();
  counts["meshes"] += gotMeshes.Count();
}

TEST(CorpusRhino3dm, ReadSessionAndConvertersAgreeWithRhino3dmOnEveryFile) {
  VEL_REQUIRE_CORPUS();
  SessionGuard guard;
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  // The fixed number makes a lost corpus file fail the test; it has to change whenever files are
  // added or removed.
  ASSERT_EQ(files.size(), 133u);
  std::vector<std::string> args;
  for (const auto& f : files) args.push_back(f.string());
  Value reference;
  VEL_RHINO3DM_OR_SKIP("session_objects.js", args, &reference);
  ASSERT_EQ(reference.size(), files.size());

  std::map<std::string, int> compared, converted;
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f].string());
    const Value& file = reference[f];
    ASSERT_TRUE(file["ok"].b);
    ON_3dmProperties properties;
    // No table has -1 objects, so a count that ReadStart leaves untouched fails the comparison
    // below.
    int count = -1;
    ASSERT_EQ(Vel3DM::ReadStart(files[f].c_str(), properties, count), 1) << Vel3DM::GetError();
    EXPECT_EQ(count, Vel3DM::ReadGetObjectTableSize());
    std::string problem;
    // The pairs point into file, a part of reference, and stay valid until the end of the test.
    const std::vector<Pair> pairs = Align(file, &problem);
    EXPECT_EQ(problem, "");
    for (const Pair& p : pairs) CompareObject(p, compared);
    // The pairs keep pointing into the reference; the session is closed for the converters.
    Vel3DM::ReadEnd();
    // The expected lists are right only if each object of the file was aligned. After a problem
    // the pairs found so far have been compared, but the converters are left out.
    if (problem.empty()) CompareConverters(files[f], pairs, converted);
  }
  // Writes the counts into the test report, where they show how much of each class the corpus
  // really covers.
  for (const auto& [cls, n] : compared) RecordProperty("objects_" + cls, n);
  for (const auto& [kind, n] : converted) RecordProperty("converted_" + kind, n);
  // A class that never occurred reads as 0 here and fails, so the main comparisons cannot pass
  // merely by having had no input.
  EXPECT_GT(compared["ON_Mesh"], 0);
  EXPECT_GT(compared["ON_Brep"], 0);
  EXPECT_GT(converted["curves"], 0);
  EXPECT_GT(converted["polylines"], 0);
  EXPECT_GT(converted["points"], 0);
}

}  // namespace

// Brep topology from surfaces, copies, transforms, archive layouts and class names.
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

ON_NurbsSurface* NewPatch() {
  // The patch is quadratic in the first direction and linear in the second. It spans x 0 to 2 and
  // y 0 to 4, and the middle row of control points is raised to z = 1, which makes the surface
  // peak at z = 0.5. The caller owns the result.
  auto* s = new ON_NurbsSurface(3, false, 3, 2, 3, 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(i, 4.0 * j, (i == 1) ? 1.0 : 0.0));
  // This library leaves out the outermost knot at each end, so a direction needs order + points -
  // 2 knots: 3 + 3 - 2 = 4 here and 2 + 2 - 2 = 2 in the other direction.
  const double k[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) s->SetKnot(0, i, k[i]);
  s->SetKnot(1, 0, 0);
  s->SetKnot(1, 1, 1);
  return s;
}

ON_RevSurface* NewRev(const ON_Curve& profile, double degrees) {
  auto* rev = new ON_RevSurface();
  // The surface owns its profile curve and deletes it, so it must get a heap copy. Callers pass
  // temporaries and locals that are gone soon after this call.
  rev->m_curve = profile.DuplicateCurve();
  rev->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
  rev->SetAngleDegrees(0.0, degrees);
  return rev;
}

ON_Surface* NewSphere() {
  // Half circle from pole to pole in the xz plane, turned once about z.
  ON_NurbsCurve arc(3, true, 3, 5);
  // The square root of one half is the cosine of 45 degrees, the weight that a quadratic arc needs
  // at the corner point of a quarter circle. The odd points are those corners.
  const double w = std::sqrt(0.5);
  // Both ends lie on the z axis, so turning the curve collapses each end to a single point. That
  // is where the two singular trims of the sphere case come from.
  const ON_3dPoint pts[5] = {ON_3dPoint(0, 0, -2), ON_3dPoint(2, 0, -2), ON_3dPoint(2, 0, 0), ON_3dPoint(2, 0, 2),
                             ON_3dPoint(0, 0, 2)};
  for (int i = 0; i < 5; ++i) {
    arc.SetCV(i, pts[i]);
    if (i % 2) arc.SetWeight(i, w);
  }
  // Five points of order 3 need 3 + 5 - 2 = 6 knots, and the double knot at 1 is where the two
  // quarter arcs meet.
  const double k[] = {0, 0, 1, 1, 2, 2};
  for (int i = 0; i < 6; ++i) arc.SetKnot(i, k[i]);
  return NewRev(arc, 360.0);
}

// The height is the mark by which tests tell one mesh from another: 0.5 for the render mesh and
// -0.5 for the analysis mesh. The caller owns the mesh until it is handed to a face.
ON_Mesh* NewTriangleMesh(double z) {
  auto* m = new ON_Mesh();
  m->SetVertex(0, ON_3dPoint(0, 0, z));
  m->SetVertex(1, ON_3dPoint(1, 0, z));
  m->SetVertex(2, ON_3dPoint(0, 1, z));
  m->SetTriangle(0, 0, 1, 2);
  return m;
}

struct TopologyCase {
  const char* name;
  // Makes a new surface on each call and passes its ownership to the caller.
  std::function<ON_Surface*()> make;
  // Edges also gives the expected number of 3d curves, and trims the number of 2d curves. Singular
  // and seam trims are included in the trim count.
  int vertices, edges, trims, singular_trims, seam_trims;
};

// The parameter rectangle has four sides, so each case has four trims. A singular side has no edge
// and two seam sides share one, so edges = trims - singular - seam / 2: the cylinder gives 4 - 0 -
// 1 = 3, the cone 4 - 1 - 1 = 2 and the sphere 4 - 2 - 1 = 1. A half turn does not close, so it
// counts like a plain patch.
const TopologyCase kTopologyCases[] = {
    {"nurbs patch", [] { return static_cast<ON_Surface*>(NewPatch()); }, 4, 4, 4, 0, 0},
    {"plane",
     [] {
       auto* p = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
       // The last argument sets the parameter domain along with the extents, so parameters and
       // distances on the plane agree.
       p->SetExtents(0, ON_Interval(0, 3), true);
       p->SetExtents(1, ON_Interval(0, 2), true);
       return static_cast<ON_Surface*>(p);
     },
     4, 4, 4, 0, 0},
    {"cylinder",
     [] { return static_cast<ON_Surface*>(NewRev(ON_LineCurve(ON_3dPoint(3, 0, 0), ON_3dPoint(3, 0, 4)), 360.0)); }, 2,
     3, 4, 0, 2},
    {"cone",
     [] { return static_cast<ON_Surface*>(NewRev(ON_LineCurve(ON_3dPoint(0, 0, 5), ON_3dPoint(3, 0, 0)), 360.0)); }, 2,
     2, 4, 1, 2},
    {"sphere", NewSphere, 2, 1, 4, 2, 2},
    {"half cylinder",
     [] { return static_cast<ON_Surface*>(NewRev(ON_LineCurve(ON_3dPoint(3, 0, 0), ON_3dPoint(3, 0, 4)), 180.0)); }, 4,
     4, 4, 0, 0},
};

class BrepFromSurface : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(BrepFromSurface, HasTheExpectedTopologyAndIsValid) {
  const TopologyCase& c = GetParam();
  ON_Surface* surface = c.make();
  ON_Brep brep;
  ON_TextLog log;
  // Create takes the pointer by reference and sets it to null when it succeeds. From then on the
  // surface is deleted with the brep and must not be deleted here.
  ASSERT_TRUE(brep.Create(surface)) << c.name;
  EXPECT_EQ(surface, nullptr) << "the brep owns the surface";
  EXPECT_TRUE(brep.IsValid(&log)) << c.name;
  EXPECT_EQ(brep.m_S.Count(), 1);
  EXPECT_EQ(brep.m_F.Count(), 1);
  EXPECT_EQ(brep.m_L.Count(), 1);
  EXPECT_EQ(brep.m_L[0].m_type, ON_BrepLoop::outer);
  EXPECT_EQ(brep.m_V.Count(), c.vertices) << c.name;
  EXPECT_EQ(brep.m_E.Count(), c.edges) << c.name;
  EXPECT_EQ(brep.m_C3.Count(), c.edges) << c.name;
  EXPECT_EQ(brep.m_T.Count(), c.trims) << c.name;
  EXPECT_EQ(brep.m_C2.Count(), c.trims) << c.name;
  int singular = 0, seam = 0;
  for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
    singular += brep.m_T[ti].m_type == ON_BrepTrim::singular;
    seam += brep.m_T[ti].m_type == ON_BrepTrim::seam;
  }
  EXPECT_EQ(singular, c.singular_trims) << c.name;
  EXPECT_EQ(seam, c.seam_trims) << c.name;
  // Every edge ends where its vertices are.
  for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
    const ON_BrepEdge& e = brep.m_E[ei];
    EXPECT_LT(e.PointAtStart().DistanceTo(brep.m_V[e.m_vi[0]].point), 1e-9) << c.name;
    EXPECT_LT(e.PointAtEnd().DistanceTo(brep.m_V[e.m_vi[1]].point), 1e-9) << c.name;
  }
  // Trims run counter-clockwise around the parameter rectangle.
  EXPECT_EQ(brep.LoopDirection(brep.m_L[0]), 1);
}

// Test names may hold only letters, digits and underscores, so "nurbs patch" becomes nurbs_patch.
INSTANTIATE_TEST_SUITE_P(Surfaces, BrepFromSurface, ::testing::ValuesIn(kTopologyCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == ' ') ch = '_';
  return n;
});

// A surface without any control points is turned away. The pointer then keeps its value, the
// caller still has to delete the surface, and no half-built face is left in the brep.
TEST(Brep, CreateRefusesAnInvalidSurface) {
  ON_NurbsSurface* empty = new ON_NurbsSurface();
  ON_Brep brep;
  EXPECT_FALSE(brep.Create(empty));
  EXPECT_NE(empty, nullptr) << "a refused surface stays the caller's";
  delete empty;
  EXPECT_EQ(brep.m_F.Count(), 0);
}

ON_Brep MakePatchBrepWithMeshes() {
  ON_Surface* s = NewPatch();
  ON_Brep brep;
  // This cannot be an ASSERT, because those return without a value and this function returns a
  // brep.
  EXPECT_TRUE(brep.Create(s));
  brep.m_F[0].SetMesh(ON::render_mesh, NewTriangleMesh(0.5));
  brep.m_F[0].SetMesh(ON::analysis_mesh, NewTriangleMesh(-0.5));
  return brep;
}

TEST(Brep, CopyAndDuplicateAreDeep) {
  const ON_Brep original = MakePatchBrepWithMeshes();
  const std::unique_ptr<ON_Brep> dup(original.Duplicate());
  ON_Brep assigned;
  assigned = original;
  // Duplicate and assignment are held to the same checks. Each compares addresses, because a
  // shared surface, curve or mesh would look right by value and still be freed twice.
  for (const ON_Brep* copy : std::vector<const ON_Brep*>{dup.get(), &assigned}) {
    ASSERT_TRUE(copy->IsValid());
    EXPECT_NE(copy->m_S[0], original.m_S[0]);
    EXPECT_NE(copy->m_C3[0], original.m_C3[0]);
    EXPECT_NE(copy->m_C2[0], original.m_C2[0]);
    // Proxies and back pointers refer to the copy's own parts.
    EXPECT_EQ(copy->m_F[0].ProxySurface(), copy->m_S[0]);
    EXPECT_EQ(copy->m_E[0].ProxyCurve(), copy->m_C3[copy->m_E[0].m_c3i]);
    EXPECT_EQ(copy->m_T[0].ProxyCurve(), copy->m_C2[copy->m_T[0].m_c2i]);
    EXPECT_EQ(copy->m_T[0].Brep(), copy);
    ASSERT_NE(copy->m_F[0].m_render_mesh, nullptr);
    EXPECT_NE(copy->m_F[0].m_render_mesh, original.m_F[0].m_render_mesh);
    EXPECT_EQ(copy->m_F[0].m_render_mesh->VertexCount(), 3);
    ASSERT_NE(copy->m_F[0].m_analysis_mesh, nullptr);
    EXPECT_NE(copy->m_F[0].m_analysis_mesh, original.m_F[0].m_analysis_mesh);
  }
  // Changing the copy leaves the original alone.
  ON_Xform xf;
  xf.Translation(ON_3dVector(0, 0, 10));
  // The move is made on the duplicate, after the address checks, to catch sharing that they might
  // miss. The original's first vertex and mesh must stay where they were.
  ASSERT_TRUE(dup->Transform(xf));
  EXPECT_EQ(original.m_V[0].point, ON_3dPoint(0, 0, 0));
  EXPECT_EQ(ON_3dPoint(original.m_F[0].m_render_mesh->m_V[0]), ON_3dPoint(0, 0, 0.5));
}

TEST(Brep, GetMeshListsOneEntryPerFace) {
  ON_Brep brep = MakePatchBrepWithMeshes();
  // NewFace works from a copy of the surface, so the temporary may free the patch at the end of
  // this statement. The new face has no meshes.
  ASSERT_NE(brep.NewFace(*std::unique_ptr<ON_Surface>(NewPatch())), nullptr);
  ON_SimpleArray<const ON_Mesh*> meshes;
  // The result counts the meshes found, while the array gets one slot per face with null where a
  // face has none. Hence 1 is returned here for two slots, and slot numbers can be used as face
  // numbers.
  EXPECT_EQ(brep.GetMesh(ON::render_mesh, meshes), 1);
  ASSERT_EQ(meshes.Count(), 2);
  EXPECT_EQ(meshes[0], brep.m_F[0].m_render_mesh);
  EXPECT_EQ(meshes[1], nullptr);
  brep.DestroyMesh(ON::render_mesh);
  EXPECT_EQ(brep.m_F[0].m_render_mesh, nullptr);
  EXPECT_NE(brep.m_F[0].m_analysis_mesh, nullptr);
}

TEST(Brep, TransformMovesSurfacesCurvesVerticesAndMeshes) {
  ON_Brep brep = MakePatchBrepWithMeshes();
  const ON_BrepCurveArray& c2 = brep.m_C2;
  // These points are taken before the move because Transform changes the brep in place.
  const ON_3dPoint trim_start = c2[0]->PointAtStart();
  const ON_3dPoint surface_point = brep.m_S[0]->PointAt(0.3, 0.6);
  const ON_3dPoint edge_start = brep.m_C3[0]->PointAtStart();
  const ON_3dVector d(1, 2, 3);
  ON_Xform xf;
  xf.Translation(d);
  ASSERT_TRUE(brep.Transform(xf));
  EXPECT_LT(brep.m_S[0]->PointAt(0.3, 0.6).DistanceTo(surface_point + d), 1e-12);
  EXPECT_LT(brep.m_C3[0]->PointAtStart().DistanceTo(edge_start + d), 1e-12);
  EXPECT_EQ(c2[0]->PointAtStart(), trim_start) << "2d curves live in parameter space";
  EXPECT_EQ(brep.m_V[0].point, ON_3dPoint(0, 0, 0) + d);
  // Mesh vertices are stored in single precision. The exact comparison still holds because 1, 2
  // and 3.5 have exact float values.
  EXPECT_EQ(ON_3dPoint(brep.m_F[0].m_render_mesh->m_V[0]), ON_3dPoint(0, 0, 0.5) + d);
  // The moved patch starts at x = 1 and y = 2, so the origin is outside the new box. A box left
  // over from before the move would fail the second check.
  EXPECT_TRUE(brep.BoundingBox().IsPointIn(ON_3dPoint(1, 2, 3)));
  EXPECT_FALSE(brep.BoundingBox().IsPointIn(ON_3dPoint(0, 0, 0)));
  EXPECT_TRUE(brep.IsValid());
}

std::unique_ptr<ON_Brep> RoundTrip(const ON_Brep& brep, int version) {
  ON_Write3dmBufferArchive out(0, 0, version, 200707180);
  EXPECT_TRUE(out.WriteObject(brep));
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, version, 200707180);
  ON_Object* obj = nullptr;
  EXPECT_EQ(in.ReadObject(&obj), 1);
  // The holder frees the object if it turns out not to be a brep, and null is returned in that
  // case. It lets go only after the cast has succeeded, so there is one owner at any time.
  std::unique_ptr<ON_Object> holder(obj);
  ON_Brep* b = ON_Brep::Cast(obj);
  if (b) holder.release();
  return std::unique_ptr<ON_Brep>(b);
}

// The parameter is the archive version used for both writing and reading.
class BrepArchive : public ::testing::TestWithParam<int> {};

TEST_P(BrepArchive, WriteThenReadKeepsEverything) {
  const int version = GetParam();
  ON_Brep original = MakePatchBrepWithMeshes();
  // A nonzero id is set so that losing it in the archive would show.
  original.m_F[0].m_face_uuid = ON_UuidFromString("01234567-89AB-CDEF-0123-456789ABCDEF");
  // A second face from another kind of surface, so the arrays hold more than one class.
  ASSERT_NE(original.NewFace(*std::unique_ptr<ON_Surface>(NewSphere())), nullptr);
  ASSERT_TRUE(original.IsValid());
  const std::unique_ptr<ON_Brep> read = RoundTrip(original, version);
  ASSERT_NE(read, nullptr);
  ON_TextLog log;
  EXPECT_TRUE(read->IsValid(&log));
  EXPECT_EQ(read->m_V.Count(), original.m_V.Count());
  EXPECT_EQ(read->m_E.Count(), original.m_E.Count());
  EXPECT_EQ(read->m_T.Count(), original.m_T.Count());
  EXPECT_EQ(read->m_L.Count(), original.m_L.Count());
  EXPECT_EQ(read->m_F.Count(), original.m_F.Count());
  EXPECT_EQ(read->m_C2.Count(), original.m_C2.Count());
  EXPECT_EQ(read->m_C3.Count(), original.m_C3.Count());
  EXPECT_EQ(read->m_S.Count(), original.m_S.Count());
  // Coordinates are stored as binary doubles, so they must come back bit for bit and no tolerance
  // is used.
  for (int vi = 0; vi < original.m_V.Count(); ++vi) EXPECT_EQ(read->m_V[vi].point, original.m_V[vi].point);
  for (int ti = 0; ti < original.m_T.Count(); ++ti) {
    const ON_BrepTrim& a = original.m_T[ti];
    const ON_BrepTrim& b = read->m_T[ti];
    EXPECT_EQ(b.m_type, a.m_type);
    EXPECT_EQ(b.m_iso, a.m_iso);
    EXPECT_EQ(b.m_ei, a.m_ei);
    EXPECT_EQ(b.m_bRev3d, a.m_bRev3d);
    EXPECT_EQ(b.Domain(), a.Domain());
    EXPECT_EQ(b.PointAt(b.Domain().ParameterAt(0.3)), a.PointAt(a.Domain().ParameterAt(0.3)));
  }
  for (int ei = 0; ei < original.m_E.Count(); ++ei)
    EXPECT_EQ(read->m_E[ei].PointAtEnd(), original.m_E[ei].PointAtEnd());
  for (int fi = 0; fi < original.m_F.Count(); ++fi) {
    EXPECT_EQ(read->m_F[fi].m_bRev, original.m_F[fi].m_bRev);
    EXPECT_EQ(read->m_F[fi].PointAt(0.25, 0.5), original.m_F[fi].PointAt(0.25, 0.5));
  }
  EXPECT_EQ(read->m_F[0].m_face_uuid, original.m_F[0].m_face_uuid);
  ASSERT_NE(read->m_F[0].m_render_mesh, nullptr);
  EXPECT_EQ(read->m_F[0].m_render_mesh->VertexCount(), 3);
  ASSERT_NE(read->m_F[0].m_analysis_mesh, nullptr);
  // The second face was given no mesh, so reading must leave null there and not an empty mesh.
  EXPECT_EQ(read->m_F[1].m_render_mesh, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, BrepArchive, ::testing::Values(2, 3, 4, 5));

TEST(BrepArchive, DamagedDataFailsCleanly) {
  const ON_Brep brep = MakePatchBrepWithMeshes();
  ON_Write3dmBufferArchive out(0, 0, 3, 200707180);
  ASSERT_TRUE(out.WriteObject(brep));
  const std::string bytes(static_cast<const char*>(out.Buffer()), out.SizeOfArchive());
  // Every truncation fails without a crash.
  for (size_t n = 0; n + 1 < bytes.size(); n += 5) {
    ON_Read3dmBufferArchive in(n, bytes.data(), false, 3, 200707180);
    ON_Object* obj = nullptr;
    EXPECT_NE(in.ReadObject(&obj), 1) << n;
    // A failed read may leave null or an object, and delete accepts both.
    delete obj;
  }
  // Flipped bytes may read or fail, but never crash or hang.
  for (size_t i = 40; i < bytes.size(); i += 3) {
    std::string bad = bytes;
    // The mask is not zero, so the byte always changes.
    bad[i] = char(bad[i] ^ 0x5A);
    ON_Read3dmBufferArchive in(bad.size(), bad.data(), false, 3, 200707180);
    ON_Object* obj = nullptr;
    in.ReadObject(&obj);
    // The result does not matter. The call is there because damaged indices may have been read,
    // and the validity check must cope with them without going out of range.
    if (ON_Brep* b = ON_Brep::Cast(obj)) b->IsValid();
    delete obj;
  }
}

// A brep written into a chunk of its caller, in an archive that runs out of room
// at each byte in turn: the write fails, and the caller's chunk is still the
// open one. (A component array whose chunk could not start once closed the
// caller's chunk in its place.)
TEST(BrepArchive, WriteThatRunsOutOfRoomLeavesTheCallersChunkOpen) {
  // The loop below makes the write fail at each size, which would flood the error log. Logging
  // goes back to stderr at the end.
  ON_SetErrorLogFile(nullptr);
  ON_Brep brep = MakePatchBrepWithMeshes();
  ASSERT_NE(brep.NewFace(*std::unique_ptr<ON_Surface>(NewSphere())), nullptr);
  std::size_t needed = 0;
  {
    // A limit of 0 means no limit, so this pass measures how many bytes the caller's chunk header
    // and the brep take together.
    ON_Write3dmBufferArchive out(0, 0, 3, 200707180);
    ON_WriteChunkGuard caller(out, TCODE_ANONYMOUS_CHUNK, 0);
    ASSERT_TRUE(brep.Write(out));
    needed = out.CurrentPosition();
  }
  // Eight bytes are just enough for the caller's own chunk header, four for the type code and four
  // for the length. The loop ends one byte short of the full size, so each write has to fail.
  for (std::size_t room = 8; room < needed; ++room) {
    ON_Write3dmBufferArchive out(0, room, 3, 200707180);
    ON_WriteChunkGuard caller(out, TCODE_ANONYMOUS_CHUNK, 0);
    ASSERT_TRUE(caller.IsOpen());
    EXPECT_FALSE(brep.Write(out)) << room;
    // Depth 1 means that the caller's chunk alone is open. A depth of 0 would mean that it had
    // been closed from inside, and 2 that a chunk of the brep was left open.
    ASSERT_EQ(out.ChunkDepth(), 1) << room;
  }
  ON_SetErrorLogFile(stderr);
}

TEST(Brep, ClassNamesAreExact) {
  ON_Brep brep = MakePatchBrepWithMeshes();
  const std::vector<std::pair<const ON_Object*, const char*>> cases = {
      {&brep, "ON_Brep"},
      {&brep.m_V[0], "ON_BrepVertex"},
      {&brep.m_E[0], "ON_BrepEdge"},
      {&brep.m_T[0], "ON_BrepTrim"},
      {&brep.m_L[0], "ON_BrepLoop"},
      {&brep.m_F[0], "ON_BrepFace"},
      {brep.m_S[0], "ON_NurbsSurface"},
  };
  // The pointers are all of the base type, so this checks that each class reports its own id and
  // not that of its base.
  for (const auto& [obj, name] : cases) EXPECT_STREQ(obj->ClassId()->ClassName(), name);
  const ON_PlaneSurface plane;
  const ON_RevSurface rev;
  const ON_SumSurface sum;
  const ON_SurfaceProxy proxy;
  EXPECT_STREQ(plane.ClassId()->ClassName(), "ON_PlaneSurface");
  EXPECT_STREQ(rev.ClassId()->ClassName(), "ON_RevSurface");
  EXPECT_STREQ(sum.ClassId()->ClassName(), "ON_SumSurface");
  EXPECT_STREQ(proxy.ClassId()->ClassName(), "ON_SurfaceProxy");
  // A face can be used as a surface, but a brep cannot, although both are geometry. Code that
  // tries the casts in turn depends on this.
  EXPECT_TRUE(ON_Surface::Cast(&brep.m_F[0]) != nullptr);
  EXPECT_TRUE(ON_Geometry::Cast(&brep) != nullptr);
  EXPECT_EQ(ON_Surface::Cast(&brep), nullptr);
  // Ids older files use for these classes create today's classes.
  const ON_ClassId* old = ON_ClassId::ClassId(ON_UuidFromString("F06FC243-A32A-4608-9DD8-A7D2C4CE2A36"));
  ASSERT_NE(old, nullptr);
  const std::unique_ptr<ON_Object> made(old->Create());
  EXPECT_STREQ(made->ClassId()->ClassName(), "ON_Brep");
}

}  // namespace

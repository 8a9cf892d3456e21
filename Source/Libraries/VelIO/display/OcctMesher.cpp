// Breps tessellated by Open CASCADE's BRepMesh over the shape OcctBrep builds.
#include "OcctMesher.h"

#include "OcctBrep.h"
#include "OcctDeadline.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <BRepTools.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>

namespace velocct {
namespace {

using FloatPoint = std::array<float, 3>;
FloatPoint Key(const gp_Pnt& p) {
  return {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())};
}

// Whether the face's triangles leave a gap inside the face: with nodes welded
// by position (poles and seams close up), the edges used by one triangle only
// must be exactly the segments of the face's boundary edges. BRepMesh now and
// then drops triangles near poles at some deflections.
bool HasGaps(const TopoDS_Face& face, const Handle(Poly_Triangulation) & tri, const TopLoc_Location& loc) {
  std::map<FloatPoint, int> ids;
  std::vector<int> node(tri->NbNodes() + 1);
  for (int i = 1; i <= tri->NbNodes(); ++i)
    node[i] = ids.emplace(Key(tri->Node(i)), static_cast<int>(ids.size())).first->second;
  std::map<std::pair<int, int>, int> uses;
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int n[3];
    tri->Triangle(i).Get(n[0], n[1], n[2]);
    for (int k = 0; k < 3; ++k) {
      const int a = node[n[k]], b = node[n[(k + 1) % 3]];
      if (a != b) ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int free = 0;
  for (const auto& u : uses) free += u.second == 1;
  int boundary = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, face)) continue;
    const Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(e, tri, loc);
    if (poly.IsNull()) return true;
    boundary += poly->NbNodes() - 1;
  }
  return free != boundary;
}

// One face's triangles appended to the mesh; false when it has none.
bool AppendFace(const TopoDS_Face& face, ON_Mesh& mesh) {
  TopLoc_Location loc;
  const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
  if (tri.IsNull() || tri->NbTriangles() == 0) return false;
  const gp_Trsf trsf = loc.Transformation();
  const bool reversed = face.Orientation() == TopAbs_REVERSED;
  const int base = mesh.m_V.Count();
  const int n = tri->NbNodes();
  // Normals from the surface at each node's parameters, turned with the face.
  TopLoc_Location sloc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, sloc);
  bool normalsOk = tri->HasUVNodes() && !surface.IsNull();
  std::vector<ON_3fVector> normals;
  if (normalsOk) normals.reserve(n);
  for (int i = 1; i <= n; ++i) {
    const gp_Pnt p = tri->Node(i).Transformed(trsf);
    mesh.m_V.Append(ON_3fPoint(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())));
    if (normalsOk) {
      gp_Dir d;
      if (GeomLib::NormEstim(surface, tri->UVNode(i), 1e-7, d) > 1) {
        normalsOk = false;
        continue;
      }
      d.Transform(sloc.Transformation());
      if (reversed) d.Reverse();
      normals.emplace_back(static_cast<float>(d.X()), static_cast<float>(d.Y()), static_cast<float>(d.Z()));
    }
  }
  const int firstFace = mesh.m_F.Count();
  // A triangle whose corners turn against the surface's normal at its middle
  // is folded over: BRepMesh leaves such thin triangles where a surface bends
  // sharply (near poles and seams). Each is cut in three at the surface's
  // point over its middle, as often as needed up to a few times; its edges,
  // shared with its neighbours, stay as they are.
  const bool canUnfold = tri->HasUVNodes() && !surface.IsNull();
  std::vector<gp_XY> uv;
  if (canUnfold) {
    uv.reserve(n);
    for (int i = 1; i <= n; ++i) uv.push_back(tri->UVNode(i).XY());
  }
  struct Pending {
    int v[3];  // vertex numbers from 0, in the surface's turn
    int depth;
  };
  std::vector<Pending> pending;
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    pending.push_back({{a - 1, b - 1, c - 1}, 0});
    while (!pending.empty()) {
      const Pending t = pending.back();
      pending.pop_back();
      const int* v = t.v;
      // Triangles fanned out of a pole have two corners on it: nothing to draw.
      const ON_3fPoint &pa = mesh.m_V[base + v[0]], &pb = mesh.m_V[base + v[1]], &pc = mesh.m_V[base + v[2]];
      auto same = [](const ON_3fPoint& p, const ON_3fPoint& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
      if (same(pa, pb) || same(pb, pc) || same(pc, pa)) continue;
      if (canUnfold && t.depth < 3) {
        const gp_XY mid = (uv[v[0]] + uv[v[1]] + uv[v[2]]) / 3.0;
        gp_Dir d;
        const ON_3dVector turn = ON_CrossProduct(ON_3dPoint(pb) - ON_3dPoint(pa), ON_3dPoint(pc) - ON_3dPoint(pa));
        if (GeomLib::NormEstim(surface, gp_Pnt2d(mid), 1e-7, d) <= 1) {
          d.Transform(sloc.Transformation());
          if (turn.x * d.X() + turn.y * d.Y() + turn.z * d.Z() < 0.0) {
            const gp_Pnt p = surface->Value(mid.X(), mid.Y()).Transformed(sloc.Transformation());
            const int m = mesh.m_V.Count() - base;
            mesh.m_V.Append(
                ON_3fPoint(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())));
            uv.push_back(mid);
            if (normalsOk) {
              if (reversed) d.Reverse();
              normals.emplace_back(static_cast<float>(d.X()), static_cast<float>(d.Y()), static_cast<float>(d.Z()));
            }
            for (int k = 0; k < 3; ++k) pending.push_back({{v[k], v[(k + 1) % 3], m}, t.depth + 1});
            continue;
          }
        }
      }
      ON_MeshFace f;
      f.vi[0] = base + v[0];
      f.vi[1] = base + (reversed ? v[2] : v[1]);
      f.vi[2] = f.vi[3] = base + (reversed ? v[1] : v[2]);
      mesh.m_F.Append(f);
    }
  }
  if (!normalsOk) {
    // Normals of the face's own triangles, averaged at its nodes.
    normals.assign(mesh.m_V.Count() - base, ON_3fVector(0.0f, 0.0f, 0.0f));
    for (int i = firstFace; i < mesh.m_F.Count(); ++i) {
      const ON_MeshFace& f = mesh.m_F[i];
      const ON_3dPoint p0 = mesh.m_V[f.vi[0]], p1 = mesh.m_V[f.vi[1]], p2 = mesh.m_V[f.vi[2]];
      const ON_3dVector fn = ON_CrossProduct(p1 - p0, p2 - p0);
      for (int k = 0; k < 3; ++k) {
        ON_3fVector& v = normals[f.vi[k] - base];
        v = ON_3fVector(v.x + static_cast<float>(fn.x), v.y + static_cast<float>(fn.y), v.z + static_cast<float>(fn.z));
      }
    }
    for (ON_3fVector& v : normals) {
      const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
      v = len > 0 ? ON_3fVector(float(v.x / len), float(v.y / len), float(v.z / len)) : ON_3fVector(0.0f, 0.0f, 1.0f);
    }
  }
  for (const ON_3fVector& v : normals) mesh.m_N.Append(v);
  return true;
}

// A face BRepMesh gave nothing for, its wires mended by ShapeFix (gaps,
// self-overlapping loops along poles) and meshed on its own: shown, though its
// edges' points may no longer be those of its neighbours.
bool AppendRepaired(const TopoDS_Face& face, const IMeshTools_Parameters& params, double precision, ON_Mesh& mesh) {
  ShapeFix_Face fix(face);
  fix.SetPrecision(precision);
  fix.SetMaxTolerance(100 * precision);
  fix.Perform();
  const TopoDS_Face fixed = fix.Face();
  BRepMesh_IncrementalMesh mesher(fixed, params);
  bool any = false;
  for (TopExp_Explorer ex(fixed, TopAbs_FACE); ex.More(); ex.Next())
    any |= AppendFace(TopoDS::Face(ex.Current()), mesh);
  return any;
}

// The smallest chordal tolerance, as a share of the brep's own size.
constexpr double kSmallestRelativeDeflection = 1e-6;

// The diagonal of the brep's own box, from its curves' and surfaces' geometry
// (the box stored in the file is not trusted); infinite when it overflows.
double OwnSize(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, Standard_False);
  return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

}  // namespace

int MeshBrep(const ON_Brep& brep, const MeshSettings& settings, ON_Mesh& mesh, std::string* why, int* failedFaces,
             std::vector<int>* faceOfTriangle) {
  if (failedFaces) *failedFaces = 0;
  std::string problem = CheckBrep(brep);
  if (!problem.empty()) {
    *why = "damaged brep (" + problem + ")";
    return 0;
  }
  if (!(settings.chordal > 0.0) || !std::isfinite(settings.chordal)) {
    *why = "no chordal tolerance";
    return 0;
  }
  try {
    TopoDS_Shape shape;
    if (!BuildShape(brep, settings.tolerance, shape, &problem)) {
      *why = "damaged brep (" + problem + ")";
      return 0;
    }
    // A tolerance far below the brep's own size (a damaged curve reaching far
    // past the model's box) would have edges cut into countless pieces before
    // the mesher can be stopped: it is taken no finer than this share of it.
    const double own = OwnSize(shape);
    if (!std::isfinite(own)) {
      *why = "damaged brep (geometry of no finite size)";
      return 0;
    }
    double chordal = settings.chordal;
    if (settings.relativeChordal > 0.0 && own > 0.0) chordal = std::min(chordal, settings.relativeChordal * own);
    chordal = std::max(chordal, kSmallestRelativeDeflection * own);
    IMeshTools_Parameters params;
    params.Deflection = chordal;
    params.Angle = settings.angle > 0.0 ? settings.angle : 0.35;
    params.Relative = Standard_False;
    params.InParallel = settings.parallel ? Standard_True : Standard_False;
    params.MinSize = std::max(chordal * 1e-3, settings.tolerance);
    Handle(Deadline) deadline = new Deadline(settings.timeLimit);
    // A face left with a gap or without triangles is meshed again, the whole
    // shape at a smaller deflection so that neighbours keep sharing edge points.
    int failed = 0;
    for (const double factor : {1.0, 0.7, 0.45}) {
      params.Deflection = chordal * factor;
      if (factor != 1.0) BRepTools::Clean(shape);
      BRepMesh_IncrementalMesh mesher(shape, params, deadline->Start());
      if (deadline->UserBreak()) {
        *why = "the mesher took too long";
        return 0;
      }
      failed = 0;
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull() || HasGaps(face, tri, loc)) ++failed;
      }
      if (failed == 0) break;
    }
    ON_Mesh out;
    std::vector<int> faceOf;
    int meshed = 0;
    failed = 0;
    params.Deflection = chordal;
    // The shape's faces are the brep's, in order.
    int fi = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next(), ++fi) {
      const TopoDS_Face& face = TopoDS::Face(ex.Current());
      if (AppendFace(face, out) || AppendRepaired(face, params, 0.01 * chordal, out))
        ++meshed;
      else
        ++failed;
      if (faceOfTriangle) faceOf.resize(out.m_F.Count(), fi);
    }
    if (failedFaces) *failedFaces = failed;
    if (meshed == 0) {
      *why = "the mesher gave no triangles";
      return 0;
    }
    mesh = std::move(out);
    if (faceOfTriangle) *faceOfTriangle = std::move(faceOf);
    return meshed;
  } catch (const Standard_Failure& e) {
    *why = std::string("the mesher failed (") + e.DynamicType()->Name() +
           (e.GetMessageString() && *e.GetMessageString() ? std::string(": ") + e.GetMessageString() : "") + ")";
  } catch (const std::exception& e) {
    *why = std::string("the mesher failed (") + e.what() + ")";
  }
  return 0;
}

}  // namespace velocct

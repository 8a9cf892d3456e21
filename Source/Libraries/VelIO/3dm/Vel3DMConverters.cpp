// One-shot readers on the read session: objects of the wanted classes, matched by
// exact class name, copied out in object order.
#include "Vel3DM.h"
#include "VelGeo80.h"

namespace {

// Opens the session on the file and closes it again however the reader ends.
class ReadSessionScope {
 public:
  explicit ReadSessionScope(const CString& fileName) {
    ON_3dmProperties properties;
    // ReadStart ends the session itself when the file cannot be read, so just a start that
    // returned 1 needs a ReadEnd. The properties are required by the call and dropped here.
    open_ = Vel3DM::ReadStart(fileName, properties, count_) == 1;
  }
  ~ReadSessionScope() {
    if (open_) Vel3DM::ReadEnd();  // a refused start leaves the caller's session alone
  }
  // A copied scope would end the same session twice, possibly while another reader is using it.
  ReadSessionScope(const ReadSessionScope&) = delete;
  ReadSessionScope& operator=(const ReadSessionScope&) = delete;
  bool IsOpen() const { return open_; }
  int Count() const { return count_; }

 private:
  bool open_ = false;
  int count_ = 0;
};

// The NURBS form of the curve at `index` when its class is one of the curves
// converted; true and the curve in `nurbs` when it was taken. A curve whose
// conversion fails is skipped, so no earlier curve's data is passed on.
bool TakeCurve(int index, const CString& name, ON_NurbsCurve& nurbs, ON_3dmObjectAttributes& attributes) {
  // Already in NURBS form, so it is copied out without conversion.
  if (name == "ON_NurbsCurve") return Vel3DM::ReadGetNurbsCurve(index, nurbs, attributes) == 1;
  // Will point at one of the locals below. They are declared outside the branches because the
  // curve must still exist when GetNurbForm runs.
  const ON_Curve* curve = nullptr;
  ON_LineCurve line;
  ON_ArcCurve arc;
  ON_PolylineCurve polyline;
  ON_PolyCurve poly;
  if (name == "ON_LineCurve") {
    if (Vel3DM::ReadGetLineCurve(index, line, attributes)) curve = &line;
  } else if (name == "ON_ArcCurve") {
    if (Vel3DM::ReadGetArcCurve(index, arc, attributes)) curve = &arc;
  } else if (name == "ON_PolylineCurve") {
    if (Vel3DM::ReadGetPolylineCurve(index, polyline, attributes)) curve = &polyline;
  } else if (name == "ON_PolyCurve") {
    if (Vel3DM::ReadGetPolyCurve(index, poly, attributes)) curve = &poly;
  }
  // The pointer is still null for other classes and after a failed getter, so both give false and
  // the caller appends nothing.
  return curve && curve->GetNurbForm(nurbs, 0.0, nullptr) != 0;
}

}  // namespace

// Adds to what the array already holds. The result is 0 if the session did not open, and 1
// otherwise, even when no point was found.
int Vel3DM::_3DMToPoints(CString fileName, ON_3dPointArray& points, int bPointCloud) {
  ReadSessionScope session(fileName);
  if (!session.IsOpen()) return 0;
  ON_Point point;
  ON_PointCloud cloud;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < session.Count(); ++i) {
    const CString name = ReadGetObjectClassName(i);
    if (name == "ON_Point") {
      if (ReadGetPoint(i, point, attributes)) points.Append(point.point);
    } else if (name == "ON_PointCloud" && bPointCloud == 0) {
      // A cloud is flattened: one of 500 points adds 500 entries, which can no longer be told from
      // single point objects.
      if (ReadGetPointCloud(i, cloud, attributes)) points.Append(cloud.m_P.Count(), cloud.m_P.Array());
    }
  }
  return 1;
}

int Vel3DM::_3DMToLines(CString fileName, ON_ClassArray<ON_Line>& lines) {
  ReadSessionScope session(fileName);
  if (!session.IsOpen()) return 0;
  ON_LineCurve line;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < session.Count(); ++i) {
    // The class name is tested first, so the getter, which sets an error on a mismatch, is not
    // called for other objects.
    if (ReadGetObjectClassName(i) == "ON_LineCurve" && ReadGetLineCurve(i, line, attributes)) lines.Append(line.m_line);
  }
  return 1;
}

// Collects polyline curves and also NURBS curves that are polylines in shape, adding to the
// caller's array. Line curves and polycurves are passed over.
int Vel3DM::_3DMToPolylines(CString fileName, ON_ClassArray<ON_Polyline>& polylines) {
  ReadSessionScope session(fileName);
  if (!session.IsOpen()) return 0;
  ON_PolylineCurve polylineCurve;
  ON_NurbsCurve nurbs;
  ON_Polyline polyline;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < session.Count(); ++i) {
    const CString name = ReadGetObjectClassName(i);
    if (name == "ON_PolylineCurve") {
      if (ReadGetPolylineCurve(i, polylineCurve, attributes)) polylines.Append(polylineCurve.m_pline);
    } else if (name == "ON_NurbsCurve") {
      // A curve of degree 1 runs straight from control point to control point, so these serve as
      // the vertices. A higher degree would lose its shape and is left out.
      if (ReadGetNurbsCurve(i, nurbs, attributes) && nurbs.Degree() == 1) {
        VelNurbsCurve::CreatePolylineFromControlPoints(nurbs, polyline);
        polylines.Append(polyline);
      }
    }
  }
  return 1;
}

int Vel3DM::_3DMToCurves(CString fileName, ON_ClassArray<ON_NurbsCurve>& curves) {
  ReadSessionScope session(fileName);
  if (!session.IsOpen()) return 0;
  // Emptied after the session has opened, so a file that cannot be read leaves the caller's curves
  // as they were.
  curves.Destroy();
  ON_NurbsCurve nurbs;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < session.Count(); ++i) {
    if (TakeCurve(i, ReadGetObjectClassName(i), nurbs, attributes)) curves.Append(nurbs);
  }
  return 1;
}

// Sorts the objects into four arrays in one pass over the file. Classes without a branch here,
// such as point clouds and surfaces that are not breps, are left out.
int Vel3DM::_3DMToObjects(CString fileName, ON_3dPointArray& points, ON_ClassArray<ON_NurbsCurve>& curves,
                          ON_ClassArray<ON_Brep>& breps, ON_ClassArray<ON_Mesh>& meshes) {
  ReadSessionScope session(fileName);
  if (!session.IsOpen()) return 0;
  // As in _3DMToCurves, the old contents go once the file has been read.
  points.Destroy();
  curves.Destroy();
  breps.Destroy();
  meshes.Destroy();
  ON_Point point;
  ON_NurbsCurve nurbs;
  ON_Brep brep;
  ON_Mesh mesh;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < session.Count(); ++i) {
    const CString name = ReadGetObjectClassName(i);
    if (name == "ON_Point") {
      if (ReadGetPoint(i, point, attributes)) points.Append(point.point);
    } else if (name == "ON_Brep") {
      if (ReadGetBrep(i, brep, attributes)) breps.Append(brep);
    } else if (name == "ON_Mesh") {
      // Comes last because TakeCurve does its own matching by name and returns false for classes
      // it does not convert.
      if (ReadGetMesh(i, mesh, attributes)) meshes.Append(mesh);
    } else if (TakeCurve(i, name, nurbs, attributes)) {
      curves.Append(nurbs);
    }
  }
  return 1;
}

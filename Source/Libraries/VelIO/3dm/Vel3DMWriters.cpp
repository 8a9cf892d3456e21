// One-shot writers: each runs the write session from start to end, one model
// object per item, and the export options dialog that picks the 3DM version.
#include "3dm/C3DMExportOptionsDlg.h"
#include "Vel3DM.h"
#include "VelGeo80.h"

// The writers refuse (WriteStart's error text, result 0) rather than add to a
// session that a caller has open: ending it here would write the caller's
// objects under this file name and empty the caller's model.
int Vel3DM::GeometryTo3DM(const ON_Geometry* geometry, CString fileName, int version) {
  if (!geometry) {
    SetError("Unable to write object");
    return 0;
  }
  if (!WriteStart()) return 0;
  AppendWriteObject(*geometry);
  WriteEnd(fileName, version, nullptr);  // a failed write leaves its error text
  return 1;
}

int Vel3DM::MeshTo3DM(const ON_Mesh& mesh, CString fileName, int version) {
  return GeometryTo3DM(&mesh, fileName, version);
}

int Vel3DM::MeshTo3DM(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int bCombine, int version) {
  if (meshes.Count() == 1) return GeometryTo3DM(&meshes[0], fileName, version);
  if (bCombine != 0) {
    ON_Mesh combined;
    VelMesh::Combine(meshes, combined);
    return GeometryTo3DM(&combined, fileName, version);
  }
  if (!WriteStart()) return 0;
  for (int i = 0; i < meshes.Count(); ++i) AppendWriteObject(meshes[i]);
  WriteEnd(fileName, version, nullptr);
  return 1;
}

int Vel3DM::PointsTo3DM(const ON_3dPointArray& points, CString fileName, int version, int bPointCloud) {
  if (!WriteStart()) return 0;
  if (bPointCloud == 1) {
    ON_PointCloud cloud;
    for (int i = 0; i < points.Count(); ++i) cloud.AppendPoint(points[i]);
    AppendWriteObject(cloud);
  } else {
    ON_Point point;
    for (int i = 0; i < points.Count(); ++i) {
      point.point = points[i];
      AppendWriteObject(point);
    }
  }
  WriteEnd(fileName, version, nullptr);
  return 1;
}

int Vel3DM::LinesTo3DM(const ON_ClassArray<ON_Line>& lines, CString fileName, int version) {
  if (!WriteStart()) return 0;
  // One curve serves every line; domain and dimension stay the default ones.
  ON_LineCurve curve;
  for (int i = 0; i < lines.Count(); ++i) {
    curve.m_line = lines[i];
    AppendWriteObject(curve);
  }
  WriteEnd(fileName, version, nullptr);
  return 1;
}

int Vel3DM::PolylinesTo3DM(const ON_ClassArray<ON_Polyline>& polylines, CString fileName, int version) {
  if (!WriteStart()) return 0;
  for (int i = 0; i < polylines.Count(); ++i) AppendWriteObject(ON_PolylineCurve(polylines[i]));
  WriteEnd(fileName, version, nullptr);
  return 1;
}

int Vel3DM::ObjectsTo3DM(ON_3dPointArray& points, ON_ClassArray<ON_Line>& lines, ON_ClassArray<ON_Polyline>& polylines,
                         ON_ClassArray<ON_Circle>& circles, ON_ClassArray<ON_Arc>& arcs,
                         ON_ClassArray<ON_NurbsCurve>& curves, ON_ClassArray<ON_Mesh>& meshes,
                         ON_ClassArray<ON_TextEntity2>& texts, CString fileName, int version) {
  if (!WriteStart()) return 0;
  for (int i = 0; i < points.Count(); ++i) AppendWriteObject(ON_Point(points[i]));
  for (int i = 0; i < lines.Count(); ++i) AppendWriteObject(ON_LineCurve(lines[i]));
  for (int i = 0; i < polylines.Count(); ++i) AppendWriteObject(ON_PolylineCurve(polylines[i]));
  for (int i = 0; i < circles.Count(); ++i) AppendWriteObject(ON_ArcCurve(circles[i]));
  for (int i = 0; i < arcs.Count(); ++i) AppendWriteObject(ON_ArcCurve(arcs[i]));
  for (int i = 0; i < curves.Count(); ++i) AppendWriteObject(curves[i]);
  for (int i = 0; i < meshes.Count(); ++i) AppendWriteObject(meshes[i]);
  for (int i = 0; i < texts.Count(); ++i) AppendWriteObject(texts[i]);
  WriteEnd(fileName, version, nullptr);
  return 1;
}

int Vel3DM::Get3DMExportOptions(int& version, HWND const* parent) {
  // Template 19000 is one of this library's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd* parentWnd = nullptr;
  if (parent) {
    parentWnd = CWnd::FromHandle(*parent);
  } else if (CWinThread* thread = AfxGetThread()) {
    parentWnd = thread->GetMainWnd();
  }
  C3DMExportOptionsDlg dialog(parentWnd);
  if (version == 2) dialog.m_nVersion = 0;
  if (version == 3) dialog.m_nVersion = 1;
  if (version == 4) dialog.m_nVersion = 2;
  if (dialog.DoModal() == IDCANCEL) return 0;
  // No entry selected (-1) leaves the caller's version.
  if (dialog.m_nVersion >= 0 && dialog.m_nVersion <= 2) version = dialog.m_nVersion + 2;
  return 1;
}

// Placement: transformation matrix entities (type 124), then the uniform scale
// and the offset handed down by subfigure instances.
#include "IGESRecords.h"
#include "VelIGES.h"

namespace {

ON_Xform Scaling(double scale) {
  ON_Xform s;
  s.Scale(scale, scale, scale);
  return s;
}

ON_Xform Translation(double dx, double dy, double dz) {
  ON_Xform t;
  t.Identity();
  t[0][3] = dx;
  t[1][3] = dy;
  t[2][3] = dz;
  return t;
}

}  // namespace

int VelIGES::SetTransformationMatrix(long entry) {
  if (entry == 0) {
    m_xform.Identity();
    return 1;
  }
  if (!IsDirectoryPointer(entry)) {
    EntryHasErrors(CurrentEntry(), veliges::Reason("its matrix pointer ", entry, " names no directory entry"));
    return 0;
  }
  // The entity is read as a matrix whatever its form; its own matrix pointer
  // is not followed, so matrices never chain.
  double r[12];
  if (!ReadParameterValues(DirectoryField(entry, 9, 16), r, 12)) {
    EntryHasErrors(entry, "its matrix cannot be read");
    return 0;
  }
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) m_xform[row][column] = r[row * 4 + column];
  m_xform[3][0] = m_xform[3][1] = m_xform[3][2] = 0.0;
  m_xform[3][3] = 1.0;
  return 1;
}

// Every placement: p becomes P * T * S * M * p, P being the placement of the
// instances around.
void VelIGES::TransformPoint(ON_3dPoint& point, int matrix, double dx, double dy, double dz, double scale) {
  if (matrix > 0) {
    SetTransformationMatrix(matrix);
    point.Transform(m_xform);
  }
  if (scale != 1.0) point.Transform(Scaling(scale));
  if (dx != 0.0 || dy != 0.0 || dz != 0.0) point.Transform(Translation(dx, dy, dz));
  if (!m_instancePlacement.IsIdentity()) point.Transform(m_instancePlacement);
}

void VelIGES::TransformEntity(ON_Geometry* geometry, int matrix, double dx, double dy, double dz, double scale) {
  if (!geometry) return;
  if (matrix > 0) {
    SetTransformationMatrix(matrix);
    geometry->Transform(m_xform);
  }
  if (scale != 1.0) geometry->Transform(Scaling(scale));
  if (dx != 0.0 || dy != 0.0 || dz != 0.0) geometry->Transform(Translation(dx, dy, dz));
  if (!m_instancePlacement.IsIdentity()) geometry->Transform(m_instancePlacement);
}

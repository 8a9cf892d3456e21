// Point and curve entities.
#include "VelIGES.h"

int VelIGES::ReadPoint(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[3];
  if (!ReadParameterValues(pointer, v, 3)) return 0;
  ON_3dPoint point(v[0], v[1], v[2]);
  TransformPoint(point, matrix, dx, dy, dz, scale);
  if (!point.IsValid()) {
    FileHasErrors();
    return 0;
  }
  AddPoint(point);
  return 1;
}

int VelIGES::ReadLine(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[6];
  if (!ReadParameterValues(pointer, v, 6)) return 0;
  // Every form (segment, ray, line) is written as the segment between the two points.
  ON_3dPoint start(v[0], v[1], v[2]), end(v[3], v[4], v[5]);
  TransformPoint(start, matrix, dx, dy, dz, scale);
  TransformPoint(end, matrix, dx, dy, dz, scale);
  if (!start.IsValid() || !end.IsValid()) {
    FileHasErrors();
    return 0;
  }
  AddLine(start, end);
  m_ptLastStart = start;
  m_ptLastEnd = end;
  return 1;
}

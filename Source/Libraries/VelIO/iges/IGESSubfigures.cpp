// Subfigure definitions (308) and their instances (408, 412, 414). Each copy
// reads the definition's members again with a placement that puts it in its
// place; nested instances compose their placements.
#include <cmath>

#include "IGESRecords.h"
#include "VelGeo80.h"
#include "VelIGES.h"

namespace {

// The placement of a copy inside a placement handed down: the outer scale and
// offset apply to the inner offset, and the scales multiply.
struct Placement {
  double dx, dy, dz, scale;
};

Placement Compose(double dx, double dy, double dz, double scale, double x, double y, double z, double s) {
  return {dx + scale * x, dy + scale * y, dz + scale * z, scale * s};
}

// `p` turned by `angle` radians about `centre` in the XY plane.
ON_2dPoint Rotated(const ON_2dPoint& p, double angle, const ON_2dPoint& centre) {
  const double c = std::cos(angle), s = std::sin(angle), x = p.x - centre.x, y = p.y - centre.y;
  return ON_2dPoint(centre.x + c * x - s * y, centre.y + s * x + c * y);
}

}  // namespace

int VelIGES::TakeCopy() {
  // Every copy of an array costs a read, so that huge counts of empty
  // definitions cannot run on.
  if (--m_nReadBudget < 0) {
    EntryHasErrors(CurrentEntry(), "its copies spend the whole read budget of this file");
    return 0;
  }
  return 1;
}

int VelIGES::ReadCopy(int definition, long matrix, double dx, double dy, double dz, double scale, double x, double y,
                      double z, double s) {
  if (matrix <= 0) {
    const Placement p = Compose(dx, dy, dz, scale, x, y, z, s);
    return ReadSubfigure(definition, 0, p.dx, p.dy, p.dz, p.scale);
  }
  // The instance's matrix places the whole copy, members' own matrices
  // included: it goes around everything read inside, until the copy is read.
  if (!SetTransformationMatrix(matrix)) return 0;
  ON_Xform around = m_xform;
  ON_Xform scaling;
  scaling.Scale(scale, scale, scale);
  ON_Xform offset(1.0);
  offset[0][3] = dx;
  offset[1][3] = dy;
  offset[2][3] = dz;
  const ON_Xform outer = m_instancePlacement;
  m_instancePlacement = outer * offset * scaling * around;
  const int read = ReadSubfigure(definition, 0, x, y, z, s);
  m_instancePlacement = outer;
  return read;
}

int VelIGES::ReadSubfigure(int entry, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  if (!IsDirectoryPointer(entry)) {
    EntryHasErrors(CurrentEntry(), veliges::Reason("its subfigure pointer ", entry, " names no directory entry"));
    return 0;
  }
  CStringArray fields;
  const long pointer = DirectoryField(entry, 9, 16);
  if (!ReadParameters(pointer, fields)) return 0;
  // DEPTH and NAME are not needed: the guard of ReadDirectoryRecord bounds the nesting.
  if (fields.GetSize() < 4) {
    ParametersHaveErrors(pointer, "the member count is missing");
    return 0;
  }
  const int n = ValueToInt(VelGeoUtils::StringToDouble(fields[3]));
  for (int k = 0; k < n; ++k) {
    if (4 + k >= fields.GetSize()) {
      ParametersHaveErrors(pointer, veliges::Reason("member ", k + 1, " of ", n, " runs past the ",
                                                    fields.GetSize() - 1, " parameters present"));
      return 0;
    }
    const int member = ValueToInt(VelGeoUtils::StringToDouble(fields[4 + k]));
    if (!ReadDirectoryRecord(member, matrix, dx, dy, dz, scale)) return 0;
    m_bReadDependents = 1;
  }
  return 1;
}

int VelIGES::ReadSingularSubfigureInstance(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[5];
  if (!ReadParameterValues(pointer, v, 5)) return 0;
  return ReadCopy(ValueToInt(v[0]), matrix, dx, dy, dz, scale, v[1], v[2], v[3], v[4]);
}

int VelIGES::ReadRectangularArraySubfigureInstance(long pointer, long matrix, double dx, double dy, double dz,
                                                   double scale) {
  double v[12];
  if (!ReadParameterValues(pointer, v, 12)) return 0;
  const int definition = ValueToInt(v[0]);
  const double sc = v[1], x = v[2], y = v[3], z = v[4];
  const int columns = ValueToInt(v[5]), rows = ValueToInt(v[6]);
  const double spacingX = v[7], spacingY = v[8], angle = v[9];
  const ON_2dPoint corner(x, y);
  // The do-don't list is not used: every position of the array is instanced.
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      if (!TakeCopy()) return 0;
      const ON_2dPoint at = Rotated(ON_2dPoint(x + i * spacingX, y + j * spacingY), angle, corner);
      if (!ReadCopy(definition, matrix, dx, dy, dz, scale, at.x, at.y, z, sc)) return 0;
    }
  return 1;
}

int VelIGES::ReadCircularArraySubfigureInstance(long pointer, long matrix, double dx, double dy, double dz,
                                                double scale) {
  double v[10];
  if (!ReadParameterValues(pointer, v, 10)) return 0;
  const int definition = ValueToInt(v[0]), n = ValueToInt(v[1]);
  const double x = v[2], y = v[3], z = v[4], r = v[5], start = v[6], step = v[7];
  const ON_2dPoint centre(x, y);
  for (int k = 0; k < n; ++k) {
    if (!TakeCopy()) return 0;
    // Each copy from the start position, so that rounding does not add up.
    const ON_2dPoint at = Rotated(ON_2dPoint(x + r, y), start + k * step, centre);
    if (!ReadCopy(definition, matrix, dx, dy, dz, scale, at.x, at.y, z, 1.0)) return 0;
  }
  return 1;
}

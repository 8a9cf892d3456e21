// Surface entities. B-spline surfaces become meshes; every other surface is
// written as the curves it is made of or bounded by.
#include <climits>
#include <vector>

#include "IGESRecords.h"
#include "VelGeo80.h"
#include "VelIGES.h"

namespace {

bool Known(const ON_3dPoint& p) { return p != ON_UNSET_POINT; }

}  // namespace

int VelIGES::ReadRuledSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[4];
  if (!ReadParameterValues(pointer, v, 4)) return 0;
  // Each curve's ends as its reader recorded them, placed; unknown when the
  // pointer is empty or the curve kind has no ends.
  ForgetLastEnds();
  if (!ReadReferenced(v[0], matrix, dx, dy, dz, scale)) return 0;
  const ON_3dPoint s1 = m_ptLastStart, e1 = m_ptLastEnd;
  ForgetLastEnds();
  if (!ReadReferenced(v[1], matrix, dx, dy, dz, scale)) return 0;
  const ON_3dPoint s2 = m_ptLastStart, e2 = m_ptLastEnd;
  if (Known(s1) && Known(e1) && Known(s2) && Known(e2)) {
    if (ValueToInt(v[2]) == 0) {
      AddLine(s1, s2);
      AddLine(e1, e2);
    } else {
      AddLine(s1, e2);
      AddLine(e1, s2);
    }
  }
  return 1;
}

int VelIGES::ReadSurfaceOfRevolution(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[4];
  if (!ReadParameterValues(pointer, v, 4)) return 0;
  // The surface is not swept: its axis and generatrix are written.
  return ReadReferenced(v[0], matrix, dx, dy, dz, scale) && ReadReferenced(v[1], matrix, dx, dy, dz, scale);
}

int VelIGES::ReadTabulatedCylinder(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[4];
  if (!ReadParameterValues(pointer, v, 4)) return 0;
  ForgetLastEnds();
  if (!ReadReferenced(v[0], matrix, dx, dy, dz, scale)) return 0;
  ON_3dPoint end(v[1], v[2], v[3]);
  TransformPoint(end, static_cast<int>(matrix), dx, dy, dz, scale);
  if (Known(m_ptLastStart)) AddLine(m_ptLastStart, end);
  return 1;
}

int VelIGES::ReadRationalBSplineSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double h[9];
  if (!ReadParameterValues(pointer, h, 9)) return 0;
  const long long k1 = ValueToInt(h[0]), k2 = ValueToInt(h[1]), m1 = ValueToInt(h[2]), m2 = ValueToInt(h[3]);
  if (m1 < 1 || m2 < 1 || k1 < m1 || k2 < m2 || k1 > INT_MAX / 8 || k2 > INT_MAX / 8) {
    ParametersHaveErrors(
        pointer, veliges::Reason("upper indices ", k1, ", ", k2, " and degrees ", m1, ", ", m2, " make no surface"));
    return 0;
  }
  // A surface already meshed where it is placed now is not meshed again:
  // entities that all point to one surface leave one mesh of it.
  std::vector<double> placement{static_cast<double>(pointer), static_cast<double>(matrix), dx, dy, dz, scale};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) placement.push_back(m_instancePlacement[row][column]);
  if (!m_meshedSurfaces.insert(std::move(placement)).second) return 1;
  // Each mesh is paid from the read budget by its evaluation work, so that
  // copies of a surface placed over and over end like other fan-outs.
  m_nReadBudget -= (m_nMeshDensityU + 1LL) * (m_nMeshDensityV + 1LL) * (m1 + 1) * (m2 + 1) / 64;
  if (m_nReadBudget < 0) {
    EntryHasErrors(CurrentEntry(), "its meshes spend the whole read budget of this file");
    return 0;
  }
  const long long n = (k1 + 1) * (k2 + 1);
  std::vector<double> v;
  if (!ReadValueList(pointer, 4 * n + k1 + k2 + m1 + m2 + 17, v)) return 0;
  const double* knots1 = v.data() + 9;
  const double* knots2 = knots1 + k1 + m1 + 2;
  const double* weights = knots2 + k2 + m2 + 2;
  const double* points = weights + n;
  bool rational = false;
  bool fits = true;
  for (long long i = 0; i < n; ++i) {
    fits = fits && weights[i] > 0.0;
    rational = rational || weights[i] != weights[0];
  }
  // The surface as the file gives it, knots and weights included; where
  // openNURBS cannot hold those knots, control points on uniform knots.
  ON_NurbsSurface surface(3, rational, static_cast<int>(m1 + 1), static_cast<int>(m2 + 1), static_cast<int>(k1 + 1),
                          static_cast<int>(k2 + 1));
  for (long long j = 0; j <= k2; ++j)
    for (long long i = 0; i <= k1; ++i) {
      const long long at = i + j * (k1 + 1);
      ON_3dPoint p(points[3 * at], points[3 * at + 1], points[3 * at + 2]);
      const double w = fits ? weights[at] : 1.0;
      if (rational)
        surface.SetCV(static_cast<int>(i), static_cast<int>(j), ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
      else
        surface.SetCV(static_cast<int>(i), static_cast<int>(j), p);
    }
  for (long long i = 0; i < k1 + m1; ++i) surface.SetKnot(0, static_cast<int>(i), knots1[i + 1]);
  for (long long i = 0; i < k2 + m2; ++i) surface.SetKnot(1, static_cast<int>(i), knots2[i + 1]);
  if (fits && surface.IsValid()) {
    TransformEntity(&surface, static_cast<int>(matrix), dx, dy, dz, scale);
  } else {
    ON_3dPointArray placed;
    for (long long i = 0; i < n; ++i) {
      ON_3dPoint p(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
      TransformPoint(p, static_cast<int>(matrix), dx, dy, dz, scale);
      placed.Append(p);
    }
    surface = ON_NurbsSurface();
    if (!VelNurbsSurface::Create(surface, static_cast<int>(k1 + 1), static_cast<int>(k2 + 1), placed, 3, 1,
                                 static_cast<int>(m1 + 1), static_cast<int>(m2 + 1))) {
      ParametersHaveErrors(pointer, "its control points make no surface");
      return 0;
    }
  }
  ON_Mesh mesh;
  if (VelNurbsSurface::GetMesh(surface, m_nMeshDensityU, m_nMeshDensityV, mesh) == 1) AddEntity(&mesh);
  return 1;
}

int VelIGES::ReadOffsetSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[5];
  if (!ReadParameterValues(pointer, v, 5)) return 0;
  // The offset is not applied: the base surface is written.
  return ReadReferenced(v[4], matrix, dx, dy, dz, scale);
}

int VelIGES::ReadBoundary(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double h[4];
  if (!ReadParameterValues(pointer, h, 4)) return 0;
  const long long n = ValueToInt(h[3]);
  if (n <= 0) return 1;
  // Each group: model space curve, sense, K and K parameter space curves.
  const long long present = ParameterCount(pointer);
  std::vector<double> v;
  if (!ReadValueList(pointer, present, v)) return 0;
  long long at = 4;  // index of the group's curve pointer
  for (long long g = 0; g < n; ++g) {
    if (at + 2 >= present) {
      ParametersHaveErrors(pointer, veliges::Reason("curve group ", g + 1, " of ", n, " runs past the ", present,
                                                    " parameters present"));
      return 0;
    }
    if (!ReadReferenced(v[at], matrix, dx, dy, dz, scale)) return 0;
    const long long k = ValueToInt(v[at + 2]);
    if (k < 0) {
      ParametersHaveErrors(pointer, veliges::Reason("curve group ", g + 1, " has a negative count ", k));
      return 0;
    }
    at += 3 + k;
  }
  return 1;
}

int VelIGES::ReadCurveOnParametricSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[5];
  if (!ReadParameterValues(pointer, v, 5)) return 0;
  return ReadReferenced(v[3], matrix, dx, dy, dz, scale);
}

int VelIGES::ReadBoundedSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  return ReadPointerList(pointer, 3, 3, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadTrimmedParametricSurface(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[4];
  if (!ReadParameterValues(pointer, v, 4)) return 0;
  if (ValueToInt(v[1]) == 1 && !ReadReferenced(v[3], matrix, dx, dy, dz, scale)) return 0;
  return ReadPointerList(pointer, 4, 3, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadSectionedArea(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[8];
  if (!ReadParameterValues(pointer, v, 8)) return 0;
  if (!ReadReferenced(v[0], matrix, dx, dy, dz, scale)) return 0;
  return ReadPointerList(pointer, 8, 8, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadParametricSplineSurface(long, long, double, double, double, double) { return 1; }

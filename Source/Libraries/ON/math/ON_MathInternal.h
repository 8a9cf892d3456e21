// Helpers shared by the geometric value type sources; not part of the public interface.
#pragma once

#include "ON_Plane.h"

namespace on_math_internal {
constexpr double kTwoPi = 2.0 * ON_PI;

// The angle a brought into [0, 2pi).
inline double NormalizeAngle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// Orthonormal frame through origin spanned by X and Y (Y made perpendicular).
inline bool MakeFrame(ON_Plane& plane, const ON_3dPoint& P, ON_3dVector X, ON_3dVector Y) {
  if (!X.Unitize()) return false;
  ON_3dVector Z = ON_CrossProduct(X, Y);
  if (!Z.Unitize()) return false;
  Y = ON_CrossProduct(Z, X);
  Y.Unitize();
  plane.origin = P;
  plane.xaxis = X;
  plane.yaxis = Y;
  plane.zaxis = Z;
  plane.UpdateEquation();
  return true;
}
}  // namespace on_math_internal

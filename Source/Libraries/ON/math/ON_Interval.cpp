// ON_Interval: normalized parameters, inclusion, intersection and union.
#include "ON_Interval.h"

#include <algorithm>

// Maps between an interval's own parameters and normalized ones, and tests or combines intervals
// as sets. The mappings use the ends in stored order, so a decreasing interval sends 0 to its
// larger end. The set operations go through Min and Max instead, and any pair they Set is in
// non-decreasing order.
double ON_Interval::ParameterAt(double x) const {
  return ON_IsValid(x) ? ((1.0 - x) * m_t[0] + x * m_t[1]) : ON_UNSET_VALUE;
}
ON_Interval ON_Interval::ParameterAt(ON_Interval x) const { return ON_Interval(ParameterAt(x[0]), ParameterAt(x[1])); }
double ON_Interval::NormalizedParameterAt(double t) const {
  if (!ON_IsValid(t)) return ON_UNSET_VALUE;
  const double d = m_t[1] - m_t[0];
  return (d != 0.0) ? (t - m_t[0]) / d : t;
}
bool ON_Interval::Includes(double t, bool bTestOpenInterval) const {
  if (!ON_IsValid(t) || !IsValid()) return false;
  const double a = Min(), b = Max();
  return bTestOpenInterval ? (a < t && t < b) : (a <= t && t <= b);
}
bool ON_Interval::Includes(const ON_Interval& other, bool bProperSubSet) const {
  if (!Includes(other[0]) || !Includes(other[1])) return false;
  // Fails only when neither end is strictly inside: in [0, 10], [0, 4] passes because of 4, while
  // [0, 10] fails.
  if (bProperSubSet && Includes(other[0], true) == false && Includes(other[1], true) == false) return false;
  return true;
}
bool ON_Interval::MakeIncreasing() {
  if (IsDecreasing()) {
    Swap();
    return true;
  }
  return IsIncreasing();
}
bool ON_Interval::Intersection(const ON_Interval& other) {
  if (IsEmptySet() || other.IsEmptySet()) {
    Destroy();
    return false;
  }
  const double a = std::max(Min(), other.Min()), b = std::min(Max(), other.Max());
  // Touching counts: [0, 2] and [2, 5] meet in the singleton [2, 2].
  if (a <= b) {
    Set(a, b);
    return true;
  }
  Destroy();
  return false;
}
bool ON_Interval::Union(const ON_Interval& other) {
  if (other.IsEmptySet()) return !IsEmptySet();
  if (IsEmptySet()) {
    Set(other.Min(), other.Max());
    return true;
  }
  Set(std::min(Min(), other.Min()), std::max(Max(), other.Max()));
  return true;
}

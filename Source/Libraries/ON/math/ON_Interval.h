// ON_Interval: a pair of parameters, the domain of curves and surfaces.
#pragma once

#include "../base/ON_Base.h"

// Holds two doubles whose order carries meaning: the pair may increase, decrease or coincide, and
// Min and Max give sorted ends without changing it. A new interval is [0, 0], a valid singleton;
// the empty set is a separate state, with both ends unset, which Destroy produces. The direction
// tests also require valid ends, so an empty interval is neither increasing, decreasing nor a
// singleton.
class ON_CLASS ON_Interval {
 public:
  double m_t[2] = {0.0, 0.0};
  ON_Interval() = default;
  ON_Interval(double t0, double t1) : m_t{t0, t1} {}
  // The index is clamped, not checked: zero or less gives the first end, anything above the
  // second.
  double& operator[](int i) { return m_t[(i <= 0) ? 0 : 1]; }
  double operator[](int i) const { return m_t[(i <= 0) ? 0 : 1]; }
  bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
  bool operator!=(const ON_Interval& o) const { return !(*this == o); }
  void Destroy() { m_t[0] = m_t[1] = ON_UNSET_VALUE; }
  void Set(double t0, double t1) {
    m_t[0] = t0;
    m_t[1] = t1;
  }
  double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
  double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
  double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
  double Length() const { return m_t[1] - m_t[0]; }
  double ParameterAt(double normalized_parameter) const;
  ON_Interval ParameterAt(ON_Interval normalized_interval) const;
  double NormalizedParameterAt(double interval_parameter) const;
  bool IsIncreasing() const { return m_t[0] < m_t[1] && IsValid(); }
  bool IsDecreasing() const { return m_t[0] > m_t[1] && IsValid(); }
  bool IsInterval() const { return m_t[0] != m_t[1] && IsValid(); }
  bool IsSingleton() const { return m_t[0] == m_t[1] && IsValid(); }
  bool IsEmptySet() const { return m_t[0] == ON_UNSET_VALUE && m_t[1] == ON_UNSET_VALUE; }
  bool IsValid() const { return ON_IsValid(m_t[0]) && ON_IsValid(m_t[1]); }
  // t inside [Min, Max] (strictly inside when bTestOpenInterval).
  bool Includes(double t, bool bTestOpenInterval = false) const;
  bool Includes(const ON_Interval& other, bool bProperSubSet = false) const;
  // Negates the ends and exchanges them, so [1, 3] becomes [-3, -1] and still increases; Swap
  // would give [3, 1].
  void Reverse() {
    const double t = m_t[0];
    m_t[0] = -m_t[1];
    m_t[1] = -t;
  }
  void Swap() {
    const double t = m_t[0];
    m_t[0] = m_t[1];
    m_t[1] = t;
  }
  bool MakeIncreasing();
  bool Intersection(const ON_Interval& other);
  bool Union(const ON_Interval& other);
};

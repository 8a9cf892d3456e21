/*
 * Chains curves end to end and presents them as one curve with a single parameter range. Each
 * segment keeps its own domain, and m_t assigns it an interval of the whole; evaluation, spans,
 * trimming and conversion map linearly between the two. The polycurve owns its segments through
 * raw pointers, so copying duplicates them and Destroy deletes them. The editing methods keep m_t
 * one entry longer than m_segment and strictly increasing, and IsValid tests both rules.
 * Harvesting leaves a null slot, which makes the curve invalid until that slot is dealt with.
 */
#include "ON_PolyCurve.h"

#include "ON_NurbsCurve.h"
#include "../archive/ON_Archive.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_PolyCurve, ON_Curve, "4ED7D4E0-E947-11d3-BFE5-0010830122F0");

// The parameter list gets one more place than the segment list because n segments have n + 1
// boundaries.
ON_PolyCurve::ON_PolyCurve(int capacity) : m_segment(capacity), m_t(capacity + 1) {}

ON_PolyCurve::ON_PolyCurve(const ON_PolyCurve& src) : ON_Curve(src) { *this = src; }

// Makes a deep copy: each segment is duplicated, and null slots stay null so that indices still
// match m_t. Without the self-assignment test, Destroy would delete the segments about to be
// copied.
ON_PolyCurve& ON_PolyCurve::operator=(const ON_PolyCurve& src) {
  if (this == &src) return *this;
  ON_Curve::operator=(src);
  Destroy();
  for (int i = 0; i < src.m_segment.Count(); ++i)
    m_segment.Append(src.m_segment[i] ? src.m_segment[i]->DuplicateCurve() : nullptr);
  m_t = src.m_t;
  return *this;
}

ON_PolyCurve::~ON_PolyCurve() { Destroy(); }

// Slots emptied by HarvestSegment are null, and deleting null does nothing, so harvested curves
// survive this call.
void ON_PolyCurve::Destroy() {
  for (int i = 0; i < m_segment.Count(); ++i) delete m_segment[i];
  m_segment.Empty();
  m_t.Empty();
}

int ON_PolyCurve::Count() const { return m_segment.Count(); }

ON_Curve* ON_PolyCurve::operator[](int i) const { return SegmentCurve(i); }

ON_Curve* ON_PolyCurve::SegmentCurve(int i) const { return (i >= 0 && i < m_segment.Count()) ? m_segment[i] : nullptr; }

ON_Curve* ON_PolyCurve::FirstSegmentCurve() const { return SegmentCurve(0); }
ON_Curve* ON_PolyCurve::LastSegmentCurve() const { return SegmentCurve(Count() - 1); }

ON_Interval ON_PolyCurve::SegmentDomain(int i) const {
  ON_Interval d;
  if (i >= 0 && i < Count() && m_t.Count() == Count() + 1) d.Set(m_t[i], m_t[i + 1]);
  return d;
}

// The negated comparison also rejects NaN parameters, since a comparison with NaN is false.
// Callers such as Reverse and Trim rely on this check before they use segment pointers without
// testing them.
bool ON_PolyCurve::IsValid(ON_TextLog*) const {
  const int n = Count();
  if (n < 1 || m_t.Count() != n + 1) return false;
  const int dim = m_segment[0] ? m_segment[0]->Dimension() : 0;
  for (int i = 0; i < n; ++i) {
    if (!m_segment[i] || !m_segment[i]->IsValid() || m_segment[i]->Dimension() != dim) return false;
    if (!(m_t[i] < m_t[i + 1])) return false;
  }
  return true;
}

void ON_PolyCurve::Dump(ON_TextLog& log) const { log.Print("ON_PolyCurve: %d segments\n", Count()); }

// The order of fields is a contract with Read: version, segment count, two zero integers, a
// default bounding box, the parameters, then the segments. A null segment makes the write fail.
bool ON_PolyCurve::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  const int count = Count();
  if (rc) rc = file.WriteInt(count);
  if (rc) rc = file.WriteInt(0);
  if (rc) rc = file.WriteInt(0);
  if (rc) {
    const ON_BoundingBox unset;
    rc = file.WriteBoundingBox(unset);
  }
  if (rc) rc = file.WriteArray(m_t);
  for (int i = 0; rc && i < count; ++i) rc = m_segment[i] && file.WriteObject(*m_segment[i]);
  return rc;
}

bool ON_PolyCurve::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc) return false;
  int count = 0, r1 = 0, r2 = 0;
  // The two extra integers and the bounding box below are read only to move past them; their
  // values aren't used.
  rc = file.ReadInt(&count) && file.ReadInt(&r1) && file.ReadInt(&r2);
  ON_BoundingBox bbox;
  if (rc) rc = file.ReadBoundingBox(bbox);
  if (rc) rc = file.ReadArray(m_t);
  if (!rc || count < 0 || m_t.Count() != count + 1) return false;
  for (int i = 0; rc && i < count; ++i) {
    ON_Object* obj = nullptr;
    rc = file.ReadObject(&obj) == 1;
    // Holds the object until it is known to be a curve, so one of another type is deleted when the
    // loop breaks.
    std::unique_ptr<ON_Object> owned(obj);
    ON_Curve* crv = ON_Curve::Cast(obj);
    if (!rc || !crv) {
      rc = false;
      break;
    }
    owned.release();
    m_segment.Append(crv);
  }
  // Archives below this version number may hold polycurves inside polycurves, which are flattened
  // here after loading.
  if (rc && file.ArchiveOpenNURBSVersion() < 200304080) RemoveNesting();
  if (!rc) Destroy();
  return rc;
}

int ON_PolyCurve::Dimension() const {
  const ON_Curve* c = FirstSegmentCurve();
  return c ? c->Dimension() : 0;
}

// Only the first segment that succeeds may start a new box; once rc is true, later segments must
// grow it or they would overwrite the earlier extents. If bGrowBox is set, the caller's box is
// grown from the start.
bool ON_PolyCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  bool rc = false;
  for (int i = 0; i < Count(); ++i)
    if (m_segment[i] && m_segment[i]->GetBBox(boxmin, boxmax, bGrowBox || rc)) rc = true;
  return rc;
}

// Carries on after a failing segment, so false can mean that some segments were transformed and
// others weren't.
bool ON_PolyCurve::Transform(const ON_Xform& xform) {
  bool rc = Count() > 0;
  for (int i = 0; i < Count(); ++i)
    if (!m_segment[i] || !m_segment[i]->Transform(xform)) rc = false;
  return rc;
}

ON_Interval ON_PolyCurve::Domain() const {
  ON_Interval d;
  if (m_t.Count() >= 2 && m_t.Count() == Count() + 1) d.Set(m_t[0], m_t[m_t.Count() - 1]);
  return d;
}

// Rescales only m_t; the segments keep their own domains. With m_t = {0, 1, 4}, SetDomain(0, 8)
// gives {0, 2, 8}. The end values are assigned directly so that rounding can't shift them, and the
// old domain is copied first because the loop overwrites m_t[0].
bool ON_PolyCurve::SetDomain(double t0, double t1) {
  const ON_Interval d = Domain();
  if (!(t0 < t1) || !(d[0] < d[1])) return false;
  const int n = m_t.Count();
  for (int i = 0; i < n; ++i)
    m_t[i] = (i == 0) ? t0 : (i == n - 1) ? t1 : t0 + (m_t[i] - d[0]) * (t1 - t0) / (d[1] - d[0]);
  return true;
}

bool ON_PolyCurve::ChangeDimension(int d) {
  bool rc = Count() > 0;
  for (int i = 0; i < Count(); ++i)
    if (!m_segment[i] || !m_segment[i]->ChangeDimension(d)) rc = false;
  return rc;
}

int ON_PolyCurve::SpanCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (m_segment[i]) n += m_segment[i]->SpanCount();
  return n;
}

// The caller must supply room for SpanCount() + 1 values. Each segment's first span value is
// skipped because it is the boundary already written for its predecessor. With m_t = {0, 1, 3}, a
// second segment with spans {0, 2, 4} contributes 1 + 2/4 * 2 = 2 and then 3.
bool ON_PolyCurve::GetSpanVector(double* s) const {
  if (!s || !IsValid()) return false;
  int k = 0;
  s[k++] = m_t[0];
  for (int i = 0; i < Count(); ++i) {
    const ON_Curve* c = m_segment[i];
    const int n = c->SpanCount();
    std::vector<double> sv(static_cast<size_t>(n) + 1);
    if (!c->GetSpanVector(sv.data())) return false;
    const ON_Interval cd = c->Domain();
    for (int j = 1; j <= n; ++j)
      s[k++] = (j == n) ? m_t[i + 1] : m_t[i] + (sv[j] - cd[0]) / cd.Length() * (m_t[i + 1] - m_t[i]);
  }
  return true;
}

// Reports the highest degree among the segments, which agrees with the NURBS form, where joining
// raises lower degrees to match.
int ON_PolyCurve::Degree() const {
  int d = 0;
  for (int i = 0; i < Count(); ++i)
    if (m_segment[i]) d = std::max(d, m_segment[i]->Degree());
  return d;
}

bool ON_PolyCurve::IsLinear(double tolerance) const { return IsValid() && ON_Curve::IsLinear(tolerance); }

// Succeeds only if every segment is itself a polyline. Later segments drop their first point
// because it stands for the joint already stored, so segments of 3 and 2 points give 4 points. The
// outputs are written only on success.
bool ON_PolyCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const {
  if (!IsValid()) return false;
  ON_SimpleArray<ON_3dPoint> all_p;
  ON_SimpleArray<double> all_t;
  for (int i = 0; i < Count(); ++i) {
    ON_SimpleArray<ON_3dPoint> p;
    ON_SimpleArray<double> t;
    if (!m_segment[i]->IsPolyline(&p, &t) || p.Count() < 2) return false;
    const ON_Interval cd = m_segment[i]->Domain();
    for (int j = (i == 0 ? 0 : 1); j < p.Count(); ++j) {
      all_p.Append(p[j]);
      all_t.Append(m_t[i] + (t[j] - cd[0]) / cd.Length() * (m_t[i + 1] - m_t[i]));
    }
  }
  if (pts) *pts = all_p;
  if (ts) *ts = all_t;
  return true;
}

bool ON_PolyCurve::IsClosed() const {
  if (!IsValid()) return false;
  if (Count() == 1) return m_segment[0]->IsClosed();
  return ON_Curve::IsClosed();
}

// Takes three coordinated steps: reverse each segment, reverse their order, then reverse and
// negate m_t. Negation keeps the parameters increasing: {0, 1, 3} becomes {-3, -1, 0}, so the old
// last segment, of length 2, now comes first with the same length.
bool ON_PolyCurve::Reverse() {
  if (!IsValid()) return false;
  const int n = Count();
  for (int i = 0; i < n; ++i) m_segment[i]->Reverse();
  for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(m_segment[i], m_segment[j]);
  for (int i = 0, j = m_t.Count() - 1; i < j; ++i, --j) std::swap(m_t[i], m_t[j]);
  for (int i = 0; i < m_t.Count(); ++i) m_t[i] = -m_t[i];
  return true;
}

bool ON_PolyCurve::SetStartPoint(ON_3dPoint P) {
  ON_Curve* c = FirstSegmentCurve();
  return c && c->SetStartPoint(P);
}

bool ON_PolyCurve::SetEndPoint(ON_3dPoint P) {
  ON_Curve* c = LastSegmentCurve();
  return c && c->SetEndPoint(P);
}

// A joint belongs to the segment that starts there: with m_t = {0, 1, 3}, t = 1 gives index 1.
// Values outside the domain fall to the first or last segment, and -1 means there are no segments
// or the parameter count doesn't fit.
int ON_PolyCurve::SegmentIndex(double t) const {
  const int n = Count();
  if (n < 1 || m_t.Count() != n + 1) return -1;
  int i = 0;
  while (i < n - 1 && m_t[i + 1] <= t) ++i;
  return i;
}

// Maps linearly into the segment's own domain: if the segment covers 1 to 3 and its domain is 0 to
// 10, t = 2 gives 5. The result is ON_UNSET_VALUE when no segment can be found.
double ON_PolyCurve::SegmentCurveParameter(double t) const {
  const int i = SegmentIndex(t);
  if (i < 0 || !m_segment[i]) return ON_UNSET_VALUE;
  const ON_Interval cd = m_segment[i]->Domain();
  return cd[0] + (t - m_t[i]) / (m_t[i + 1] - m_t[i]) * cd.Length();
}

bool ON_PolyCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const {
  const int n = Count();
  if (!v || der_count < 0 || n < 1 || m_t.Count() != n + 1) return false;
  // At a joint, a negative side stops at the segment that ends there, while other values move on
  // to the one that starts there. This matters where the derivatives differ across the joint.
  int i = 0;
  while (i < n - 1 && (side < 0 ? m_t[i + 1] < t : m_t[i + 1] <= t)) ++i;
  const ON_Curve* c = m_segment[i];
  if (!c || !(m_t[i] < m_t[i + 1])) return false;
  const ON_Interval cd = c->Domain();
  const double scale = cd.Length() / (m_t[i + 1] - m_t[i]);
  double s = cd[0] + (t - m_t[i]) * scale;
  // Boundaries are matched exactly instead of computed, so rounding can't put s slightly outside
  // the segment or defeat the equality tests that choose seg_side.
  if (t == m_t[i + 1])
    s = cd[1];
  else if (t == m_t[i])
    s = cd[0];
  // Evaluate from the segment's own side at its ends.
  const int seg_side = (s == cd[1]) ? -1 : (s == cd[0]) ? 1 : side;
  if (!c->Evaluate(s, der_count, v_stride, v, seg_side, nullptr)) return false;
  const int dim = c->Dimension();
  // The segment's derivatives are taken with respect to s, so the chain rule multiplies the k-th
  // one by scale to the power k. With a scale of 2, the second derivative is multiplied by 4; the
  // point itself is left alone.
  double f = 1.0;
  for (int k = 1; k <= der_count; ++k) {
    f *= scale;
    for (int d = 0; d < dim; ++d) v[k * v_stride + d] *= f;
  }
  if (hint) *hint = i;
  return true;
}

// Builds the kept pieces in a separate polycurve and replaces this one's contents only at the end,
// so a failure on the way leaves the curve unchanged. The requested interval is first clamped to
// the domain.
bool ON_PolyCurve::Trim(const ON_Interval& in) {
  if (!IsValid() || !(in[0] < in[1])) return false;
  const ON_Interval dom = Domain();
  const double a = std::max(in[0], dom[0]);
  const double b = std::min(in[1], dom[1]);
  if (!(a < b)) return false;
  ON_PolyCurve result;
  for (int i = 0; i < Count(); ++i) {
    const double s0 = std::max(a, m_t[i]);
    const double s1 = std::min(b, m_t[i + 1]);
    // Drops segments that lie outside the interval or only touch it at a boundary, which would
    // give a piece of zero length.
    if (!(s0 < s1)) continue;
    std::unique_ptr<ON_Curve> seg(m_segment[i]->DuplicateCurve());
    if (!seg) return false;
    if (s0 > m_t[i] || s1 < m_t[i + 1]) {
      const ON_Interval cd = seg->Domain();
      const double f = cd.Length() / (m_t[i + 1] - m_t[i]);
      // Converts the kept range to the segment's own parameters. For a segment covering 1 to 3
      // with domain 0 to 10, keeping 2 to 3 gives f = 5 and a sub-interval of 5 to 10.
      const ON_Interval sub(s1 < m_t[i + 1] || s0 > m_t[i] ? cd[0] + (s0 - m_t[i]) * f : cd[0],
                            s1 < m_t[i + 1] ? cd[0] + (s1 - m_t[i]) * f : cd[1]);
      if (!seg->Trim(sub)) return false;
    }
    if (result.m_t.Count() == 0) result.m_t.Append(s0);
    result.m_segment.Append(seg.release());
    result.m_t.Append(s1);
  }
  if (result.Count() == 0) return false;
  // Keep the original parameter values of the kept part.
  Destroy();
  for (int i = 0; i < result.m_segment.Count(); ++i) {
    m_segment.Append(result.m_segment[i]);
    // Ownership has moved to this curve; without clearing the slot, result's destructor would
    // delete the segment as well.
    result.m_segment[i] = nullptr;
  }
  m_t = result.m_t;
  return true;
}

// A subdomain is handled by trimming a copy, so this curve stays as it is. Each segment's form is
// moved to its m_t interval before joining, which keeps the polycurve's parameters. The output is
// assigned only after every join succeeds.
int ON_PolyCurve::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance, const ON_Interval* subdomain) const {
  if (subdomain) {
    ON_PolyCurve t(*this);
    if (!t.Trim(*subdomain)) return 0;
    return t.GetNurbForm(nurbs, tolerance, nullptr);
  }
  if (!IsValid()) return 0;
  int rc = 1;
  ON_NurbsCurve result;
  for (int i = 0; i < Count(); ++i) {
    ON_NurbsCurve seg;
    const int r = m_segment[i]->GetNurbForm(seg, tolerance, nullptr);
    if (r == 0 || !seg.SetDomain(m_t[i], m_t[i + 1])) return 0;
    rc = std::max(rc, r);
    if (i == 0) {
      result = seg;
    } else if (!result.Append(seg)) {
      return 0;
    }
  }
  nurbs = result;
  return rc;
}

// The first segment brings its own start parameter, and later ones add only their length: domains
// 2 to 5 and then 0 to 1 give m_t = {2, 5, 6}. Curves without an increasing domain are refused
// before anything is stored.
bool ON_PolyCurve::Append(ON_Curve* c) {
  if (!c) return false;
  const ON_Interval cd = c->Domain();
  if (!(cd[0] < cd[1])) return false;
  if (m_t.Count() == 0) m_t.Append(cd[0]);
  const double t0 = m_t[m_t.Count() - 1];
  m_segment.Append(c);
  m_t.Append(t0 + cd.Length());
  return true;
}

// It is the new curve that is adjusted to meet the existing end, so c may be changed even if
// Append then refuses it.
bool ON_PolyCurve::AppendAndMatch(ON_Curve* c) {
  if (!c) return false;
  if (Count() > 0) c->SetStartPoint(PointAtEnd());
  return Append(c);
}

bool ON_PolyCurve::Prepend(ON_Curve* c) { return Insert(0, c); }

bool ON_PolyCurve::Insert(int index, ON_Curve* c) {
  if (!c || index < 0 || index > Count()) return false;
  const ON_Interval cd = c->Domain();
  if (!(cd[0] < cd[1])) return false;
  if (index == Count()) return Append(c);
  m_segment.Insert(index, c);
  // Shift later parameters by the new segment's length.
  const double len = cd.Length();
  // Inserting a segment of length 2 at index 1 of {0, 1, 3} first gives {0, 1, 3, 3}, and the loop
  // then moves the last value to 5. Parameters up to the insertion point don't move.
  m_t.Insert(index + 1, m_t[index] + len);
  for (int i = index + 2; i < m_t.Count(); ++i) m_t[i] += len;
  return true;
}

bool ON_PolyCurve::Remove() { return Remove(Count() - 1); }

// Closes the gap by shifting later parameters down: removing index 1 from {0, 1, 3, 5} leaves {0,
// 1, 3}. The start parameter stays put even when the first segment goes.
bool ON_PolyCurve::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  const double len = m_t[index + 1] - m_t[index];
  delete m_segment[index];
  m_segment.Remove(index);
  m_t.Remove(index + 1);
  for (int i = index + 1; i < m_t.Count(); ++i) m_t[i] -= len;
  // One boundary would remain after the last segment goes; clearing it lets the next Append start
  // at its own curve's parameter.
  if (m_segment.Count() == 0) m_t.Empty();
  return true;
}

// Neither Count nor m_t changes, so indices stay stable while several segments are harvested in
// turn. Calling Remove on the index afterwards closes the empty slot.
ON_Curve* ON_PolyCurve::HarvestSegment(int i) {
  if (i < 0 || i >= Count()) return nullptr;
  ON_Curve* c = m_segment[i];
  m_segment[i] = nullptr;
  return c;
}

bool ON_PolyCurve::RemoveNesting() {
  bool changed = false;
  for (int i = 0; i < m_segment.Count(); ++i) {
    ON_PolyCurve* inner = ON_PolyCurve::Cast(m_segment[i]);
    if (!inner) continue;
    // Flattening the inner curve first means the segments lifted out below aren't polycurves
    // themselves.
    inner->RemoveNesting();
    const double t0 = m_t[i], t1 = m_t[i + 1];
    const ON_Interval id = inner->Domain();
    std::vector<ON_Curve*> segs;
    std::vector<double> ts;
    for (int j = 0; j < inner->Count(); ++j) {
      // Harvesting before the delete below keeps the inner destructor from destroying the lifted
      // segments.
      segs.push_back(inner->HarvestSegment(j));
      ts.push_back(t0 + (inner->m_t[j + 1] - id[0]) / id.Length() * (t1 - t0));
    }
    delete inner;
    m_segment.Remove(i);
    for (size_t j = 0; j < segs.size(); ++j) {
      m_segment.Insert(i + static_cast<int>(j), segs[j]);
      // Only interior boundaries are inserted, since the last one is already the outer slot's end.
      // An inner m_t of {0, 1, 4} in a slot from 0 to 2 adds just 0.5.
      if (j + 1 < segs.size()) m_t.Insert(i + 1 + static_cast<int>(j), ts[j]);
    }
    // Moves to the last lifted segment, so the loop's increment lands on the first one not yet
    // examined.
    i += static_cast<int>(segs.size()) - 1;
    changed = true;
  }
  return changed;
}

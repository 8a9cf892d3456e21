// ON_PolyCurve: a chain of curve segments; segment i runs over m_t[i]..m_t[i+1].
#pragma once

#include "ON_Curve.h"

// Joins separately owned curves into one curve whose parameter range is divided among them by a
// list of boundaries. Segments are added through the append and insert methods, and the ON_Curve
// overrides then find the segment for a parameter and pass the work on with the parameter
// rescaled. A segment's own domain therefore needn't equal its interval in the polycurve. Copies
// duplicate the segments, and the destructor deletes them.
class ON_CLASS ON_PolyCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_PolyCurve);

 public:
  ON_PolyCurve() = default;
  explicit ON_PolyCurve(int capacity);
  ON_PolyCurve(const ON_PolyCurve& src);
  ON_PolyCurve& operator=(const ON_PolyCurve& src);
  ~ON_PolyCurve() override;

  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  bool ChangeDimension(int desired_dimension) override;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                  ON_SimpleArray<double>* pline_t = nullptr) const override;
  bool IsClosed() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  // If hint is given, it receives the index of the segment used; its incoming value isn't read.
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;

  // Includes slots left null by HarvestSegment.
  int Count() const;
  ON_Curve* operator[](int segment_index) const;
  // Returns null for an index out of range; otherwise the polycurve still owns the curve, so the
  // caller mustn't delete it.
  ON_Curve* SegmentCurve(int segment_index) const;
  ON_Curve* FirstSegmentCurve() const;
  ON_Curve* LastSegmentCurve() const;
  ON_Interval SegmentDomain(int segment_index) const;
  double SegmentCurveParameter(double polycurve_parameter) const;
  int SegmentIndex(double polycurve_parameter) const;
  const ON_SimpleArray<double>& SegmentParameters() const { return m_t; }

  // Take ownership of c (allocated with new); its domain length extends the polycurve.
  bool Append(ON_Curve* c);
  bool Prepend(ON_Curve* c);
  bool AppendAndMatch(ON_Curve* c);
  // If this or one of the other adding methods returns false, c wasn't stored and still belongs to
  // the caller.
  bool Insert(int segment_index, ON_Curve* c);
  bool Remove();  // the last segment
  bool Remove(int segment_index);
  // Gives up ownership of a segment; the slot is left null.
  ON_Curve* HarvestSegment(int segment_index);
  // Replaces nested polycurves by their segments.
  bool RemoveNesting();

 private:
  ON_SimpleArray<ON_Curve*> m_segment;
  // Holds one more value than m_segment, or none when there are no segments.
  ON_SimpleArray<double> m_t;
};

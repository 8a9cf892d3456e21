// The first generation of annotation objects: ON_Annotation and its text,
// leader and dimension classes (kept in archives since version 2).
#pragma once

#include "../object/ON_ObjectModel.h"

// Common base of the classes below. Fields are public, and the setters do not check their values;
// IsValid and Read do the checking. The copy operations are memberwise.
class ON_CLASS ON_Annotation : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Annotation);

 public:
  ON_Annotation();
  ON_Annotation(const ON_Annotation&) = default;
  ON_Annotation& operator=(const ON_Annotation&) = default;
  ~ON_Annotation() override = default;

  // Back to the empty state, with type dtNothing. Destroy does the same, and the object can be
  // used again afterwards.
  void Create();
  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // Moves the plane; the 2d points stay in plane coordinates.
  bool Transform(const ON_Xform& xform) override;

  bool IsText() const;
  bool IsLeader() const;
  bool IsDimension() const;
  // The measured value in the units of the points, or degrees for an angular dimension; 0 for
  // classes that measure nothing.
  virtual double NumericValue() const;
  // Overwrites the user text with the class's standard text, which is empty unless a subclass
  // overrides this. The default text member is not involved.
  virtual void SetTextToDefault();

  void SetType(ON::eAnnotationType type);
  ON::eAnnotationType Type() const;
  void SetPlane(const ON_Plane& plane);
  ON_Plane Plane() const;
  int PointCount() const;
  void SetPoints(const ON_SimpleArray<ON_2dPoint>& points);
  const ON_2dPointArray& Points() const;
  // A 3d point is taken as (x,y) in the plane.
  void SetPoint(int index, ON_3dPoint point);
  ON_2dPoint Point(int index) const;
  void SetUserText(const wchar_t* text);
  const ON_wString& UserText() const;
  void SetDefaultText(const wchar_t* text);
  const ON_wString& DefaultText() const;
  void SetUserPositionedText(int bUserPositionedText);
  bool UserPositionedText() const;
  // Plane coordinates to world coordinates, and back.
  bool GetECStoWCSXform(ON_Xform& xform) const;
  bool GeWCStoECSXform(ON_Xform& xform) const;

  // Not fixed by the class: SetType can turn a radius dimension into a diameter, which changes its
  // value and standard text.
  ON::eAnnotationType m_type;
  ON_Plane m_plane;
  // The meaning of an index depends on the class: a linear dimension measures from 1 to 3, a
  // radial one from 0 to 1.
  ON_2dPointArray m_points;
  ON_wString m_usertext;
  // Kept and archived beside the user text; no method here copies one into the other.
  ON_wString m_defaulttext;
  bool m_userpositionedtext;
};

// Adds no fields, so the base class's Write and Read serve it unchanged.
class ON_CLASS ON_LinearDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_LinearDimension);

 public:
  ON_LinearDimension();
  double NumericValue() const override;
  void SetTextToDefault() override;
};

// Serves both radius and diameter; the constructor picks radius.
class ON_CLASS ON_RadialDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_RadialDimension);

 public:
  ON_RadialDimension();
  double NumericValue() const override;
  void SetTextToDefault() override;
};

// Its value comes from the stored angle alone, so moving the points does not change it.
class ON_CLASS ON_AngularDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_AngularDimension);

 public:
  ON_AngularDimension();

  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  double NumericValue() const override;
  void SetTextToDefault() override;

  void SetAngle(double angle) { m_angle = angle; }
  double Angle() const { return m_angle; }
  void SetRadius(double radius) { m_radius = radius; }
  double Radius() const { return m_radius; }

  double m_angle;  // radians
  // Stored and archived, but not used by NumericValue.
  double m_radius;
};

// Text with its own font data, which is archived after the base record.
class ON_CLASS ON_TextEntity : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_TextEntity);

 public:
  ON_TextEntity();

  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  void SetFaceName(ON_wString& face_name);
  ON_wString& FaceName();
  void SetFontWeight(int weight);
  int FontWeight() const;
  void SetHeight(double height);
  double Height() const;

  ON_wString m_facename;
  int m_fontweight;
  double m_height;
};

// The base class with the leader type set; its points are the base points.
class ON_CLASS ON_Leader : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_Leader);

 public:
  ON_Leader();
};

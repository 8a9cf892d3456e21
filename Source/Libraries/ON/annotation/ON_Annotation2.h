// The second generation of annotation objects: ON_Annotation2 with text,
// leader and dimension classes that refer to a dimension style.
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_CLASS ON_Annotation2 : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Annotation2);

 public:
  ON_Annotation2();
  ON_Annotation2(const ON_Annotation2&) = default;
  ON_Annotation2& operator=(const ON_Annotation2&) = default;
  ~ON_Annotation2() override = default;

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
  virtual double NumericValue() const;
  virtual void SetTextToDefault();

  void SetType(ON::eAnnotationType type);
  ON::eAnnotationType Type() const;
  void SetTextDisplayMode(ON::eTextDisplayMode mode);
  ON::eTextDisplayMode TextDisplayMode() const;
  void SetPlane(const ON_Plane& plane);
  ON_Plane Plane() const;
  int PointCount() const;
  void SetPointCount(int count);
  void SetPoints(const ON_SimpleArray<ON_2dPoint>& points);
  const ON_2dPointArray& Points() const;
  // A 3d point is taken as (x,y) in the plane; index may be the next free one.
  void SetPoint(int index, const ON_3dPoint& point);
  ON_2dPoint Point(int index) const;
  void SetUserText(const wchar_t* text);
  const ON_wString& UserText() const;
  // The text as displayed (the user text in this release).
  void SetTextValue(const wchar_t* text);
  const wchar_t* TextValue() const;
  // A formula the text was made from; kept in memory, not written to
  // archives of version 4 and below.
  void SetTextFormula(const wchar_t* formula);
  const wchar_t* TextFormula() const;
  void SetDefaultText(const wchar_t* text);
  const ON_wString& DefaultText() const;
  void SetUserPositionedText(int bUserPositionedText);
  bool UserPositionedText() const;
  void SetStyleIndex(int index);
  int StyleIndex() const;
  void SetHeight(double height);
  double Height() const;
  void SetJustification(unsigned int justification);
  unsigned int Justification() const;
  bool GetECStoWCSXform(ON_Xform& xform) const;
  bool GetWCStoECSXform(ON_Xform& xform) const;

  ON::eAnnotationType m_type;
  ON::eTextDisplayMode m_textdisplaymode;
  ON_Plane m_plane;
  ON_2dPointArray m_points;
  ON_wString m_usertext;
  ON_wString m_defaulttext;
  bool m_userpositionedtext;
  int m_index;  // dimension style index
  double m_textheight;
  int m_justification;
  ON_wString m_text_formula;

 protected:
  // Subclass data goes inside the subclass chunk of version 5+ archives.
  bool WriteWithExtra(ON_BinaryArchive& file, bool (*extra)(const ON_Annotation2&, ON_BinaryArchive&)) const;
  bool ReadWithExtra(ON_BinaryArchive& file, bool (*extra)(ON_Annotation2&, ON_BinaryArchive&));

 private:
  bool WriteBase(ON_BinaryArchive& file) const;
  bool ReadBase(ON_BinaryArchive& file);
};

class ON_CLASS ON_LinearDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_LinearDimension2);

 public:
  enum POINT_INDEX {
    ext0_pt_index = 0,
    arrow0_pt_index = 1,
    ext1_pt_index = 2,
    arrow1_pt_index = 3,
    userpositionedtext_pt_index = 4,
    dim_pt_count = 5
  };
  ON_LinearDimension2();
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  double NumericValue() const override;
  void SetTextToDefault() override;
};

class ON_CLASS ON_RadialDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_RadialDimension2);

 public:
  enum POINT_INDEX { center_pt_index = 0, arrow_pt_index = 1, tail_pt_index = 2, knee_pt_index = 3, dim_pt_count = 4 };
  ON_RadialDimension2();
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  double NumericValue() const override;
  void SetTextToDefault() override;
};

class ON_CLASS ON_AngularDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_AngularDimension2);

 public:
  ON_AngularDimension2();
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  double NumericValue() const override;
  void SetTextToDefault() override;

  void SetAngle(double angle) { m_angle = angle; }
  double Angle() const { return m_angle; }
  void SetRadius(double radius) { m_radius = radius; }
  double Radius() const { return m_radius; }

  double m_angle;  // radians
  double m_radius;
};

class ON_CLASS ON_TextEntity2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_TextEntity2);

 public:
  ON_TextEntity2();
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
};

class ON_CLASS ON_Leader2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_Leader2);

 public:
  ON_Leader2();
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  // Appends a point at the end of the leader.
  bool AddPoint(const ON_2dPoint& point);
};

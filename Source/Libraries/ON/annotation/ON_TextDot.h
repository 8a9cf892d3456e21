// Dots and arrows: ON_TextDot (a label at a point), and the older
// ON_AnnotationTextDot and ON_AnnotationArrow.
#pragma once

#include "../mesh/ON_PointGeometry.h"
#include "../object/ON_ObjectModel.h"

// A text label fixed to one 3d point. It keeps its own font face, height and display bits in place
// of referring to a style. Copying is memberwise, and Read relies on that when it assigns a
// default dot to reset this one.
class ON_CLASS ON_TextDot : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_TextDot);

 public:
  ON_TextDot();
  ON_TextDot(const ON_TextDot&) = default;
  ON_TextDot& operator=(const ON_TextDot&) = default;
  ~ON_TextDot() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  const ON_3dPoint& Point() const;
  void SetPoint(const ON_3dPoint& point);
  int Height() const;
  void SetHeight(int height);
  const wchar_t* TextString() const;
  void SetTextString(const wchar_t* text);
  const wchar_t* FontFace() const;
  void SetFontFace(const wchar_t* face);

  // World location; Transform moves it, and GetBBox returns a box of just this point, without the
  // extent of the text.
  ON_3dPoint m_point;
  // Starts at 14 in a new dot.
  int m_height;  // in points
  ON_wString m_text;
  ON_wString m_fontface;
  // Archived as a whole int, so bits outside this list survive a write and read.
  int m_display;  // bits: 1 always on top, 2 transparent, 4 bold, 8 italic
};

// A point that carries a text. Its location, box and transform come from ON_Point, so this class
// adds just the string and replaces validity, dump and archive methods.
class ON_CLASS ON_AnnotationTextDot : public ON_Point {
  ON_OBJECT_DECLARE(ON_AnnotationTextDot);

 public:
  ON_AnnotationTextDot() = default;
  ON_AnnotationTextDot(const ON_AnnotationTextDot&) = default;
  ON_AnnotationTextDot& operator=(const ON_AnnotationTextDot&) = default;
  ~ON_AnnotationTextDot() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // Must not be empty for IsValid to succeed.
  ON_wString m_text;
};

// An arrow given by two world points. Nothing else is stored: direction and length follow from the
// points through Vector(), and both points move together in Transform.
class ON_CLASS ON_AnnotationArrow : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_AnnotationArrow);

 public:
  ON_AnnotationArrow();
  ON_AnnotationArrow(const ON_AnnotationArrow&) = default;
  ON_AnnotationArrow& operator=(const ON_AnnotationArrow&) = default;
  ~ON_AnnotationArrow() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_3dVector Vector() const;
  ON_3dPoint Head() const;
  ON_3dPoint Tail() const;

  // Written before the head in the archive record. Both points start at the origin, so a new arrow
  // is invalid until one is moved.
  ON_3dPoint m_tail;
  ON_3dPoint m_head;
};

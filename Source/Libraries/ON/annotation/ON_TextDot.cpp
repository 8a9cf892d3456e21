/*
 * Implements point labels and arrows, with their validity tests, archive records, bounding boxes
 * and transforms. Each record opens with a one-byte chunk version, and each Read refuses a major
 * version other than 1 before it touches the fields that follow. Fields carry no tags, so Read
 * must take them in exactly the order Write put them. The two box methods share one helper, and
 * the transforms pass through ON_Geometry before moving the object's own points.
 */
#include "ON_TextDot.h"

#include "../archive/ON_Archive.h"

// The uuid is what WriteObject stores to name the class and what ReadObject uses to find it again,
// so changing one makes existing records of that class unreadable as this type.
ON_OBJECT_IMPLEMENT(ON_TextDot, ON_Geometry, "74198302-CDF4-4f95-9609-6D684F22AB37");
ON_OBJECT_IMPLEMENT(ON_AnnotationTextDot, ON_Point, "8BD94E19-59E1-11d4-8018-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_AnnotationArrow, ON_Geometry, "8BD94E1A-59E1-11d4-8018-0010830122F0");

namespace {

// Without bGrowBox the first point overwrites the box and later points extend it. With bGrowBox
// the incoming box must already be valid, since every point is only compared against it. A count
// of zero leaves the box as it was and still returns true.
bool PointsBBox(const ON_3dPoint* points, int count, double* boxmin, double* boxmax, bool bGrowBox) {
  if (!boxmin || !boxmax) return false;
  for (int k = 0; k < count; k++) {
    const double c[3] = {points[k].x, points[k].y, points[k].z};
    for (int i = 0; i < 3; i++) {
      if ((!bGrowBox && 0 == k) || c[i] < boxmin[i]) boxmin[i] = c[i];
      if ((!bGrowBox && 0 == k) || c[i] > boxmax[i]) boxmax[i] = c[i];
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- ON_TextDot

ON_TextDot::ON_TextDot() : m_point(0.0, 0.0, 0.0), m_height(14), m_fontface(L"Arial"), m_display(0) {}

// An empty label is the one thing rejected; height, font face and display bits are not tested.
bool ON_TextDot::IsValid(ON_TextLog* text_log) const {
  if (m_text.IsEmpty()) {
    if (text_log) text_log->Print("Text dot has no text.\n");
    return false;
  }
  return true;
}

void ON_TextDot::Dump(ON_TextLog& dump) const {
  dump.Print("text dot \"%ls\" at (%g,%g,%g)\n", m_text.Array(), m_point.x, m_point.y, m_point.z);
}

// The && chain stops at the first failed write, so a false result can leave a partial record
// behind.
bool ON_TextDot::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WritePoint(m_point) && file.WriteInt(m_height) &&
         file.WriteString(m_text) && file.WriteString(m_fontface) && file.WriteInt(m_display);
}

bool ON_TextDot::Read(ON_BinaryArchive& file) {
  *this = ON_TextDot();
  // The members were reset to their defaults above, so nothing of the old dot survives when the
  // version is refused or the data ends early.
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  // a secondary text of newer versions is skipped by the object bounds
  return file.ReadPoint(m_point) && file.ReadInt(&m_height) && file.ReadString(m_text) && file.ReadString(m_fontface) &&
         file.ReadInt(&m_display);
}

ON::object_type ON_TextDot::ObjectType() const { return ON::text_dot; }
int ON_TextDot::Dimension() const { return 3; }

bool ON_TextDot::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return PointsBBox(&m_point, 1, boxmin, boxmax, bGrowBox);
}

bool ON_TextDot::Transform(const ON_Xform& xform) {
  // The base class sees the transform first; the point is then moved here. Height stays the same
  // under a scaling transform, because it is a text size and not a model length.
  ON_Geometry::Transform(xform);
  m_point = xform * m_point;
  return true;
}

const ON_3dPoint& ON_TextDot::Point() const { return m_point; }
void ON_TextDot::SetPoint(const ON_3dPoint& point) { m_point = point; }
int ON_TextDot::Height() const { return m_height; }
void ON_TextDot::SetHeight(int height) { m_height = height; }
const wchar_t* ON_TextDot::TextString() const { return m_text.Array(); }
void ON_TextDot::SetTextString(const wchar_t* text) { m_text = text; }
const wchar_t* ON_TextDot::FontFace() const { return m_fontface.Array(); }
void ON_TextDot::SetFontFace(const wchar_t* face) { m_fontface = face; }

// ------------------------------------------------------- ON_AnnotationTextDot

bool ON_AnnotationTextDot::IsValid(ON_TextLog* text_log) const {
  if (m_text.IsEmpty()) {
    if (text_log) text_log->Print("Annotation text dot has no text.\n");
    return false;
  }
  return true;
}

void ON_AnnotationTextDot::Dump(ON_TextLog& dump) const {
  dump.Print("annotation dot \"%ls\" at (%g,%g,%g)\n", m_text.Array(), point.x, point.y, point.z);
}

// The location is the inherited ON_Point member, written before the text.
bool ON_AnnotationTextDot::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WritePoint(point) && file.WriteString(m_text);
}

bool ON_AnnotationTextDot::Read(ON_BinaryArchive& file) {
  // The text is cleared up front, so a failed read does not leave the old label on the dot.
  m_text.Destroy();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  return file.ReadPoint(point) && file.ReadString(m_text);
}

// --------------------------------------------------------- ON_AnnotationArrow

ON_AnnotationArrow::ON_AnnotationArrow() : m_tail(0.0, 0.0, 0.0), m_head(0.0, 0.0, 0.0) {}

// Head and tail must differ, otherwise Vector() is zero and the arrow has no direction.
bool ON_AnnotationArrow::IsValid(ON_TextLog* text_log) const {
  if (m_tail == m_head) {
    if (text_log) text_log->Print("Arrow head and tail are the same point.\n");
    return false;
  }
  return true;
}

void ON_AnnotationArrow::Dump(ON_TextLog& dump) const {
  dump.Print("arrow (%g,%g,%g) to (%g,%g,%g)\n", m_tail.x, m_tail.y, m_tail.z, m_head.x, m_head.y, m_head.z);
}

bool ON_AnnotationArrow::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WritePoint(m_tail) && file.WritePoint(m_head);
}

// The points are read straight into the members, so a failure between them leaves a new tail with
// the old head.
bool ON_AnnotationArrow::Read(ON_BinaryArchive& file) {
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  return file.ReadPoint(m_tail) && file.ReadPoint(m_head);
}

ON::object_type ON_AnnotationArrow::ObjectType() const { return ON::annotation_object; }
int ON_AnnotationArrow::Dimension() const { return 3; }

bool ON_AnnotationArrow::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  const ON_3dPoint points[2] = {m_tail, m_head};
  return PointsBBox(points, 2, boxmin, boxmax, bGrowBox);
}

bool ON_AnnotationArrow::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  m_tail = xform * m_tail;
  m_head = xform * m_head;
  return true;
}

// Runs from tail to head and is not normalized, so its length is the arrow's length.
ON_3dVector ON_AnnotationArrow::Vector() const { return m_head - m_tail; }
ON_3dPoint ON_AnnotationArrow::Head() const { return m_head; }
ON_3dPoint ON_AnnotationArrow::Tail() const { return m_tail; }

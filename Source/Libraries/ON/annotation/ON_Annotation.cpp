/*
 * Holds an annotation as a plane, a list of 2d points in that plane, texts and a type code, and
 * stores it in 3dm archives. The base class does nearly all the work; subclass constructors set
 * the type code, and subclasses with fields of their own append them after the base record.
 * Measured values are not stored as such but worked out from the points or the angle when asked
 * for. Write and Read must keep the same field order, and Read starts by resetting the object, so
 * a failed read does not bring back the earlier contents.
 */
#include "ON_Annotation.h"

#include "../archive/ON_Archive.h"
#include "ON_AnnotationCommon.h"

// The UUID is how an archive names the class of a stored object, so it must not change once files
// exist. The base class uses the virtual form, which registers it without a way to create
// instances from an archive.
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Annotation, ON_Geometry, "ABAF5873-4145-11d4-800F-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_LinearDimension, ON_Annotation, "5DE6B20D-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_RadialDimension, ON_Annotation, "5DE6B20E-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_AngularDimension, ON_Annotation, "5DE6B20F-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_TextEntity, ON_Annotation, "5DE6B210-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_Leader, ON_Annotation, "5DE6B211-486B-11d4-8014-0010830122F0");

// ------------------------------------------------------------- ON_Annotation

ON_Annotation::ON_Annotation() { Create(); }

// Shared by the constructor, Destroy and Read. It also sets the type to dtNothing on a subclass
// object, which is then invalid until Read or SetType supplies a type, and it leaves the
// subclass's own fields as they are.
void ON_Annotation::Create() {
  m_type = ON::dtNothing;
  m_plane = ON_Plane();
  m_points.Destroy();
  m_usertext.Destroy();
  m_defaulttext.Destroy();
  m_userpositionedtext = false;
}

void ON_Annotation::Destroy() { Create(); }

// Only the type is tested; an annotation with no points or text still passes.
bool ON_Annotation::IsValid(ON_TextLog* text_log) const {
  if (ON::dtNothing == m_type) {
    if (text_log) text_log->Print("Annotation type is dtNothing.\n");
    return false;
  }
  return true;
}

void ON_Annotation::Dump(ON_TextLog& dump) const {
  dump.Print("annotation type %d, %d points, text \"%ls\"\n", static_cast<int>(m_type), m_points.Count(),
             m_usertext.Array());
}

// The 1.0 layout, the same in every archive version.
bool ON_Annotation::Write(ON_BinaryArchive& file) const {
  // The chain stops at the first failed write. The flag goes out as an int, 1 or 0, and Read takes
  // it back the same way.
  return file.Write3dmChunkVersion(1, 0) && file.WriteInt(static_cast<int>(m_type)) && file.WritePlane(m_plane) &&
         ON_AnnotationIO::WritePoints(file, m_points) && file.WriteString(m_usertext) &&
         file.WriteString(m_defaulttext) && file.WriteInt(m_userpositionedtext ? 1 : 0);
}

bool ON_Annotation::Read(ON_BinaryArchive& file) {
  Create();
  int major = 0;
  int minor = 0;
  // Any minor version is accepted, but only the 1.0 fields are read; another major version is
  // refused with the object already reset.
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  int type = 0;
  int positioned = 0;
  if (!file.ReadInt(&type) || !file.ReadPlane(m_plane) || !ON_AnnotationIO::ReadPoints(file, m_points) ||
      !file.ReadString(m_usertext) || !file.ReadString(m_defaulttext) || !file.ReadInt(&positioned))
    return false;
  // Type and flag go through locals and reach the members only when the whole record was read;
  // until then the type stays dtNothing.
  m_type = ON::AnnotationType(type);
  m_userpositionedtext = (0 != positioned);
  using ON_AnnotationIO::IsSaneCoordinate;
  // A record can be read completely and still hold unusable numbers, so the origin and points are
  // checked before success is reported. The members keep what was read even when this returns
  // false.
  if (!IsSaneCoordinate(m_plane.origin.x) || !IsSaneCoordinate(m_plane.origin.y) || !IsSaneCoordinate(m_plane.origin.z))
    return false;
  for (int i = 0; i < m_points.Count(); i++)
    if (!IsSaneCoordinate(m_points[i].x) || !IsSaneCoordinate(m_points[i].y)) return false;
  return true;
}

ON::object_type ON_Annotation::ObjectType() const { return ON::annotation_object; }
int ON_Annotation::Dimension() const { return 3; }

bool ON_Annotation::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return ON_AnnotationIO::PlanePointsBBox(m_plane, m_points, boxmin, boxmax, bGrowBox);
}

// Only the plane's result is returned. As the points do not change, a NumericValue computed from
// them stays the same even under a scaling transform.
bool ON_Annotation::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  return m_plane.Transform(xform);
}

bool ON_Annotation::IsText() const { return ON::dtTextBlock == m_type; }
bool ON_Annotation::IsLeader() const { return ON::dtLeader == m_type; }
// Defined by exclusion, so a type code added later counts as a dimension unless it is listed here.
bool ON_Annotation::IsDimension() const { return !IsText() && !IsLeader() && ON::dtNothing != m_type; }
double ON_Annotation::NumericValue() const { return 0.0; }
void ON_Annotation::SetTextToDefault() { m_usertext = L""; }
void ON_Annotation::SetType(ON::eAnnotationType type) { m_type = type; }
ON::eAnnotationType ON_Annotation::Type() const { return m_type; }
void ON_Annotation::SetPlane(const ON_Plane& plane) { m_plane = plane; }
ON_Plane ON_Annotation::Plane() const { return m_plane; }
int ON_Annotation::PointCount() const { return m_points.Count(); }
void ON_Annotation::SetPoints(const ON_SimpleArray<ON_2dPoint>& points) {
  // The old points go first, so the argument must not be this object's own array.
  m_points.Empty();
  for (int i = 0; i < points.Count(); i++) m_points.Append(points[i]);
}
const ON_2dPointArray& ON_Annotation::Points() const { return m_points; }
void ON_Annotation::SetPoint(int index, ON_3dPoint point) {
  // An index outside the list is ignored; the list does not grow here.
  if (index >= 0 && index < m_points.Count()) m_points[index] = ON_2dPoint(point.x, point.y);
}
ON_2dPoint ON_Annotation::Point(int index) const {
  // A missing point reads as (0,0), so the dimension classes can measure without checking the
  // count: with no points at all they return 0.
  return (index >= 0 && index < m_points.Count()) ? m_points[index] : ON_2dPoint(0.0, 0.0);
}
void ON_Annotation::SetUserText(const wchar_t* text) { m_usertext = text; }
const ON_wString& ON_Annotation::UserText() const { return m_usertext; }
void ON_Annotation::SetDefaultText(const wchar_t* text) { m_defaulttext = text; }
const ON_wString& ON_Annotation::DefaultText() const { return m_defaulttext; }
void ON_Annotation::SetUserPositionedText(int bUserPositionedText) {
  m_userpositionedtext = (0 != bUserPositionedText);
}
bool ON_Annotation::UserPositionedText() const { return m_userpositionedtext; }
bool ON_Annotation::GetECStoWCSXform(ON_Xform& xform) const {
  return ON_AnnotationIO::PlaneXform(m_plane, true, xform);
}
bool ON_Annotation::GeWCStoECSXform(ON_Xform& xform) const {
  return ON_AnnotationIO::PlaneXform(m_plane, false, xform);
}

// ----------------------------------------------------------- subclasses

ON_LinearDimension::ON_LinearDimension() { m_type = ON::dtDimLinear; }

// Straight-line distance between points 1 and 3. With (0,5) and (3,9) the differences are 3 and 4,
// so the value is 5.
double ON_LinearDimension::NumericValue() const {
  const ON_2dPoint a = Point(1);
  const ON_2dPoint b = Point(3);
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// "<>" marks the place of the measured value in the text.
void ON_LinearDimension::SetTextToDefault() { m_usertext = L"<>"; }

ON_RadialDimension::ON_RadialDimension() { m_type = ON::dtDimRadius; }

// Distance from point 0 to point 1, doubled for a diameter: (0,0) and (3,4) give radius 5 or
// diameter 10.
double ON_RadialDimension::NumericValue() const {
  const ON_2dPoint a = Point(0);
  const ON_2dPoint b = Point(1);
  double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  if (ON::dtDimDiameter == m_type) d *= 2.0;
  return d;
}

void ON_RadialDimension::SetTextToDefault() {
  // radius R or diameter sign in front of the value
  m_usertext = (ON::dtDimDiameter == m_type) ? L"\x00D8<>" : L"R<>";
}

ON_AngularDimension::ON_AngularDimension() : m_angle(0.0), m_radius(0.0) { m_type = ON::dtDimAngular; }

// The two extra fields follow the base record without a version number of their own, so their
// order and count are fixed by Read.
bool ON_AngularDimension::Write(ON_BinaryArchive& file) const {
  return ON_Annotation::Write(file) && file.WriteDouble(m_angle) && file.WriteDouble(m_radius);
}

bool ON_AngularDimension::Read(ON_BinaryArchive& file) {
  // The base Read resets only base fields, so these are cleared here in case it fails before they
  // are reached.
  m_angle = 0.0;
  m_radius = 0.0;
  if (!ON_Annotation::Read(file) || !file.ReadDouble(&m_angle) || !file.ReadDouble(&m_radius)) return false;
  return ON_AnnotationIO::IsSaneCoordinate(m_angle) && ON_AnnotationIO::IsSaneCoordinate(m_radius);
}

// Radians to degrees: an m_angle of ON_PI / 2 gives 90.
double ON_AngularDimension::NumericValue() const { return m_angle * 180.0 / ON_PI; }
void ON_AngularDimension::SetTextToDefault() { m_usertext = L"<>\x00B0"; }

ON_TextEntity::ON_TextEntity() : m_fontweight(400), m_height(20.0) { m_type = ON::dtTextBlock; }

bool ON_TextEntity::Write(ON_BinaryArchive& file) const {
  return ON_Annotation::Write(file) && file.WriteString(m_facename) && file.WriteInt(m_fontweight) &&
         file.WriteDouble(m_height);
}

bool ON_TextEntity::Read(ON_BinaryArchive& file) {
  // The same defaults as in the constructor; change both together.
  m_facename.Destroy();
  m_fontweight = 400;
  m_height = 20.0;
  if (!ON_Annotation::Read(file) || !file.ReadString(m_facename) || !file.ReadInt(&m_fontweight) ||
      !file.ReadDouble(&m_height))
    return false;
  return ON_AnnotationIO::IsSaneCoordinate(m_height);
}

void ON_TextEntity::SetFaceName(ON_wString& face_name) { m_facename = face_name; }
// A modifiable reference, so a caller can edit the name in place without SetFaceName.
ON_wString& ON_TextEntity::FaceName() { return m_facename; }
void ON_TextEntity::SetFontWeight(int weight) { m_fontweight = weight; }
int ON_TextEntity::FontWeight() const { return m_fontweight; }
void ON_TextEntity::SetHeight(double height) { m_height = height; }
double ON_TextEntity::Height() const { return m_height; }

ON_Leader::ON_Leader() { m_type = ON::dtLeader; }

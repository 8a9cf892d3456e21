/*
 * Second generation of annotation objects: a plane, 2d points in it, text, a style index, a text
 * height and a type code. WriteBase and ReadBase handle the common record; WriteWithExtra and
 * ReadWithExtra put an outer chunk around it and call an optional function for a subclass's own
 * fields. Whether chunks are used depends on the archive's version, and each reader must follow
 * the nesting of its writer. The point list and text-position flag are adjusted on the way out for
 * old readers and put in order on the way in. Values such as lengths are computed from the points
 * on request.
 */
#include "ON_Annotation2.h"

#include "../archive/ON_Archive.h"
#include "ON_AnnotationCommon.h"

#include <cmath>
#include <optional>

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Annotation2, ON_Geometry, "8D820224-BC6C-46b4-9066-BF39CC13AEFB");
ON_OBJECT_IMPLEMENT(ON_LinearDimension2, ON_Annotation2, "BD57F33B-A1B2-46e9-9C6E-AF09D30FFDDE");
ON_OBJECT_IMPLEMENT(ON_RadialDimension2, ON_Annotation2, "B2B683FC-7964-4e96-B1F9-9B356A76B08B");
ON_OBJECT_IMPLEMENT(ON_AngularDimension2, ON_Annotation2, "841BC40B-A971-4a8e-94E5-BBA26D67348E");
ON_OBJECT_IMPLEMENT(ON_TextEntity2, ON_Annotation2, "46F75541-F46B-48be-AA7E-B353BBE068A7");
ON_OBJECT_IMPLEMENT(ON_Leader2, ON_Annotation2, "14922B7A-5B65-4f11-8345-D415A9637129");

namespace {

// Version 5 archives from this date on wrap annotation records in chunks.
bool ReadsChunked(const ON_BinaryArchive& file) {
  // Both conditions must hold: a version 5 archive stamped 200710170 is still read in the flat
  // layout.
  return file.Archive3dmVersion() >= 5 && file.ArchiveOpenNURBSVersion() >= 200710180U;
}

// For writing, the archive version alone decides.
bool WritesChunked(const ON_BinaryArchive& file) { return file.Archive3dmVersion() >= 5; }

double Distance(const ON_2dPoint& a, const ON_2dPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

bool WriteAngleAndRadius(const ON_Annotation2& a, ON_BinaryArchive& file) {
  // The cast holds because only ON_AngularDimension2 passes this function to WriteWithExtra; do
  // not hand it over from another class.
  const ON_AngularDimension2& d = static_cast<const ON_AngularDimension2&>(a);
  return file.WriteDouble(d.m_angle) && file.WriteDouble(d.m_radius);
}

// Counterpart of WriteAngleAndRadius, with the same order and the same condition on the cast. It
// also fails when either number is out of the accepted range.
bool ReadAngleAndRadius(ON_Annotation2& a, ON_BinaryArchive& file) {
  ON_AngularDimension2& d = static_cast<ON_AngularDimension2&>(a);
  return file.ReadDouble(&d.m_angle) && file.ReadDouble(&d.m_radius) && ON_AnnotationIO::IsSaneCoordinate(d.m_angle) &&
         ON_AnnotationIO::IsSaneCoordinate(d.m_radius);
}

}  // namespace

// ------------------------------------------------------------ ON_Annotation2

ON_Annotation2::ON_Annotation2() { Create(); }

// Run by the constructor, Destroy and ReadBase. It drops the type a subclass constructor has set,
// and does not touch the angle and radius of an angular dimension.
void ON_Annotation2::Create() {
  m_type = ON::dtNothing;
  m_textdisplaymode = ON::dtAboveLine;
  m_plane = ON_Plane();
  m_points.Destroy();
  m_usertext.Destroy();
  m_defaulttext.Destroy();
  m_userpositionedtext = false;
  m_index = 0;
  m_textheight = 1.0;
  m_justification = 0;
  m_text_formula.Destroy();
}

void ON_Annotation2::Destroy() { Create(); }

bool ON_Annotation2::IsValid(ON_TextLog* text_log) const {
  if (ON::dtNothing == m_type) {
    if (text_log) text_log->Print("Annotation type is dtNothing.\n");
    return false;
  }
  return true;
}

void ON_Annotation2::Dump(ON_TextLog& dump) const {
  dump.Print("annotation type %d, style %d, height %g, %d points, text \"%ls\"\n", static_cast<int>(m_type), m_index,
             m_textheight, m_points.Count(), m_usertext.Array());
}

// Writes the common record at version 1.0. Newer archives get it in a chunk with the justification
// at the end; older ones get a bare version number and no justification.
bool ON_Annotation2::WriteBase(ON_BinaryArchive& file) const {
  // Optional, because the guard must live to the end of the function yet exist only for chunked
  // archives; later code tests it to see which layout is in use.
  std::optional<ON_WriteChunkGuard> chunk;
  if (WritesChunked(file)) {
    chunk.emplace(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
    if (!chunk->IsOpen()) return false;
  } else if (!file.Write3dmChunkVersion(1, 0)) {
    return false;
  }

  // Old readers expect a fifth point on linear and radial dimensions.
  ON_2dPointArray points = m_points;
  bool positioned = m_userpositionedtext;
  switch (m_type) {
    case ON::dtDimAligned:
    case ON::dtDimLinear:
      // The extra point lies midway in x between points 0 and 2, at the height of point 1. From
      // (0,0), (0,5), (10,0), (10,5) it becomes (5,5). It is a computed position, so the flag is
      // written as false; with five points already present, both stay as they are.
      if (4 == points.Count()) {
        points.Append(ON_2dPoint(0.5 * (points[0].x + points[2].x), points[1].y));
        positioned = false;
      }
      break;
    case ON::dtDimAngular: break;
    case ON::dtDimRadius:
    case ON::dtDimDiameter:
      // The appended (0,0) only makes room: the next line overwrites it with point 2, as it does a
      // fifth point that was already there.
      if (4 == points.Count()) points.Append(ON_2dPoint(0.0, 0.0));
      if (points.Count() >= 5) points[4] = points[2];
      positioned = false;
      break;
    // Text and leaders always go out with the flag cleared.
    default: positioned = false; break;
  }

  bool rc = file.WriteInt(static_cast<int>(m_type)) && file.WriteInt(static_cast<int>(m_textdisplaymode)) &&
            file.WritePlane(m_plane) && ON_AnnotationIO::WritePoints(file, points) && file.WriteString(m_usertext) &&
            file.WriteInt(positioned ? 1 : 0) && file.WriteInt(m_index) && file.WriteDouble(m_textheight);
  if (chunk) {
    // Nothing follows the justification at minor version 0; ReadBase expects more fields only from
    // minor version 1 on.
    if (rc) rc = file.WriteInt(m_justification);
    // The chunk is closed after a failed write too, and a failure to close it also counts.
    if (!chunk->End()) rc = false;
  }
  return rc;
}

// Reads what WriteBase writes, and later minor versions of it. The object is reset first, so
// fields absent from the older layout keep their defaults, such as justification 0.
bool ON_Annotation2::ReadBase(ON_BinaryArchive& file) {
  Create();
  const bool chunked = ReadsChunked(file);
  int major = 0;
  int minor = 0;
  std::optional<ON_ReadChunkGuard> chunk;
  if (chunked) {
    chunk.emplace(file, TCODE_ANONYMOUS_CHUNK);
    if (!chunk->IsOpen()) return false;
    major = chunk->MajorVersion();
    minor = chunk->MinorVersion();
  } else if (!file.Read3dmChunkVersion(&major, &minor)) {
    return false;
  }
  bool rc = false;
  // Runs once at most; the loop only gives every failure a `break` to the code below, where the
  // chunk is closed. Returning from inside would skip that.
  for (;;) {
    rc = false;
    // An unknown major version may have another layout, so no field is read.
    if (1 != major) break;
    int type = 0;
    int mode = 0;
    int positioned = 0;
    if (!file.ReadInt(&type) || !file.ReadInt(&mode) || !file.ReadPlane(m_plane) ||
        !ON_AnnotationIO::ReadPoints(file, m_points) || !file.ReadString(m_usertext) || !file.ReadInt(&positioned) ||
        !file.ReadInt(&m_index) || !file.ReadDouble(&m_textheight))
      break;
    m_type = ON::AnnotationType(type);
    m_textdisplaymode = ON::TextDisplayMode(mode);
    m_userpositionedtext = (0 != positioned);
    switch (m_type) {
      case ON::dtDimAligned:
      case ON::dtDimLinear:
        // The user's text position is the fifth point, so without it the flag has nothing to refer
        // to: four points with a stored 1 give false.
        if (m_points.Count() < 5) m_userpositionedtext = false;
        break;
      case ON::dtDimAngular:
        // An angular dimension needs at least one point for the flag to stand.
        if (m_points.Count() <= 0) m_userpositionedtext = false;
        break;
      case ON::dtDimRadius:
      case ON::dtDimDiameter:
        // the fifth point only served old readers
        if (5 == m_points.Count()) m_points.SetCount(4);
        m_userpositionedtext = false;
        break;
      default: m_userpositionedtext = false; break;
    }
    rc = true;
    // The flat layout ends here; reading on would take bytes of whatever comes next.
    if (!chunked) break;
    if (!file.ReadInt(&m_justification)) {
      rc = false;
      break;
    }
    // Read only to get past it to the formula; the value is not kept. Minor version 0 has neither
    // field, 1 has this one, 2 and later have both.
    bool annotative = false;
    if (minor >= 1 && !file.ReadBool(&annotative)) {
      rc = false;
      break;
    }
    if (minor >= 2 && !file.ReadString(m_text_formula)) {
      rc = false;
      break;
    }
    break;
  }
  // A chunk that does not close properly makes the read fail even if every field arrived.
  if (chunk && !chunk->End()) rc = false;
  if (rc) {
    using ON_AnnotationIO::IsSaneCoordinate;
    // Checked after the chunk is closed, so these early returns cannot leave it open.
    if (!IsSaneCoordinate(m_plane.origin.x) || !IsSaneCoordinate(m_plane.origin.y) ||
        !IsSaneCoordinate(m_plane.origin.z) || !IsSaneCoordinate(m_textheight))
      return false;
    for (int i = 0; i < m_points.Count(); i++)
      if (!IsSaneCoordinate(m_points[i].x) || !IsSaneCoordinate(m_points[i].y)) return false;
  }
  return rc;
}

// In newer archives the outer chunk holds WriteBase's own chunk and then the subclass fields. In
// older ones those fields simply follow the flat record. `extra` may be null; the outer chunk is
// still written, because ReadWithExtra expects it for each class that uses this pair.
bool ON_Annotation2::WriteWithExtra(ON_BinaryArchive& file,
                                    bool (*extra)(const ON_Annotation2&, ON_BinaryArchive&)) const {
  std::optional<ON_WriteChunkGuard> chunk;
  if (WritesChunked(file)) {
    chunk.emplace(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
    if (!chunk->IsOpen()) return false;
  }
  bool rc = WriteBase(file);
  if (rc && extra) rc = extra(*this, file);
  if (chunk && !chunk->End()) rc = false;
  return rc;
}

bool ON_Annotation2::ReadWithExtra(ON_BinaryArchive& file, bool (*extra)(ON_Annotation2&, ON_BinaryArchive&)) {
  std::optional<ON_ReadChunkGuard> chunk;
  if (ReadsChunked(file)) {
    chunk.emplace(file, TCODE_ANONYMOUS_CHUNK);
    if (!chunk->IsOpen()) return false;
  }
  bool rc = ReadBase(file);
  // Runs only after the base record was read and its inner chunk closed, so the archive stands at
  // the first subclass field.
  if (rc && extra) rc = extra(*this, file);
  if (chunk && !chunk->End()) rc = false;
  return rc;
}

// The plain base class has no outer chunk, unlike the subclasses below.
bool ON_Annotation2::Write(ON_BinaryArchive& file) const { return WriteBase(file); }
bool ON_Annotation2::Read(ON_BinaryArchive& file) { return ReadBase(file); }

ON::object_type ON_Annotation2::ObjectType() const { return ON::annotation_object; }
int ON_Annotation2::Dimension() const { return 3; }

bool ON_Annotation2::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return ON_AnnotationIO::PlanePointsBBox(m_plane, m_points, boxmin, boxmax, bGrowBox);
}

// Only the plane changes: a scaling transform leaves the points, the text height and the computed
// value as they were.
bool ON_Annotation2::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  return m_plane.Transform(xform);
}

bool ON_Annotation2::IsText() const { return ON::dtTextBlock == m_type; }
bool ON_Annotation2::IsLeader() const { return ON::dtLeader == m_type; }
bool ON_Annotation2::IsDimension() const { return !IsText() && !IsLeader() && ON::dtNothing != m_type; }
double ON_Annotation2::NumericValue() const { return 0.0; }
void ON_Annotation2::SetTextToDefault() { m_usertext = L""; }
void ON_Annotation2::SetType(ON::eAnnotationType type) { m_type = type; }
ON::eAnnotationType ON_Annotation2::Type() const { return m_type; }
void ON_Annotation2::SetTextDisplayMode(ON::eTextDisplayMode mode) { m_textdisplaymode = mode; }
ON::eTextDisplayMode ON_Annotation2::TextDisplayMode() const { return m_textdisplaymode; }
void ON_Annotation2::SetPlane(const ON_Plane& plane) { m_plane = plane; }
ON_Plane ON_Annotation2::Plane() const { return m_plane; }
int ON_Annotation2::PointCount() const { return m_points.Count(); }
void ON_Annotation2::SetPointCount(int count) {
  if (count < 0) count = 0;
  m_points.SetCount(count);
}
void ON_Annotation2::SetPoints(const ON_SimpleArray<ON_2dPoint>& points) {
  m_points.Empty();
  for (int i = 0; i < points.Count(); i++) m_points.Append(points[i]);
}
const ON_2dPointArray& ON_Annotation2::Points() const { return m_points; }
void ON_Annotation2::SetPoint(int index, const ON_3dPoint& point) {
  // The index just past the end appends, so a list can be filled from 0 upwards. With two points,
  // index 2 adds a third and index 3 is ignored. The z value is dropped.
  if (index == m_points.Count())
    m_points.Append(ON_2dPoint(point.x, point.y));
  else if (index >= 0 && index < m_points.Count())
    m_points[index] = ON_2dPoint(point.x, point.y);
}
ON_2dPoint ON_Annotation2::Point(int index) const {
  return (index >= 0 && index < m_points.Count()) ? m_points[index] : ON_2dPoint(0.0, 0.0);
}
void ON_Annotation2::SetUserText(const wchar_t* text) { m_usertext = text; }
const ON_wString& ON_Annotation2::UserText() const { return m_usertext; }
// Sets the same member as SetUserText; the formula is kept apart and is not evaluated here.
void ON_Annotation2::SetTextValue(const wchar_t* text) { m_usertext = text; }
// Points into the string's own buffer, so it must not be used after the text changes.
const wchar_t* ON_Annotation2::TextValue() const { return m_usertext.Array(); }
void ON_Annotation2::SetTextFormula(const wchar_t* formula) { m_text_formula = formula; }
const wchar_t* ON_Annotation2::TextFormula() const { return m_text_formula.Array(); }
void ON_Annotation2::SetDefaultText(const wchar_t* text) { m_defaulttext = text; }
const ON_wString& ON_Annotation2::DefaultText() const { return m_defaulttext; }
void ON_Annotation2::SetUserPositionedText(int bUserPositionedText) {
  m_userpositionedtext = (0 != bUserPositionedText);
}
bool ON_Annotation2::UserPositionedText() const { return m_userpositionedtext; }
void ON_Annotation2::SetStyleIndex(int index) { m_index = index; }
int ON_Annotation2::StyleIndex() const { return m_index; }
void ON_Annotation2::SetHeight(double height) { m_textheight = height; }
double ON_Annotation2::Height() const { return m_textheight; }
// Kept signed because the archive stores an int; Justification() converts back to the same
// unsigned value.
void ON_Annotation2::SetJustification(unsigned int justification) { m_justification = static_cast<int>(justification); }
unsigned int ON_Annotation2::Justification() const { return static_cast<unsigned int>(m_justification); }
bool ON_Annotation2::GetECStoWCSXform(ON_Xform& xform) const {
  return ON_AnnotationIO::PlaneXform(m_plane, true, xform);
}
bool ON_Annotation2::GetWCStoECSXform(ON_Xform& xform) const {
  return ON_AnnotationIO::PlaneXform(m_plane, false, xform);
}

// --------------------------------------------------------------- subclasses

ON_LinearDimension2::ON_LinearDimension2() { m_type = ON::dtDimLinear; }
bool ON_LinearDimension2::Write(ON_BinaryArchive& file) const { return WriteWithExtra(file, nullptr); }
bool ON_LinearDimension2::Read(ON_BinaryArchive& file) { return ReadWithExtra(file, nullptr); }
// The difference in x alone, so the plane's x axis must run along the measured direction. Arrow
// points (2,1) and (7,9) give 5, not their true distance of about 9.4. The absolute value makes
// the order of the arrows irrelevant.
double ON_LinearDimension2::NumericValue() const {
  return std::fabs(Point(arrow0_pt_index).x - Point(arrow1_pt_index).x);
}
void ON_LinearDimension2::SetTextToDefault() { m_usertext = L"<>"; }

ON_RadialDimension2::ON_RadialDimension2() { m_type = ON::dtDimRadius; }
bool ON_RadialDimension2::Write(ON_BinaryArchive& file) const { return WriteWithExtra(file, nullptr); }
bool ON_RadialDimension2::Read(ON_BinaryArchive& file) { return ReadWithExtra(file, nullptr); }
// Centre (0,0) and arrow (0,2.5) give 2.5 for a radius, 5 for a diameter.
double ON_RadialDimension2::NumericValue() const {
  double d = Distance(Point(center_pt_index), Point(arrow_pt_index));
  if (ON::dtDimDiameter == m_type) d *= 2.0;
  return d;
}
// The hex escape ends at "<"; a digit or a letter from a to f right after it would be taken as
// part of the character code.
void ON_RadialDimension2::SetTextToDefault() { m_usertext = (ON::dtDimDiameter == m_type) ? L"\x00D8<>" : L"R<>"; }

ON_AngularDimension2::ON_AngularDimension2() : m_angle(0.0), m_radius(0.0) { m_type = ON::dtDimAngular; }
bool ON_AngularDimension2::Write(ON_BinaryArchive& file) const { return WriteWithExtra(file, WriteAngleAndRadius); }
bool ON_AngularDimension2::Read(ON_BinaryArchive& file) {
  // ReadBase does not reset these two, so a read that fails early leaves zeros, not the previous
  // angle.
  m_angle = 0.0;
  m_radius = 0.0;
  return ReadWithExtra(file, ReadAngleAndRadius);
}
// ON_PI / 3 comes out as 60.
double ON_AngularDimension2::NumericValue() const { return m_angle * 180.0 / ON_PI; }
void ON_AngularDimension2::SetTextToDefault() { m_usertext = L"<>\x00B0"; }

ON_TextEntity2::ON_TextEntity2() { m_type = ON::dtTextBlock; }
bool ON_TextEntity2::Write(ON_BinaryArchive& file) const { return WriteWithExtra(file, nullptr); }
bool ON_TextEntity2::Read(ON_BinaryArchive& file) { return ReadWithExtra(file, nullptr); }

ON_Leader2::ON_Leader2() { m_type = ON::dtLeader; }
bool ON_Leader2::Write(ON_BinaryArchive& file) const { return WriteWithExtra(file, nullptr); }
bool ON_Leader2::Read(ON_BinaryArchive& file) { return ReadWithExtra(file, nullptr); }
// Appends without comparing with the last point, so repeated points are kept, and the result is
// true in every case.
bool ON_Leader2::AddPoint(const ON_2dPoint& point) {
  m_points.Append(point);
  return true;
}

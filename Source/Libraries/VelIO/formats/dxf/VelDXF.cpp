// ENTITIES-section DXF writer. Group codes and values alternate, one per line;
// codes are right-aligned in three characters, reals have six decimals.
#include "VelDXF.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Vel3DM.h"
#include "VelGeo80.h"
#include "formats/FormatText.h"

namespace {

// White, on layer "0": what the whole-file converters write everything with.
constexpr unsigned long kWhite = 0xFFFFFFul;
// Polyface meshes count vertices and faces in 16-bit integers.
constexpr int kPolyfaceLimit = 32767;

// One group-code/value pair per call. Nothing here looks at the stream's state;
// the writers ask ferror() once at the end.
class DxfLines {
 public:
  // Borrows the stream and never closes it, so several of these can write to one file in turn.
  explicit DxfLines(FILE* fp) : fp_(fp) {}

  void Line(const char* text) {
    std::fputs(text, fp_);
    std::fputc('\n', fp_);
  }
  // Pads to three characters: 0 becomes "  0", 62 becomes " 62", and 210 fills the field.
  void Code(int code) { std::fprintf(fp_, "%3d\n", code); }
  void Text(int code, const char* text) {
    Code(code);
    Line(text);
  }
  void Integer(int code, int value) {
    Code(code);
    std::fprintf(fp_, "%d\n", value);
  }
  // Goes through FormatFixed6 instead of fprintf, so the decimal separator stays a point under any
  // process locale.
  void Real(int code, double value) {
    Code(code);
    Line(velio::FormatFixed6(value).c_str());
  }
  // Codes c, c + 10, c + 20 with x, y, z.
  void Point(int code, double x, double y, double z) {
    Real(code, x);
    Real(code + 10, y);
    Real(code + 20, z);
  }
  void Point(int code, const ON_3dPoint& p) { Point(code, p.x, p.y, p.z); }
  // " 10", " 20", " 30" as "0.0" each: the origin of polyline and face records.
  void ZeroPoint() {
    for (int code : {10, 20, 30}) Text(code, "0.0");
  }
  // "  0" type, "  8" layer, " 62" colour number.
  void Head(const char* type, const CString& layer, unsigned long color) {
    Text(0, type);
    Text(8, layer);
    Integer(62, VelDXF::GetColorNumber(color));
  }
  void SeqEnd() {
    Text(0, "SEQEND");
    Text(8, "0");
  }
  // The stream's error flag stays set once a write fails, so one test here also covers every
  // earlier entity on the same stream. Text still sitting in the stream's buffer has not been
  // tested yet; WriteEnd catches that.
  int Result() const { return std::ferror(fp_) ? 0 : 1; }

 private:
  FILE* fp_;
};

// The object coordinate system of a plane normal (the DXF arbitrary axis rule):
// its x axis, y axis and the change of basis from world coordinates into it.
struct ObjectCoordinates {
  // Once built, the three axes are unit length, perpendicular and right-handed, with zaxis along
  // the given normal. The normal must not be zero.
  ON_3dVector xaxis, yaxis, zaxis;
  ON_Xform fromWorld;

  // For the normal (0,0,1) both x and y are under 1/64, so xaxis is Y cross Z = (1,0,0) and yaxis
  // is (0,1,0), the world axes. For (0,0,-1) xaxis turns into (-1,0,0) while yaxis stays (0,1,0).
  explicit ObjectCoordinates(const ON_3dVector& normal) : zaxis(normal) {
    // The 1/64 limit below applies to the components of a unit vector, so this has to come first.
    zaxis.Unitize();
    const double limit = 1.0 / 64.0;
    if (std::fabs(zaxis.x) < limit && std::fabs(zaxis.y) < limit)
      xaxis = ON_CrossProduct(ON_yaxis, zaxis);
    else
      xaxis = ON_CrossProduct(ON_zaxis, zaxis);
    // The cross product of two unit vectors that are not perpendicular is shorter than one. The y
    // axis needs no such step, as its two factors are perpendicular unit vectors.
    xaxis.Unitize();
    yaxis = ON_CrossProduct(zaxis, xaxis);
    // Both frames share the world origin, so the change of basis turns points but does not shift
    // them.
    fromWorld.ChangeBasis(ON_xaxis, ON_yaxis, ON_zaxis, xaxis, yaxis, zaxis);
  }
};

// Centre in object coordinates, radius.
void WriteCentreAndRadius(DxfLines& out, const ObjectCoordinates& ocs, const ON_Circle& circle) {
  // With the normal (0,0,-1), a world centre of (5,2,3) is written as (-5,2,-3).
  out.Point(10, ocs.fromWorld * circle.Center());
  out.Real(40, circle.Radius());
}

// The normal stays in world coordinates: a reader derives the object axes from it, and the centre
// and angles only make sense in those axes.
void WriteNormal(DxfLines& out, const ON_3dVector& normal) {
  out.Real(210, normal.x);
  out.Real(220, normal.y);
  out.Real(230, normal.z);
}

// A single entry in m_C counts as the colour of the whole mesh; with none, or with one per vertex,
// the caller's colour stands. Red goes in the low byte, so pure red packs to 0x0000FF and pure
// blue to 0xFF0000. Alpha is dropped.
unsigned long MeshColor(const ON_Mesh& mesh, unsigned long color) {
  if (mesh.m_C.Count() != 1) return color;
  const ON_Color& c = mesh.m_C[0];
  return static_cast<unsigned long>(c.Red()) | (static_cast<unsigned long>(c.Green()) << 8) |
         (static_cast<unsigned long>(c.Blue()) << 16);
}

// Must pass before a face's indices go to Vertex or into the file. All four are tested, which
// suits triangles too because their fourth index repeats the third.
bool FaceIsValid(const ON_MeshFace& f, int vertexCount) {
  for (int i = 0; i < 4; ++i)
    if (f.vi[i] < 0 || f.vi[i] >= vertexCount) return false;
  return true;
}

ON_3dPoint Vertex(const ON_Mesh& mesh, int i) {
  const ON_3fPoint& v = mesh.m_V[i];
  return ON_3dPoint(v.x, v.y, v.z);
}

// Opens the file, writes the section frame around `body` and closes it; any
// failure sets the class's error text.
template <typename Body>
int WriteWholeFile(const CString& fileName, Body body) {
  velio::FilePtr fp(std::fopen(fileName, "w"));
  if (!fp) {
    VelDXF::SetError("Unable to write to DXF file");
    return 0;
  }
  // Each later step is called on the left of its &&, so it runs even after a failure. That matters
  // for WriteEnd, which has to close the stream; release() gives up ownership first, so the
  // FilePtr does not close it a second time.
  bool ok = VelDXF::WriteStart(fp.get()) == 1;
  ok = body(fp.get()) && ok;
  // WriteEnd closes the stream whatever happens.
  ok = VelDXF::WriteEnd(fp.release()) == 1 && ok;
  if (!ok) {
    VelDXF::SetError("Unable to write to DXF file");
    return 0;
  }
  return 1;
}

}  // namespace

int VelDXF::WritePoint(FILE* fp, const ON_3dPoint& point, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Head("POINT", layer, color);
  out.Point(10, point);
  return out.Result();
}

int VelDXF::WriteLine(FILE* fp, const ON_Line& line, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Head("LINE", layer, color);
  out.Point(10, line.from);
  out.Point(11, line.to);
  return out.Result();
}

int VelDXF::WritePolyline(FILE* fp, const ON_Polyline& polyline, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Head("POLYLINE", layer, color);
  out.Text(66, "     1");
  out.ZeroPoint();
  // A closed polyline repeats its first point at the end. Flag 1 in code 70 already closes the
  // figure, so the repeat is left out: a square held as five points gives four VERTEX records.
  const bool closed = polyline.IsClosed(0.0);
  if (closed) out.Text(70, "    1");
  const int count = closed ? polyline.Count() - 1 : polyline.Count();
  for (int i = 0; i < count; ++i) {
    out.Head("VERTEX", layer, color);
    out.Point(10, polyline[i]);
  }
  out.SeqEnd();
  return out.Result();
}

int VelDXF::WriteArc(FILE* fp, const ON_Arc& arc, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  const ObjectCoordinates ocs(arc.Normal());
  // The start angle is measured in the arc's own plane, from the object x axis
  // about the normal; all three vectors are world vectors.
  ON_3dVector start = arc.StartPoint() - arc.Center();
  start.Unitize();
  const double startAngle = VelVector::Angle(ocs.xaxis, start, ocs.zaxis, 0);
  // The sweep is added without wrapping into one turn: a start of 270 degrees and a sweep of 180
  // give an end of 450.
  const double endAngle = startAngle + arc.AngleRadians();
  const double toDegrees = 180.0 / 3.141592653589793;

  DxfLines out(fp);
  out.Head("ARC", layer, color);
  // ON_Arc derives from ON_Circle, so the arc's centre and radius are written by the same helper
  // as a full circle's.
  WriteCentreAndRadius(out, ocs, arc);
  out.Real(50, startAngle * toDegrees);
  out.Real(51, endAngle * toDegrees);
  WriteNormal(out, arc.Normal());
  return out.Result();
}

int VelDXF::WriteCircle(FILE* fp, const ON_Circle& circle, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  const ObjectCoordinates ocs(circle.Normal());
  DxfLines out(fp);
  out.Head("CIRCLE", layer, color);
  WriteCentreAndRadius(out, ocs, circle);
  WriteNormal(out, circle.Normal());
  return out.Result();
}

int VelDXF::WriteNurbsCurve(FILE* fp, const ON_NurbsCurve& curve, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  ON_Line line;
  // The tests run from the simplest shape to the most general and the first match decides the
  // entity, so a straight curve becomes a LINE even if the polyline test would accept it too.
  if (VelCurve::IsLine(&curve, line) == 1) return WriteLine(fp, line, layer, color);
  ON_Circle circle;
  if (VelCurve::IsCircle(&curve, circle) == 1) return WriteCircle(fp, circle, layer, color);
  ON_Arc arc;
  if (VelCurve::IsArc(&curve, arc) == 1) return WriteArc(fp, arc, layer, color);
  ON_Polyline polyline;
  if (VelCurve::IsPolyline(&curve, polyline) == 1) return WritePolyline(fp, polyline, layer, color);
  return 1;  // a free-form curve has no DXF entity here
}

int VelDXF::Write3DFace(FILE* fp, const ON_3dPoint& corner1, const ON_3dPoint& corner2, const ON_3dPoint& corner3,
                        const ON_3dPoint& corner4, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Head("3DFACE", layer, color);
  out.Point(10, corner1);
  out.Point(11, corner2);
  out.Point(12, corner3);
  out.Point(13, corner4);
  return out.Result();
}

int VelDXF::WriteMesh(FILE* fp, const ON_Mesh& mesh, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  const int vertexCount = mesh.m_V.Count();
  // The largest count written as a polyface mesh is 32766; from 32767 vertices or faces on, the
  // mesh goes out as separate 3DFACE entities, which hold no counts or indices.
  if (vertexCount >= kPolyfaceLimit || mesh.m_F.Count() >= kPolyfaceLimit)
    return WriteMeshAs3DFaces(fp, mesh, layer, color);
  const unsigned long meshColor = MeshColor(mesh, color);

  // Valid faces are gathered first because the header gives their number in code 72 before any
  // face is written. The pointers refer into mesh.m_F, which does not change during the call.
  std::vector<const ON_MeshFace*> faces;
  faces.reserve(static_cast<size_t>(mesh.m_F.Count()));
  for (int i = 0; i < mesh.m_F.Count(); ++i)
    if (FaceIsValid(mesh.m_F[i], vertexCount)) faces.push_back(&mesh.m_F[i]);

  DxfLines out(fp);
  char number[32];
  // Each call overwrites the one shared buffer, so its result must be written before the next
  // call.
  auto countText = [&number](int n) {
    std::snprintf(number, sizeof number, "     %d", n);
    return number;
  };
  out.Head("POLYLINE", layer, meshColor);
  out.Text(66, "     1");
  out.ZeroPoint();
  // Flag 64 marks the polyline as a polyface mesh. Below, 192 (128 + 64) marks a vertex that holds
  // a position, and 128 alone marks a face record.
  out.Text(70, "    64");
  out.Text(71, countText(vertexCount));
  out.Text(72, countText(static_cast<int>(faces.size())));
  // Vertices that no face uses are written as well, which keeps each vertex's number equal to its
  // index plus one.
  for (int i = 0; i < vertexCount; ++i) {
    out.Head("VERTEX", layer, meshColor);
    out.Point(10, Vertex(mesh, i));
    out.Text(70, "   192");
  }
  for (const ON_MeshFace* f : faces) {
    out.Head("VERTEX", layer, meshColor);
    out.ZeroPoint();
    out.Text(70, "   128");
    const bool quad = f->vi[2] != f->vi[3];
    // Corner numbers start at 1. Indices 0,1,2,2 give codes 71 to 73 with 1, 2, 3 and no code 74;
    // indices 0,1,2,3 also give code 74 with 4.
    for (int k = 0; k < (quad ? 4 : 3); ++k) out.Text(71 + k, countText(f->vi[k] + 1));
  }
  out.SeqEnd();
  return out.Result();
}

// Repeats the corner positions in full for each face, so it has no limit on mesh size.
int VelDXF::WriteMeshAs3DFaces(FILE* fp, const ON_Mesh& mesh, CString layer, const unsigned long& color) {
  if (!fp) return 0;
  const unsigned long meshColor = MeshColor(mesh, color);
  const int vertexCount = mesh.m_V.Count();
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    if (!FaceIsValid(f, vertexCount)) continue;
    // A triangle's fourth index repeats its third, so its fourth corner does too.
    Write3DFace(fp, Vertex(mesh, f.vi[0]), Vertex(mesh, f.vi[1]), Vertex(mesh, f.vi[2]), Vertex(mesh, f.vi[3]), layer,
                meshColor);
  }
  return std::ferror(fp) ? 0 : 1;
}

int VelDXF::WriteStart(FILE* fp) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Text(0, "SECTION");
  out.Text(2, "ENTITIES");
  return out.Result();
}

// Takes over the stream: unless fp is null, it is closed on return, even when the result is 0, and
// the caller must not use it again.
int VelDXF::WriteEnd(FILE* fp) {
  if (!fp) return 0;
  DxfLines out(fp);
  out.Text(0, "ENDSEC");
  out.Text(0, "EOF");
  // Has to be read before fclose, after which the stream can no longer be asked.
  const int written = out.Result();
  // Buffered lines reach the file only here: a full disk shows up in fclose.
  const bool closed = std::fclose(fp) == 0;
  return written && closed ? 1 : 0;
}

int VelDXF::PointsToDXF(const ON_3dPointArray& points, CString fileName) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    // The result of each call can be ignored, since the error flag tested after the loop keeps any
    // failure.
    for (int i = 0; i < points.Count(); ++i) WritePoint(fp, points[i], "0", kWhite);
    return !std::ferror(fp);
  });
}

int VelDXF::LinesToDXF(const ON_ClassArray<ON_Line>& lines, CString fileName) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    for (int i = 0; i < lines.Count(); ++i) WriteLine(fp, lines[i], "0", kWhite);
    return !std::ferror(fp);
  });
}

int VelDXF::PolylinesToDXF(const ON_ClassArray<ON_Polyline>& polylines, CString fileName) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    for (int i = 0; i < polylines.Count(); ++i) WritePolyline(fp, polylines[i], "0", kWhite);
    return !std::ferror(fp);
  });
}

// Free-form curves are passed over without failing, so a result of 1 does not mean that every
// curve is in the file.
int VelDXF::NurbsCurvesToDXF(const ON_ClassArray<ON_NurbsCurve>& curves, CString fileName) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    for (int i = 0; i < curves.Count(); ++i) WriteNurbsCurve(fp, curves[i], "0", kWhite);
    return !std::ferror(fp);
  });
}

int VelDXF::MeshToDXF(const ON_Mesh& mesh, CString fileName, int as3DFaces) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    if (as3DFaces) return WriteMeshAs3DFaces(fp, mesh, "0", kWhite) == 1;
    return WriteMesh(fp, mesh, "0", kWhite) == 1;
  });
}

int VelDXF::MeshToDXF(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int as3DFaces) {
  return WriteWholeFile(fileName, [&](FILE* fp) {
    // The choice is made mesh by mesh: even without as3DFaces, one over the polyface limit comes
    // out as 3DFACE entities beside the others' polyface meshes.
    for (int i = 0; i < meshes.Count(); ++i) {
      if (as3DFaces)
        WriteMeshAs3DFaces(fp, meshes[i], "0", kWhite);
      else
        WriteMesh(fp, meshes[i], "0", kWhite);
    }
    return !std::ferror(fp);
  });
}

int VelDXF::_3DMToDXF(CString inputFileName, CString outputFileName, int as3DFaces) {
  // Everything is read before the DXF file is made, so a bad input leaves no file.
  ON_3dPointArray points, objectPoints;
  ON_ClassArray<ON_NurbsCurve> curves;
  ON_ClassArray<ON_Brep> breps;
  ON_ClassArray<ON_Mesh> meshes;
  if (!Vel3DM::_3DMToPoints(inputFileName, points, 0) ||
      !Vel3DM::_3DMToObjects(inputFileName, objectPoints, curves, breps, meshes)) {
    SetError("Unable to read 3DM file");
    return 0;
  }
  return WriteWholeFile(outputFileName, [&](FILE* fp) {
    for (int i = 0; i < points.Count(); ++i) WritePoint(fp, points[i], "0", kWhite);
    for (int i = 0; i < curves.Count(); ++i) WriteNurbsCurve(fp, curves[i], "0", kWhite);
    for (int i = 0; i < meshes.Count(); ++i) {
      if (as3DFaces)
        WriteMeshAs3DFaces(fp, meshes[i], "0", kWhite);
      else
        WriteMesh(fp, meshes[i], "0", kWhite);
    }
    return !std::ferror(fp);
  });
}

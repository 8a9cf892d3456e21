// STL reading and writing.
#include "VelSTL.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <immintrin.h>

#include "formats/FormatText.h"
#include "formats/MeshFaces.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary STL records are copied as little-endian floats");
static_assert(sizeof(ON_3fPoint) == 12 && sizeof(ON_MeshFace) == 16, "packed point and face layouts");

namespace {

constexpr char kBinaryHeader[] = "Binary STL file\nCreated by VelIO (Velion Input Output Library)\n";
constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kCountEnd = 84;
constexpr std::size_t kRecordSize = 50;
// Records handled per read or write call: about 3 MB of file.
constexpr std::size_t kChunkRecords = 1 << 16;

const char kStlReadError[] = "Unable to read STL file";
const char kStlWriteError[] = "Unable to write to STL file";

// A file is binary when its size is exactly what its facet count announces.
bool SizeMatchesCount(std::FILE* fp) {
  const long long size = velio::FileSize(fp);
  if (size < static_cast<long long>(kCountEnd)) return false;
  unsigned char count_bytes[4];
  if (std::fseek(fp, static_cast<long>(kHeaderSize), SEEK_SET) != 0 || std::fread(count_bytes, 1, 4, fp) != 4)
    return false;
  std::int32_t count;
  std::memcpy(&count, count_bytes, 4);
  return count >= 0 && size == static_cast<long long>(kCountEnd) + static_cast<long long>(kRecordSize) * count;
}

// True when some line of the file starts with the token "facet" (any case).
// Streams through the file, so a large binary file costs no memory.
bool HasFacetLine(std::FILE* fp) {
  std::rewind(fp);
  static constexpr char kWord[] = "facet";
  enum class State { LineStart, Token, RestOfLine } state = State::LineStart;
  std::size_t matched = 0;  // characters of the token so far that spell "facet"; SIZE_MAX once it cannot
  const long long size = velio::FileSize(fp);
  std::vector<char> chunk(size >= 0 && size < (1 << 16) ? static_cast<std::size_t>(size) + 1 : (1 << 16));
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), fp);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      const bool newline = (c == '\n' || c == '\r');
      switch (state) {
        case State::LineStart:
          if (newline || velio::IsSpace(c)) break;
          state = State::Token;
          matched = 0;
          [[fallthrough]];
        case State::Token:
          if (velio::IsSpace(c)) {
            if (matched == 5) return true;
            state = newline ? State::LineStart : State::RestOfLine;
          } else if (matched < 5 && (c | 0x20) == kWord[matched]) {
            ++matched;
          } else {
            matched = SIZE_MAX;
            state = State::RestOfLine;
          }
          break;
        case State::RestOfLine: {
          // Skip to the next line end quickly.
          const char* p = chunk.data() + i;
          const char* end = chunk.data() + got;
          while (p < end && *p != '\n' && *p != '\r') ++p;
          i = static_cast<std::size_t>(p - chunk.data());
          if (p < end) state = State::LineStart;
          break;
        }
      }
    }
    if (got < chunk.size()) break;
  }
  return state == State::Token && matched == 5;  // "facet" as the last bytes of the file
}

bool IsStructuralKeyword(std::string_view token) {
  switch (token.size()) {  // most lines of a facet fail on their length
    case 3: return velio::EqualsNoCase(token, "end");
    case 5: return velio::EqualsNoCase(token, "solid") || velio::EqualsNoCase(token, "facet");
    case 8: return velio::EqualsNoCase(token, "endsolid");
    default: return false;
  }
}

// A vertex line: the keyword "vertex" and three numbers.
bool ParseVertexLine(std::string_view line, ON_3fPoint& point) {
  if (!velio::EqualsNoCase(velio::NextToken(line), "vertex")) return false;
  float xyz[3];
  for (float& v : xyz)
    if (!velio::NextNumber(line, v)) return false;
  point = ON_3fPoint(xyz[0], xyz[1], xyz[2]);
  return true;
}

// A vertex line in the layout writers use, read straight from the text:
// blanks, "vertex", three plain decimals, then anything up to the line end
// (ignored, as ParseVertexLine ignores it). True with `rest` moved past the
// line; false, with `rest` untouched, sends the caller to the general reading.
bool ReadVertexLineFast(std::string_view& rest, ON_3fPoint& point) {
  const char* p = rest.data();
  const char* const end = p + rest.size();
  const auto skip_blanks = [&p, end] {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  };
  skip_blanks();
  if (end - p < 7 || !velio::EqualsNoCase(std::string_view(p, 6), "vertex") || !(p[6] == ' ' || p[6] == '\t'))
    return false;
  p += 7;
  float xyz[3];
  for (float& v : xyz) {
    skip_blanks();
    if (!velio::ParsePlainDecimal(p, end, v, p)) return false;
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
  point = ON_3fPoint(xyz[0], xyz[1], xyz[2]);
  rest = std::string_view(p, static_cast<std::size_t>(end - p));
  return true;
}

// ON_3fPoint::IsValid, inline: finite coordinates other than ON_UNSET_FLOAT.
inline bool IsValidPoint(const ON_3fPoint& p) {
  return std::isfinite(p.x) & std::isfinite(p.y) & std::isfinite(p.z) & (p.x != ON_UNSET_FLOAT) &
         (p.y != ON_UNSET_FLOAT) & (p.z != ON_UNSET_FLOAT);
}

// The mesh of the solid being read: corners three per facet, as
// VelMesh::AddTriangle would add them.
class WorkingSolid {
 public:
  // Room for the facets a text of this size can hold at the usual line lengths.
  explicit WorkingSolid(std::size_t text_size) {
    corners_.Reserve(std::min<std::size_t>(text_size / 64 * 3, 1u << 26));
  }
  void Clear() { corners_.Empty(); }
  void AddTriangle(const ON_3fPoint& a, const ON_3fPoint& b, const ON_3fPoint& c) {
    if (corners_.Count() > INT_MAX - 3) return;
    corners_.Append(a);
    corners_.Append(b);
    corners_.Append(c);
  }
  // Appends the solid to the list as a mesh when it is valid; the solid stays as it is.
  void AppendTo(ON_ClassArray<ON_Mesh>& meshes) const {
    const int vertex_count = corners_.Count();
    if (vertex_count < 3) return;
    for (int i = 0; i < vertex_count; ++i)
      if (!IsValidPoint(corners_[i])) return;
    ON_Mesh& mesh = meshes.AppendNew();
    mesh.m_V = corners_;
    mesh.m_F.Reserve(static_cast<std::size_t>(vertex_count / 3));
    for (int v = 0; v < vertex_count; v += 3) mesh.m_F.Append(ON_MeshFace{{v, v + 1, v + 2, v + 2}});
  }

 private:
  ON_3fPointArray corners_;
};

// The line after a facet line read by the LineReader when it is not one of
// the structural keywords; false at the end of the text or on such a keyword.
bool NextBodyLine(velio::LineReader& lines) {
  std::string_view line;
  if (!lines.Next(line)) return false;
  return !IsStructuralKeyword(velio::NextToken(line));
}

// A facet's six lines in the usual layout (any first line, three vertex lines
// of plain decimals, two closing lines, none of them structural), read in one
// pass. On anything else `lines` is left as it was and false sends the caller
// to the general reading, which decides the same for this layout.
bool ReadFacetFast(velio::LineReader& lines, WorkingSolid& working) {
  velio::LineReader at = lines;
  ON_3fPoint corner[3];
  if (!NextBodyLine(at) || !ReadVertexLineFast(at.Rest(), corner[0]) || !ReadVertexLineFast(at.Rest(), corner[1]) ||
      !ReadVertexLineFast(at.Rest(), corner[2]) || !NextBodyLine(at) || !NextBodyLine(at))
    return false;
  working.AddTriangle(corner[0], corner[1], corner[2]);
  lines = at;
  return true;
}

void ParseTextSTL(std::string_view text, ON_ClassArray<ON_Mesh>& meshes) {
  WorkingSolid working(text.size());
  velio::LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    std::string_view rest = line;
    const std::string_view keyword = velio::NextToken(rest);
    if (velio::EqualsNoCase(keyword, "solid")) {
      working.Clear();
    } else if (velio::EqualsNoCase(keyword, "endsolid") || velio::EqualsNoCase(keyword, "end")) {
      working.AppendTo(meshes);
    } else if (velio::EqualsNoCase(keyword, "facet")) {
      if (ReadFacetFast(lines, working)) continue;
      // The facet's next six lines: "outer loop", three vertex lines, "endloop",
      // "endfacet". A facet cut short by the next facet or solid line is dropped
      // and that line is read again as it is.
      std::string_view body[6];
      int got = 0;
      while (got < 6) {
        velio::LineReader before = lines;
        if (!lines.Next(body[got])) break;
        std::string_view probe = body[got];
        if (IsStructuralKeyword(velio::NextToken(probe))) {
          lines = before;
          break;
        }
        ++got;
      }
      if (got < 4) continue;
      ON_3fPoint corner[3];
      if (ParseVertexLine(body[1], corner[0]) && ParseVertexLine(body[2], corner[1]) &&
          ParseVertexLine(body[3], corner[2]))
        working.AddTriangle(corner[0], corner[1], corner[2]);
    }
  }
}

// A facet's normal: ON_3dVector::PerpendicularTo over its corners (the zero
// vector for a degenerate triangle).
ON_3dVector TriangleNormal(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  ON_3dVector n;
  n.PerpendicularTo(P, Q, R);
  return n;
}

// TriangleNormal for four triangles at once, lane by lane, following
// PerpendicularTo and ON_3dVector::Length step for step: AVX's packed operations
// round exactly as the scalar ones, and every branch of the scalar code becomes
// a per-lane selection, so each lane gives TriangleNormal's bits.
#define VEL_AVX __attribute__((target("avx")))

struct Lanes3 {
  __m256d x, y, z;
};

VEL_AVX inline __m256d Select(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }

VEL_AVX inline __m256d Length3(__m256d x, __m256d y, __m256d z) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  __m256d a = _mm256_andnot_pd(sign, x), b = _mm256_andnot_pd(sign, y), c = _mm256_andnot_pd(sign, z);
  __m256d m = _mm256_cmp_pd(b, a, _CMP_GT_OQ);  // if (b > a) swap(a, b)
  __m256d t = Select(m, b, a);
  b = Select(m, a, b);
  a = t;
  m = _mm256_cmp_pd(c, a, _CMP_GT_OQ);  // if (c > a) swap(a, c)
  t = Select(m, c, a);
  c = Select(m, a, c);
  a = t;
  // Zero, NaN and infinity give a itself.
  const __m256d special = _mm256_or_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_NGT_UQ),
                                       _mm256_cmp_pd(a, _mm256_set1_pd(HUGE_VAL), _CMP_EQ_OQ));
  b = _mm256_div_pd(b, a);
  c = _mm256_div_pd(c, a);
  const __m256d root =
      _mm256_sqrt_pd(_mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(b, b)), _mm256_mul_pd(c, c)));
  return Select(special, a, _mm256_mul_pd(a, root));
}

VEL_AVX inline Lanes3 CrossNegated(const Lanes3& a, const Lanes3& b) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d bx = _mm256_xor_pd(b.x, sign), by = _mm256_xor_pd(b.y, sign), bz = _mm256_xor_pd(b.z, sign);
  return {_mm256_sub_pd(_mm256_mul_pd(a.y, bz), _mm256_mul_pd(by, a.z)),
          _mm256_sub_pd(_mm256_mul_pd(a.z, bx), _mm256_mul_pd(bz, a.x)),
          _mm256_sub_pd(_mm256_mul_pd(a.x, by), _mm256_mul_pd(bx, a.y))};
}

VEL_AVX inline Lanes3 Minus(const Lanes3& a, const Lanes3& b) {
  return {_mm256_sub_pd(a.x, b.x), _mm256_sub_pd(a.y, b.y), _mm256_sub_pd(a.z, b.z)};
}

// Normals of the four triangles t[i][0..2] (single-precision corners).
VEL_AVX void TriangleNormals4(const ON_3fPoint (*t)[3], ON_3fVector* normals) {
  const auto lanes = [&](int k) VEL_AVX {
    return Lanes3{_mm256_set_pd(t[3][k].x, t[2][k].x, t[1][k].x, t[0][k].x),
                  _mm256_set_pd(t[3][k].y, t[2][k].y, t[1][k].y, t[0][k].y),
                  _mm256_set_pd(t[3][k].z, t[2][k].z, t[1][k].z, t[0][k].z)};
  };
  const Lanes3 P = lanes(0), Q = lanes(1), R = lanes(2);
  const Lanes3 v0 = Minus(Q, P), v1 = Minus(R, Q), v2 = Minus(P, R);
  const Lanes3 n0 = CrossNegated(v0, v2), n1 = CrossNegated(v1, v0), n2 = CrossNegated(v2, v1);
  const __m256d d0 = Length3(n0.x, n0.y, n0.z), d1 = Length3(n1.x, n1.y, n1.z), d2 = Length3(n2.x, n2.y, n2.z);
  Lanes3 n = n0;
  __m256d d = d0;
  __m256d m = _mm256_cmp_pd(d1, d, _CMP_GT_OQ);
  n = {Select(m, n1.x, n.x), Select(m, n1.y, n.y), Select(m, n1.z, n.z)};
  d = Select(m, d1, d);
  m = _mm256_cmp_pd(d2, d, _CMP_GT_OQ);
  n = {Select(m, n2.x, n.x), Select(m, n2.y, n.y), Select(m, n2.z, n.z)};
  d = Select(m, d2, d);
  const __m256d degenerate = _mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_NGT_UQ);
  const __m256d zero = _mm256_setzero_pd();
  double x[4], y[4], z[4];
  _mm256_storeu_pd(x, Select(degenerate, zero, _mm256_div_pd(n.x, d)));
  _mm256_storeu_pd(y, Select(degenerate, zero, _mm256_div_pd(n.y, d)));
  _mm256_storeu_pd(z, Select(degenerate, zero, _mm256_div_pd(n.z, d)));
  for (int i = 0; i < 4; ++i) normals[i] = ON_3fVector(ON_3dVector(x[i], y[i], z[i]));
}

#undef VEL_AVX

// One facet record or block appended to `out`; corners are single precision,
// the normal is their TriangleNormal (the zero vector for a degenerate triangle).
void AppendFacet(std::string& out, const ON_3fVector& n, const ON_3fPoint corner[3], bool binary) {
  if (binary) {
    char record[kRecordSize];
    std::memcpy(record, &n, 12);
    std::memcpy(record + 12, corner, 36);
    record[48] = record[49] = 0;
    out.append(record, kRecordSize);
    return;
  }
  const auto triple = [&out](const float* v) {
    velio::AppendFixed(out, v[0]);
    out += ' ';
    velio::AppendFixed(out, v[1]);
    out += ' ';
    velio::AppendFixed(out, v[2]);
    out += '\n';
  };
  out += "  facet normal ";
  triple(&n.x);
  out += "    outer loop\n";
  for (int k = 0; k < 3; ++k) {
    out += "      vertex ";
    triple(&corner[k].x);
  }
  out += "    endloop\n  endfacet\n";
}

// Appends `count` facet records: their corners as three new vertices and one
// triangle each. Returns whether every corner is a valid point (as
// ON_3fPoint::IsValid tells), checked while the values are at hand.
bool AppendRecords(const unsigned char* records, std::size_t count, ON_3fPointArray& vertices,
                   ON_SimpleArray<ON_MeshFace>& faces, std::vector<ON_3fPoint>& points,
                   std::vector<ON_MeshFace>& chunk_faces) {
  bool valid = true;
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, chunk_faces.size());
    const unsigned char* r = records + done * kRecordSize;
    const int base = vertices.Count();
    for (std::size_t i = 0; i < n; ++i, r += kRecordSize) {
      std::memcpy(&points[3 * i], r + 12, 36);
      const int v = base + static_cast<int>(3 * i);
      chunk_faces[i] = ON_MeshFace{{v, v + 1, v + 2, v + 2}};
    }
    for (std::size_t i = 0; i < 3 * n; ++i) {
      valid &= IsValidPoint(points[i]);
    }
    vertices.Append(static_cast<int>(3 * n), points.data());
    faces.Append(static_cast<int>(n), chunk_faces.data());
    done += n;
  }
  return valid;
}

// Reads a binary file from its start into `mesh`; see ReadBinarySTLFile.
// Returns whether every corner read is a valid point.
bool ReadBinary(std::FILE* fp, ON_Mesh& mesh) {
  std::rewind(fp);
  unsigned char head[kCountEnd];
  std::int32_t count = 0;
  if (std::fread(head, 1, kCountEnd, fp) == kCountEnd) std::memcpy(&count, head + kHeaderSize, 4);

  // The count is only a hint: no more facets than the file holds are expected,
  // and the reading stops at its end whatever the count says.
  long long wanted = std::max<std::int32_t>(count, 0);
  const long long size = velio::FileSize(fp);
  long long reserve = wanted;
  if (size >= 0)
    wanted = reserve =
        std::min(wanted, (size - static_cast<long long>(kCountEnd)) / static_cast<long long>(kRecordSize));
  else
    reserve = std::min<long long>(wanted, kChunkRecords);  // a pipe: grow as records arrive
  wanted = std::clamp<long long>(wanted, 0, INT_MAX / 3);
  reserve = std::clamp<long long>(reserve, 0, wanted);

  ON_3fPointArray vertices;
  ON_SimpleArray<ON_MeshFace> faces;
  vertices.Reserve(static_cast<std::size_t>(3 * reserve));
  faces.Reserve(static_cast<std::size_t>(reserve));
  const std::size_t chunk = static_cast<std::size_t>(std::clamp<long long>(wanted, 1, kChunkRecords));
  std::vector<ON_3fPoint> points(chunk * 3);
  std::vector<ON_MeshFace> chunk_faces(chunk);
  bool valid = true;

  std::vector<unsigned char> records(chunk * kRecordSize);
  long long done = 0;
  while (done < wanted) {
    const std::size_t ask = static_cast<std::size_t>(std::min<long long>(wanted - done, chunk));
    const std::size_t got = std::fread(records.data(), kRecordSize, ask, fp);
    valid &= AppendRecords(records.data(), got, vertices, faces, points, chunk_faces);
    done += static_cast<long long>(got);
    if (got < ask) break;
  }

  mesh.Destroy();
  mesh.m_V = std::move(vertices);
  mesh.m_F = std::move(faces);
  return valid;
}

}  // namespace

int VelSTL::STLToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes) {
  velio::FilePtr fp(std::fopen(fileName, "r"));
  if (!fp) {
    SetError(kStlReadError);
    return 0;
  }
  meshes.Destroy();
  if (!SizeMatchesCount(fp.get()) && HasFacetLine(fp.get())) {
    ReadASCIISTLFile(fp.get(), meshes);
    return 1;
  }
  fp.reset(std::fopen(fileName, "rb"));
  if (!fp) {
    SetError(kStlReadError);
    return 0;
  }
  // Built in place: a large mesh is never copied.
  ON_Mesh& mesh = meshes.AppendNew();
  // The mesh is valid exactly when it has a facet and every corner is a valid
  // point: faces of three distinct new vertices are valid by construction.
  const bool valid_points = ReadBinary(fp.get(), mesh);
  if (!valid_points || mesh.FaceCount() == 0) meshes.Remove();
  return 1;
}

int VelSTL::STLToMesh(CString fileName, ON_Mesh& mesh) {
  ON_ClassArray<ON_Mesh> meshes;
  if (!STLToMesh(fileName, meshes)) return 0;
  mesh.Destroy();
  if (meshes.Count() == 1) {
    // Appending to an empty mesh takes the vertices and faces as they are; the
    // read mesh has nothing else, so its arrays move over.
    mesh.m_V = std::move(meshes[0].m_V);
    mesh.m_F = std::move(meshes[0].m_F);
    return 1;
  }
  for (int i = 0; i < meshes.Count(); ++i) mesh.Append(meshes[i]);
  return 1;
}

void VelSTL::ReadASCIISTLFile(std::FILE* fp, ON_ClassArray<ON_Mesh>& meshes) {
  const velio::FileText text(fp);
  ParseTextSTL(text.View(), meshes);
}

void VelSTL::ReadBinarySTLFile(std::FILE* fp, ON_Mesh& mesh) { ReadBinary(fp, mesh); }

void VelSTL::WriteFace(std::FILE* fp, ON_3dPoint a, ON_3dPoint b, ON_3dPoint c, int binary) {
  const ON_3fPoint corner[3] = {ON_3fPoint(a), ON_3fPoint(b), ON_3fPoint(c)};
  std::string block;
  const ON_3fVector normal(TriangleNormal(a, b, c));
  AppendFacet(block, normal, corner, binary != 0);
  std::fwrite(block.data(), 1, block.size(), fp);
}

int VelSTL::MeshToSTL(const ON_Mesh& mesh, CString fileName, int binary) {
  velio::OutputFile out(fileName, binary != 0);
  if (!out.IsOpen()) {
    SetError(kStlWriteError);
    return 0;
  }
  const ON_Mesh* source = &mesh;
  ON_Mesh split;
  // QuadCount validates every face: asked only when some face is not a triangle.
  bool maybe_quads = false;
  for (int i = 0; i < mesh.FaceCount() && !maybe_quads; ++i) maybe_quads = mesh.m_F[i].vi[2] != mesh.m_F[i].vi[3];
  if (maybe_quads && mesh.QuadCount() > 0) {
    split = mesh;
    split.ConvertQuadsToTriangles();
    source = &split;
  }
  // Faces that name vertices the mesh does not have are left out.
  const int vertex_count = source->VertexCount();
  const ON_3fPoint* V = source->m_V.Array();
  std::uint32_t written = 0;
  for (int i = 0; i < source->FaceCount(); ++i)
    if (velio::FaceInRange(source->m_F[i], vertex_count)) ++written;

  std::string& buffer = out.Buffer();
  if (binary) {
    char head[kCountEnd] = {};
    std::memcpy(head, kBinaryHeader, sizeof kBinaryHeader - 1);
    std::memcpy(head + kHeaderSize, &written, 4);
    buffer.append(head, kCountEnd);
  } else {
    buffer += "solid\n";
  }
  // Facets four at a time where the processor has AVX, so that their normals
  // are computed together; one at a time otherwise and for the last few.
  const bool four_lanes = __builtin_cpu_supports("avx");
  ON_3fPoint held[4][3];
  int count = 0;
  const auto flush_one_by_one = [&] {
    for (int h = 0; h < count; ++h) {
      const ON_3fVector normal(TriangleNormal(ON_3dPoint(held[h][0]), ON_3dPoint(held[h][1]), ON_3dPoint(held[h][2])));
      AppendFacet(buffer, normal, held[h], binary != 0);
    }
    count = 0;
  };
  for (int i = 0; i < source->FaceCount(); ++i) {
    const ON_MeshFace& f = source->m_F[i];
    if (!velio::FaceInRange(f, vertex_count)) continue;
    for (int k = 0; k < 3; ++k) held[count][k] = V[f.vi[k]];
    if (++count < 4) continue;
    if (four_lanes) {
      ON_3fVector normal[4];
      TriangleNormals4(held, normal);
      for (int h = 0; h < 4; ++h) AppendFacet(buffer, normal[h], held[h], binary != 0);
      count = 0;
    } else {
      flush_one_by_one();
    }
    out.MaybeFlush();
  }
  flush_one_by_one();
  if (!binary) buffer += "endsolid\n";
  if (!out.Close()) {
    SetError(kStlWriteError);
    return 0;
  }
  return 1;
}

int VelSTL::MeshToSTL(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int binary) {
  if (meshes.Count() == 1) return MeshToSTL(meshes[0], fileName, binary);
  ON_Mesh all;
  for (int i = 0; i < meshes.Count(); ++i) all.Append(meshes[i]);
  return MeshToSTL(all, fileName, binary);
}

// OBJ reading and writing, MTL writing.
#include "VelOBJ.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VelGeo80.h"
#include "VelIOUtils.h"
#include "formats/FormatText.h"
#include "formats/MeshFaces.h"

namespace {

const char kObjReadError[] = "Unable to read OBJ file";
const char kInvalidMesh[] = "Mesh has invalid geometry";
const char kObjWriteError[] = "Unable to write to OBJ file";
const char kMtlWriteError[] = "Unable to write to MTL file";
const char kHeader[] = "## Wavefront OBJ file\n## Created by Velion Geometry Library\n\n";
const char kMtlHeader[] = "## Wavefront MTL file\n## Created by Velion Geometry Library\n\n";

// A line's kind is its first character followed by a blank.
bool IsKind(std::string_view line, char letter) { return line.size() >= 2 && line[0] == letter && line[1] == ' '; }

// "v x y z": missing or unreadable coordinates are 0.
ON_3dPoint ParseVertex(std::string_view line) {
  velio::NextToken(line);
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double& v : xyz) {
    if (!velio::ParseNumber(velio::NextToken(line), v)) break;
    // Beyond single precision is infinity there, as it is for the float
    // conversion (which would otherwise be undefined).
    if (std::fabs(v) > FLT_MAX) v = std::copysign(HUGE_VAL, v);
  }
  return ON_3dPoint(xyz[0], xyz[1], xyz[2]);
}

struct FaceRefs {
  int v[4];
  bool quad;
};

// The leading integers of tokens 2 to 5 of an "f" line; the face is usable when
// the first three, and the fourth when there is one, lie in 1..vertexCount.
// Negative (relative) references are not accepted.
bool ParseFace(std::string_view line, long long vertexCount, FaceRefs& face) {
  velio::NextToken(line);
  long long ref[4] = {0, 0, 0, 0};
  int count = 0;
  while (count < 4) {
    const std::string_view token = velio::NextToken(line);
    if (token.empty() || !velio::ParseLeadingInteger(token, ref[count])) break;
    ++count;
  }
  if (count < 3) return false;
  const auto in_range = [vertexCount](long long r) { return r >= 1 && r <= vertexCount; };
  for (int k = 0; k < count; ++k)
    if (!in_range(ref[k])) return false;
  face.quad = count == 4;
  for (int k = 0; k < 4; ++k) face.v[k] = static_cast<int>(ref[k < count ? k : 2]);
  return true;
}

// Group names: the text after "g ", split at spaces (a tab is part of a name).
void SplitGroupNames(std::string_view line, std::vector<std::string_view>& names) {
  names.clear();
  if (line.size() <= 2) return;
  line.remove_prefix(2);
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    names.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
}

std::size_t CountVertexLines(std::string_view text) {
  std::size_t count = 0;
  velio::LineReader lines(text);
  std::string_view line;
  while (lines.Next(line))
    if (IsKind(line, 'v')) ++count;
  return count;
}

// The file's text, or null when it cannot be opened.
std::unique_ptr<velio::FileText> ReadWholeFile(const char* fileName) {
  velio::FilePtr fp(std::fopen(fileName, "r"));
  if (!fp) return nullptr;
  return std::make_unique<velio::FileText>(fp.get());
}

// The material colour of a mesh: its one vertex colour, else white.
ON_Color MaterialColor(const ON_Mesh& mesh) { return mesh.m_C.Count() == 1 ? mesh.m_C[0] : ON_Color(255, 255, 255, 0); }

// Writes the OBJ text of `meshes` (one group each) to `fileName`.
bool WriteOBJ(const char* fileName, const ON_Mesh* const* meshes, int count, const CString* mtlName) {
  velio::OutputFile out(fileName, false);
  if (!out.IsOpen()) return false;
  std::string& b = out.Buffer();
  b += kHeader;
  if (mtlName) {
    b += "mtllib ";
    b += static_cast<const char*>(*mtlName);
    b += '\n';
  }
  for (int m = 0; m < count; ++m) {
    const ON_Mesh& mesh = *meshes[m];
    for (int i = 0; i < mesh.VertexCount(); ++i) {
      const ON_3fPoint& p = mesh.m_V[i];
      b += "v ";
      velio::AppendFixed(b, p.x);
      b += ' ';
      velio::AppendFixed(b, p.y);
      b += ' ';
      velio::AppendFixed(b, p.z);
      b += '\n';
      out.MaybeFlush();
    }
  }
  long long offset = 1;
  for (int m = 0; m < count; ++m) {
    const ON_Mesh& mesh = *meshes[m];
    b += "g Object";
    velio::AppendInteger(b, m + 1);
    b += '\n';
    if (mtlName) {
      b += "usemtl Material";
      velio::AppendInteger(b, m + 1);
      b += '\n';
    }
    const int vc = mesh.VertexCount();
    for (int i = 0; i < mesh.FaceCount(); ++i) {
      const ON_MeshFace& f = mesh.m_F[i];
      if (!velio::FaceInRange(f, vc)) continue;  // a face naming missing vertices is left out
      b += 'f';
      for (int k = 0; k < (f.IsTriangle() ? 3 : 4); ++k) {
        b += ' ';
        velio::AppendInteger(b, f.vi[k] + offset);
      }
      b += '\n';
      out.MaybeFlush();
    }
    offset += vc;
  }
  return out.Close();
}

}  // namespace

void VelOBJ::GetLineGroupNames(const char* line, CStringArray& names) {
  names.RemoveAll();
  std::string_view text(line ? line : "");
  // The names never hold the line's end.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::vector<std::string_view> split;
  SplitGroupNames(text, split);
  for (std::string_view name : split) names.Add(CString(std::string(name).c_str()));
}

void VelOBJ::AddToGroupNames(const CStringArray& lineNames, CStringArray& allNames) {
  for (int i = 0; i < static_cast<int>(lineNames.GetSize()); ++i)
    if (VelIOUtils::Contains(allNames, lineNames.GetAt(i)) < 0) allNames.Add(lineNames.GetAt(i));
}

int VelOBJ::GetVertexNumbers(const char* line, int vertexCount, int& a, int& b, int& c, int& d) {
  FaceRefs face;
  if (!line || !ParseFace(line, vertexCount, face)) return 0;
  a = face.v[0];
  b = face.v[1];
  c = face.v[2];
  d = face.quad ? face.v[3] : -1;
  return 1;
}

int VelOBJ::OBJToMesh(CString fileName, ON_Mesh& mesh) {
  const std::unique_ptr<velio::FileText> file = ReadWholeFile(fileName);
  if (!file) {
    SetError(kObjReadError);
    return 0;
  }
  const std::string_view text = file->View();
  // First pass: the points, and how many face lines there are, so that the
  // face array is allocated once at its final size.
  ON_Mesh result;
  std::size_t face_lines = 0;
  velio::LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (IsKind(line, 'v')) {
      if (result.m_V.Count() < INT_MAX) result.m_V.Append(ON_3fPoint(ParseVertex(line)));
    } else if (IsKind(line, 'f')) {
      ++face_lines;
    }
  }
  result.m_F.Reserve(face_lines);
  const int vertex_count = result.VertexCount();
  lines = velio::LineReader(text);
  while (lines.Next(line)) {
    FaceRefs f;
    if (!IsKind(line, 'f') || !ParseFace(line, vertex_count, f)) continue;
    result.m_F.Append(ON_MeshFace{{f.v[0] - 1, f.v[1] - 1, f.v[2] - 1, f.v[3] - 1}});
  }
  result.Compact();
  if (!result.IsValid()) {
    SetError(kInvalidMesh);
    return 0;
  }
  // The result has vertices and faces only: they move over.
  mesh.Destroy();
  mesh.m_V = std::move(result.m_V);
  mesh.m_F = std::move(result.m_F);
  return 1;
}

int VelOBJ::OBJToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes) {
  const std::unique_ptr<velio::FileText> file = ReadWholeFile(fileName);
  if (!file) {
    SetError(kObjReadError);
    return 0;
  }
  const std::string_view text = file->View();
  // First pass: points, group names in order of first appearance, and the lines
  // the second pass needs.
  std::vector<ON_3dPoint> points;
  points.reserve(CountVertexLines(text));
  std::vector<std::string_view> kept_lines;
  std::vector<std::string_view> all_names;
  std::unordered_map<std::string_view, int> index_of_name;
  std::vector<std::string_view> names;
  velio::LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (IsKind(line, 'v')) {
      points.push_back(ParseVertex(line));
    } else if (IsKind(line, 'f')) {
      kept_lines.push_back(line);
    } else if (IsKind(line, 'g')) {
      kept_lines.push_back(line);
      SplitGroupNames(line, names);
      for (std::string_view name : names)
        if (index_of_name.emplace(name, static_cast<int>(all_names.size())).second) all_names.push_back(name);
    }
  }

  // One mesh per group, the last for faces outside any group.
  std::vector<ON_Mesh> group_meshes(all_names.size() + 1);
  const int outside = static_cast<int>(all_names.size());
  std::vector<int> current;  // meshes the next faces go to; a name named twice counts once
  const long long vertex_count = static_cast<long long>(points.size());
  for (std::string_view kept : kept_lines) {
    if (kept[0] == 'g') {
      SplitGroupNames(kept, names);
      current.clear();
      for (std::string_view name : names) {
        const int index = index_of_name[name];
        if (std::find(current.begin(), current.end(), index) == current.end()) current.push_back(index);
      }
      continue;
    }
    FaceRefs f;
    if (!ParseFace(kept, vertex_count, f)) continue;
    const ON_3dPoint& a = points[f.v[0] - 1];
    const ON_3dPoint& b = points[f.v[1] - 1];
    const ON_3dPoint& c = points[f.v[2] - 1];
    const auto add = [&](ON_Mesh& m) {
      if (f.quad)
        VelMesh::AddQuad(m, a, b, c, points[f.v[3] - 1]);
      else
        VelMesh::AddTriangle(m, a, b, c);
    };
    if (current.empty())
      add(group_meshes[outside]);
    else
      for (int g : current) add(group_meshes[g]);
  }

  meshes.Destroy();
  for (int g = 0; g < outside; ++g) {
    group_meshes[g].Compact();
    if (group_meshes[g].IsValid()) meshes.Append(group_meshes[g]);
  }
  if (group_meshes[outside].IsValid()) meshes.Append(group_meshes[outside]);
  return 1;
}

int VelOBJ::WriteMTLFile(CString objFileName, const ON_SimpleArray<ON_Color>& colors, CString& mtlName) {
  // The OBJ file's base name with blanks as hyphens, in the OBJ file's folder.
  const std::string obj(static_cast<const char*>(objFileName));
  const std::size_t slash = obj.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : obj.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? obj : obj.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  std::replace(base.begin(), base.end(), ' ', '-');
  const std::string name = base + ".mtl";
  mtlName = name.c_str();

  velio::OutputFile out((folder + name).c_str(), false);
  if (!out.IsOpen()) {
    SetError(kMtlWriteError);
    return 0;
  }
  std::string& b = out.Buffer();
  b += kMtlHeader;
  for (int i = 0; i < colors.Count(); ++i) {
    const ON_Color& c = colors[i];
    b += "\nnewmtl Material";
    velio::AppendInteger(b, i + 1);
    b += '\n';
    velio::AppendTriple(b, "Ka ", c.FractionRed(), c.FractionGreen(), c.FractionBlue());
    velio::AppendTriple(b, "Kd ", c.FractionRed(), c.FractionGreen(), c.FractionBlue());
    velio::AppendTriple(b, "Ks ", c.FractionRed(), c.FractionGreen(), c.FractionBlue());
    velio::AppendTriple(b, "Tf ", c.FractionAlpha(), c.FractionAlpha(), c.FractionAlpha());
    // ON_Color alpha is transparency (0 = opaque); "d" is opacity.
    b += "d ";
    velio::AppendFixed(b, 1.0 - c.FractionAlpha());
    b += "\nNs 0\n";
  }
  if (!out.Close()) {
    SetError(kMtlWriteError);
    return 0;
  }
  return 1;
}

int VelOBJ::MeshToOBJ(const ON_Mesh& mesh, CString fileName, int materials) {
  CString mtlName;
  if (materials) {
    ON_SimpleArray<ON_Color> colors;
    colors.Append(MaterialColor(mesh));
    if (!WriteMTLFile(fileName, colors, mtlName)) return 0;
  }
  const ON_Mesh* list[1] = {&mesh};
  if (!WriteOBJ(fileName, list, 1, materials ? &mtlName : nullptr)) {
    SetError(kObjWriteError);
    return 0;
  }
  return 1;
}

int VelOBJ::MeshToOBJ(ON_ClassArray<ON_Mesh>& meshes, CString fileName, int materials, int combine) {
  if (meshes.Count() == 1) return MeshToOBJ(meshes[0], fileName, materials);
  if (combine) {
    ON_Mesh all;
    VelMesh::Combine(meshes, all);
    return MeshToOBJ(all, fileName, materials);
  }
  CString mtlName;
  if (materials) {
    ON_SimpleArray<ON_Color> colors;
    for (int i = 0; i < meshes.Count(); ++i) colors.Append(MaterialColor(meshes[i]));
    if (!WriteMTLFile(fileName, colors, mtlName)) return 0;
  }
  std::vector<const ON_Mesh*> list;
  for (int i = 0; i < meshes.Count(); ++i) list.push_back(&meshes[i]);
  if (!WriteOBJ(fileName, list.data(), static_cast<int>(list.size()), materials ? &mtlName : nullptr)) {
    SetError(kObjWriteError);
    return 0;
  }
  return 1;
}

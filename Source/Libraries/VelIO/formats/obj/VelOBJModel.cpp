// A whole model's meshes as one OBJ file: an object per mesh with its name,
// shared positions written once, a material per colour.
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "VelModelWriters.h"
#include "VelOBJ.h"
#include "formats/FormatText.h"
#include "formats/MeshFaces.h"

namespace {

const char kModelHeader[] = "## Wavefront OBJ file\n## Created by Velion Geometry Library\n\n";

// An OBJ name is one word: blanks and controls become underscores.
std::string ObjName(const std::string& name) {
  std::string out = name.empty() ? std::string("object") : name;
  for (char& c : out)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
  return out;
}

}  // namespace

bool VelWriteOBJModel(const std::vector<VelNamedMesh>& meshes, const char* fileName, bool materials,
                      std::string* error) {
  // One material per colour, in order of first use.
  std::vector<int> material(meshes.size(), 0);
  ON_SimpleArray<ON_Color> colors;
  for (size_t m = 0; m < meshes.size(); ++m) {
    int k = 0;
    while (k < colors.Count() && colors[k] != meshes[m].color) ++k;
    if (k == colors.Count()) colors.Append(meshes[m].color);
    material[m] = k + 1;
  }
  CString mtlName;
  if (materials && !VelOBJ::WriteMTLFile(fileName, colors, mtlName)) {
    *error = static_cast<const char*>(VelOBJ::GetError());
    return false;
  }

  velio::OutputFile out(fileName, false);
  if (!out.IsOpen()) {
    *error = std::string("cannot create ") + fileName + ": " + std::strerror(errno);
    return false;
  }
  std::string& b = out.Buffer();
  b += kModelHeader;
  if (materials) {
    b += "mtllib ";
    b += static_cast<const char*>(mtlName);
    b += '\n';
  }
  // Within a mesh each place is written once; meshes do not share places, so
  // that each object stays one of its own.
  long long positions = 0, normals = 0;
  for (size_t m = 0; m < meshes.size(); ++m) {
    const ON_Mesh& mesh = *meshes[m].mesh;
    const int vc = mesh.VertexCount();
    const bool withNormals = mesh.m_N.Count() == vc;
    std::unordered_map<velio::PlaceKey, long long, velio::PlaceHash> index;
    index.reserve(static_cast<size_t>(vc));
    std::vector<long long> position(vc);
    for (int i = 0; i < vc; ++i) {
      const ON_3fPoint& p = mesh.m_V[i];
      const auto [it, isNew] = index.emplace(velio::PlaceKey(p), positions + 1);
      if (isNew) {
        ++positions;
        velio::AppendTriple(b, "v ", p.x, p.y, p.z);
        out.MaybeFlush();
      }
      position[i] = it->second;
    }
    if (withNormals)
      for (int i = 0; i < vc; ++i) {
        velio::AppendTriple(b, "vn ", mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z);
        out.MaybeFlush();
      }
    const std::string name = ObjName(meshes[m].name);
    b += "o " + name + "\ng " + name + '\n';
    if (materials) {
      b += "usemtl Material";
      velio::AppendInteger(b, material[m]);
      b += '\n';
    }
    for (int i = 0; i < mesh.FaceCount(); ++i) {
      const ON_MeshFace& f = mesh.m_F[i];
      if (!velio::FaceInRange(f, vc)) continue;
      b += 'f';
      for (int k = 0; k < (f.IsTriangle() ? 3 : 4); ++k) {
        b += ' ';
        velio::AppendInteger(b, position[f.vi[k]]);
        if (withNormals) {
          b += "//";
          velio::AppendInteger(b, normals + f.vi[k] + 1);
        }
      }
      b += '\n';
      out.MaybeFlush();
    }
    if (withNormals) normals += vc;
  }
  if (!out.Close()) {
    *error = std::string("cannot write ") + fileName;
    return false;
  }
  return true;
}

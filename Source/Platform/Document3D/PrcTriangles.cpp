// The triangles of a PRC file, for framing and drawing the model.
#include "Document3D.h"

#include "PRCFileReader.h"
#include "PRCTypes.h"

namespace doc3d {
namespace {

// Appends the triangles that one face record of a tessellation lists. Indices in
// the file are offsets into the flat coordinate array; they become point indices.
bool AppendFace(const prc::Tess3D& tess, const prc::TessFace& face, uint32_t point_base, TriangleSet& out,
                std::string& error) {
  uint32_t per_triangle = 0, point_slot[3] = {0, 0, 0};
  if (face.usedEntities & prc::kFaceTriangleOneNormal) {
    per_triangle = 4;  // normal, then three points
    point_slot[0] = 1, point_slot[1] = 2, point_slot[2] = 3;
  } else if (face.usedEntities & prc::kFaceTriangle) {
    per_triangle = 6;  // (normal, point) for each corner
    point_slot[0] = 1, point_slot[1] = 3, point_slot[2] = 5;
  } else {
    return true;  // strips and fans carry no shading-relevant triangles here
  }
  const uint32_t count = face.sizesTriangulated.empty() ? 0 : face.sizesTriangulated[0];
  const size_t start = face.startTriangulated;
  if (start + static_cast<size_t>(count) * per_triangle > tess.triangulatedIndices.size()) {
    error = "a face lists more triangle indices than the tessellation holds";
    return false;
  }
  const size_t point_count = tess.coordinates.size() / 3;
  for (uint32_t t = 0; t < count; ++t) {
    std::array<uint32_t, 3> tri{};
    for (int k = 0; k < 3; ++k) {
      uint32_t offset = tess.triangulatedIndices[start + static_cast<size_t>(t) * per_triangle + point_slot[k]];
      if (offset % 3 != 0 || offset / 3 >= point_count) {
        error = "a triangle index lies outside the coordinates";
        return false;
      }
      tri[k] = point_base + offset / 3;
    }
    out.triangles.push_back(tri);
  }
  // Colours, once any face has them: earlier triangles get the default colour.
  const size_t width = face.isRgba ? 4 : 3;
  const bool coloured = face.hasVertexColours && face.rgbaVertices.size() >= static_cast<size_t>(count) * 3 * width;
  if (!coloured && out.corner_colours.empty()) return true;
  const std::array<Rgb, 3> plain{kDefaultShadeColour, kDefaultShadeColour, kDefaultShadeColour};
  out.corner_colours.resize(out.triangles.size() - count, plain);
  for (uint32_t t = 0; t < count; ++t) {
    std::array<Rgb, 3> corners = plain;
    if (coloured)
      for (size_t k = 0; k < 3; ++k) {
        const uint8_t* c = face.rgbaVertices.data() + (static_cast<size_t>(t) * 3 + k) * width;
        corners[k] = Rgb{c[0], c[1], c[2]};
      }
    out.corner_colours.push_back(corners);
  }
  return true;
}

}  // namespace

bool TrianglesFromPrc(const std::string& prc_bytes, TriangleSet& out, std::string& error) {
  prc::PrcFile file;
  if (!prc::ReadPrc(reinterpret_cast<const uint8_t*>(prc_bytes.data()), prc_bytes.size(), file, error)) return false;
  out = TriangleSet();
  size_t points = 0, triangles = 0;  // room for all, made once
  for (const prc::FileStructure& structure : file.fileStructures)
    for (const prc::Tess3D& tess : structure.tessellations) {
      points += tess.coordinates.size() / 3;
      triangles += tess.triangulatedIndices.size() / 4;  // a triangle takes four indices or more
    }
  out.points.reserve(points);
  out.triangles.reserve(triangles);
  for (prc::FileStructure& structure : file.fileStructures) {
    for (prc::Tess3D& tess : structure.tessellations) {
      const uint32_t base = static_cast<uint32_t>(out.points.size());
      for (size_t i = 0; i + 2 < tess.coordinates.size(); i += 3)
        out.points.push_back({tess.coordinates[i], tess.coordinates[i + 1], tess.coordinates[i + 2]});
      for (const prc::TessFace& face : tess.faces)
        if (!AppendFace(tess, face, base, out, error)) return false;
      tess = prc::Tess3D();  // taken over: its memory goes before the next one's triangles are added
    }
  }
  return true;
}

}  // namespace doc3d

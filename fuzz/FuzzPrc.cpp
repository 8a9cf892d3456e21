/*
 * Feeds the input to the PRC reader twice: directly, then compressed into the tessellation section
 * of a small template file. The template is built once through the 3D library and kept for the
 * life of the process. Each reading also goes through triangle extraction and, for small sets, the
 * poster renderer, and a broken colour count traps.
 */
#include "FuzzPrc.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "A3DLibAPI.h"
#include "Document3D.h"
#include "PRCFileReader.h"
#include "PRCZlib.h"

namespace {

// Zeroes the record and fills in its size, so callers set only the fields they need.
template <class R>
R Record() {
  R r{};
  r.size = static_cast<uint16_t>(sizeof r);
  return r;
}

// Little-endian read without a bounds check: the caller must ensure that at + 4 does not pass the
// end.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A PRC file of two coloured triangles as the stand-in writes it (one file structure).
std::vector<uint8_t> MakeTemplate() {
  std::vector<uint8_t> bytes;
  if (A3DDllInitialize(2, 0) != kA3DSuccess) return bytes;
  const double coordinates[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const double normals[6] = {0, 0, 1, 0, 0, 1};
  // Each triangle is a normal index followed by three point indices, all counted in doubles rather
  // than points. The second one, 3, 9, 12, 15, takes the normal starting at normals[3] and the
  // corners (1,0,0), (1,1,0) and (0,1,0).
  const uint32_t indices[8] = {0, 0, 3, 6, 3, 9, 12, 15};
  // Three bytes for each of the six corners, 18 in all: a red triangle, then one with two blue
  // corners and a green one.
  const uint8_t colours[18] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 200, 0};
  uint32_t count = 2;
  A3DTessFaceRecord face = Record<A3DTessFaceRecord>();
  face.usedEntities = 32;
  face.triangleCountSize = 1;
  face.triangleCounts = &count;
  face.m_pucRGBAVertices = colours;
  face.m_uiRGBAVerticesSize = 18;
  A3DTess3DRecord tess = Record<A3DTess3DRecord>();
  tess.normalCount = 6;
  tess.normals = normals;
  tess.triangleIndexCount = 8;
  tess.triangleIndices = indices;
  tess.faceCount = 1;
  tess.faces = &face;
  // Built from the inside out, since each record refers to the entity created before it:
  // tessellation, model, part, occurrence, file.
  A3DEntity *tessellation = nullptr, *model = nullptr, *part = nullptr, *occurrence = nullptr, *file = nullptr;
  A3DTess3DCreate(&tess, &tessellation);
  A3DTessBaseRecord base = Record<A3DTessBaseRecord>();
  base.coordinateCount = 18;
  base.coordinates = coordinates;
  A3DTessBaseSet(tessellation, &base);
  A3DPolyBrepModelRecord poly = Record<A3DPolyBrepModelRecord>();
  A3DRiPolyBrepModelCreate(&poly, &model);
  A3DRepresentationItemRecord item = Record<A3DRepresentationItemRecord>();
  item.tessellation = tessellation;
  A3DRiRepresentationItemSet(model, &item);
  A3DPartDefinitionRecord partData = Record<A3DPartDefinitionRecord>();
  partData.representationItemCount = 1;
  partData.representationItems = &model;
  A3DAsmPartDefinitionCreate(&partData, &part);
  A3DProductOccurrenceRecord occ = Record<A3DProductOccurrenceRecord>();
  occ.partDefinition = part;
  A3DAsmProductOccurrenceCreate(&occ, &occurrence);
  A3DModelFileRecord fileData = Record<A3DModelFileRecord>();
  fileData.unit = 1.0;
  fileData.occurrenceCount = 1;
  fileData.occurrences = &occurrence;
  A3DAsmModelFileCreate(&fileData, &file);
  char path[] = "/tmp/vel-fuzz-prc-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    A3DPrcExportRecord params = Record<A3DPrcExportRecord>();
    // If the export fails, bytes stays empty and WithTessellation later turns the template down.
    if (A3DAsmModelFileWriteToFile(file, &params, path) == kA3DSuccess)
      if (std::FILE* in = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(in)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(in);
      }
    std::remove(path);
  }
  A3DAsmModelFileDelete(file);
  A3DDllTerminate();
  return bytes;
}

// Where the stand-in's file header keeps the offsets it patches.
constexpr size_t kOffsetsAt = 3 + 8 + 32 + 4 + 16 + 4 + 4;  // six section offsets
// The offsets start at byte 71 and six of them take 24 bytes, so this field is at 95 and the file
// size at 99.
constexpr size_t kModelFileAt = kOffsetsAt + 24;
constexpr size_t kFileSizeAt = kModelFileAt + 4;

// The template with its tessellation section replaced by `plain`, compressed.
bool WithTessellation(const std::vector<uint8_t>& templ, const std::vector<uint8_t>& plain, std::vector<uint8_t>& out) {
  if (templ.size() < kFileSizeAt + 4) return false;
  // Entry 3 is where the tessellation starts and entry 4 where the next section starts, so the
  // bytes between them are what gets replaced.
  const uint32_t tessAt = U32At(templ, kOffsetsAt + 3 * 4), geometryAt = U32At(templ, kOffsetsAt + 4 * 4);
  prc::Bytes section;
  if (!prc::Deflate(plain.data(), plain.size(), section, 1)) return false;
  out.assign(templ.begin(), templ.begin() + tessAt);
  out.insert(out.end(), section.begin(), section.end());
  out.insert(out.end(), templ.begin() + geometryAt, templ.end());
  // Signed, because the new section may be shorter: 300 bytes replaced by 260 gives -40. Only
  // positions after the replaced section move; entries 0 to 3 keep their values.
  const int64_t delta = static_cast<int64_t>(section.size()) - (geometryAt - tessAt);
  for (size_t at : {kOffsetsAt + 4 * 4, kOffsetsAt + 5 * 4, kModelFileAt, kFileSizeAt})
    PutU32At(out, at, static_cast<uint32_t>(U32At(out, at) + delta));
  return true;
}

// The reader's result through the document: triangles, colours and a small poster.
bool ReadAndShow(const std::vector<uint8_t>& bytes) {
  prc::PrcFile file;
  std::string error;
  const bool read = prc::ReadPrc(bytes.data(), bytes.size(), file, error);
  doc3d::TriangleSet set;
  // Parses the raw bytes again rather than using file, and runs even when ReadPrc has refused
  // them.
  if (doc3d::TrianglesFromPrc(std::string(bytes.begin(), bytes.end()), set, error)) {
    if (!set.corner_colours.empty() && set.corner_colours.size() != set.triangles.size()) __builtin_trap();
    // The size limit keeps large inputs from spending their time in rendering.
    if (set.triangles.size() <= 20000) doc3d::RenderPoster(set, doc3d::DefaultView(doc3d::BoundsOf(set)), 32, 24);
  }
  return read;
}

}  // namespace

bool VelFuzzPrc(const std::uint8_t* data, std::size_t size) {
  static const std::vector<uint8_t> templ = MakeTemplate();
  const std::vector<uint8_t> input(data, data + size);
  ReadAndShow(input);
  std::vector<uint8_t> wrapped;
  // Only this second reading decides the result; the outcome of the direct one is dropped.
  return WithTessellation(templ, input, wrapped) && ReadAndShow(wrapped);
}

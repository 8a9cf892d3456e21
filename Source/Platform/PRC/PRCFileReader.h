#pragma once
// Independent reader of PRC files: the container, the product tree, the 3D tessellations
// and the model file, enough to check what a writer produced. Globals and geometry
// sections are located but not decoded.

#include "PRCTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prc {

struct TessFace {
  std::vector<uint32_t> lineAttributes;
  uint32_t startWire = 0;
  std::vector<uint32_t> sizesWire;
  uint32_t usedEntities = 0;
  uint32_t startTriangulated = 0;
  std::vector<uint32_t> sizesTriangulated;
  uint32_t textureCoordIndexCount = 0;
  bool hasVertexColours = false;
  bool isRgba = false;                // 4 bytes a colour (with alpha), else 3
  std::vector<uint8_t> rgbaVertices;  // one colour per triangle corner, in triangle order
  uint32_t behaviour = 0;
};

struct Tess3D {
  bool isCalculated = false;
  std::vector<double> coordinates;
  bool hasFaces = false;
  bool hasLoops = false;
  bool mustRecalculateNormals = false;
  std::vector<double> normals;
  std::vector<uint32_t> wireIndices;
  std::vector<uint32_t> triangulatedIndices;
  std::vector<TessFace> faces;
  std::vector<double> textureCoordinates;
};

struct RepresentationItem {
  uint32_t type = 0;
  std::string name;
  uint32_t coordinateSystem = 0;  // index + 1, 0 = none
  uint32_t tessellation = 0;      // index + 1 into the file structure's tessellations
  bool closed = false;
};

struct PartDefinition {
  std::string name;
  double boundingBox[6] = {0, 0, 0, 0, 0, 0};  // min xyz, max xyz
  std::vector<RepresentationItem> items;       // in file order, sets flattened
};

struct ProductOccurrence {
  std::string name;
  uint32_t part = 0;       // index + 1
  uint32_t prototype = 0;  // index + 1
  std::vector<uint32_t> children;
  bool unitFromCad = false;
  double unit = 0.0;
  bool hasLocation = false;
};

struct FileStructure {
  Uuid uuid;
  std::vector<PartDefinition> parts;
  std::vector<ProductOccurrence> occurrences;
  uint32_t rootOccurrence = 0;  // index + 1
  std::vector<Tess3D> tessellations;
};

struct ModelFileRoot {
  Uuid fileStructure;
  uint32_t occurrence = 0;  // index + 1
};

struct PrcFile {
  uint32_t minimalVersionForRead = 0;
  uint32_t authoringVersion = 0;
  std::vector<FileStructure> fileStructures;
  std::string modelFileName;
  bool unitFromCad = false;
  double unit = 0.0;
  std::vector<ModelFileRoot> roots;
};

// Decodes a PRC file held in memory. On failure returns false with a text in `error`.
bool ReadPrc(const uint8_t* data, size_t size, PrcFile& out, std::string& error);
bool ReadPrcFile(const std::string& path, PrcFile& out, std::string& error);

}  // namespace prc

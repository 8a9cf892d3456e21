/*
 * Decodes a PRC file from memory into a PrcFile, or fails as a whole with an error text.
 * ReadPrcFile loads the bytes for ReadPrc, which runs Decode and turns its format errors into a
 * return value. Decode reads the uncompressed header through ByteCursor, derives the extent of
 * each section from the sorted offsets, inflates it and hands the tree, tessellation and model
 * file bits to a fresh SectionDecoder. The decoder's methods share one bit position and must
 * consume fields in exact stream order, so even values nobody keeps have to be read.
 */
#include "PRCFileReader.h"

#include "PRCBitReader.h"
#include "PRCZlib.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace prc {

namespace {

constexpr size_t kMaxSectionBytes = size_t(1) << 30;  // 1 GiB of decoded section data
// Depth counts from 0 for a part's own items, so a set member at depth 32 is still read and one at
// 33 is refused before recursion can exhaust the stack.
constexpr int kMaxSetDepth = 32;

// Little-endian 32-bit words of the uncompressed container, bounds-checked.
class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size, size_t pos) : m_data(data), m_size(size), m_pos(pos) {}
  uint32_t U32() {
    // Testing m_pos > m_size first keeps the unsigned subtraction from wrapping. The bytes 01 02
    // 00 00 give 1 + 2 * 256 = 513.
    if (m_pos > m_size || m_size - m_pos < 4) throw PrcFormatError("PRC header is truncated");
    const uint8_t* p = m_data + m_pos;
    m_pos += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  void Magic() {
    if (m_pos > m_size || m_size - m_pos < 3 || m_data[m_pos] != 'P' || m_data[m_pos + 1] != 'R' ||
        m_data[m_pos + 2] != 'C')
      throw PrcFormatError("not a PRC file (no \"PRC\" signature)");
    m_pos += 3;
  }
  Uuid ReadUuid() {
    Uuid u;
    for (uint32_t& id : u.id) id = U32();
    return u;
  }
  void SkipUncompressedFiles() {
    const uint32_t count = U32();
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t size = U32();
      // U32 has just succeeded, so m_pos is at most m_size and the difference cannot wrap.
      // Comparing sizes instead of adding them also avoids overflow.
      if (size > m_size - m_pos) throw PrcFormatError("embedded file runs past the end of the PRC file");
      m_pos += size;
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos;
};

// Decoding state of one section: the "current name" and "current graphics" the format
// refers back to, reset at the start of every section.
class SectionDecoder {
 public:
  explicit SectionDecoder(BitReader& r) : m_r(r) {}

  void ExpectType(uint32_t expected, const char* what) {
    const uint32_t type = m_r.ReadUnsigned();
    if (type != expected)
      throw PrcFormatError(std::string("expected ") + what + " (type " + std::to_string(expected) + "), found type " +
                           std::to_string(type));
  }

  void SkipUserData() { m_r.SkipBits(m_r.ReadUnsigned()); }

  void SkipAttributeEntry() {
    if (m_r.ReadBoolean())
      m_r.ReadUnsigned();
    else
      m_r.ReadString();
  }

  void SkipAttributes() {
    const uint32_t count = m_r.ReadUnsigned();
    m_r.RequireElements(count, 4, "attributes");
    for (uint32_t i = 0; i < count; ++i) {
      ExpectType(kTypeAttribute, "attribute");
      SkipAttributeEntry();
      const uint32_t keys = m_r.ReadUnsigned();
      m_r.RequireElements(keys, 3, "attribute keys");
      for (uint32_t k = 0; k < keys; ++k) {
        SkipAttributeEntry();
        switch (m_r.ReadUnsigned()) {
          case kAttrInt: m_r.ReadInteger(); break;
          case kAttrReal: m_r.ReadDouble(); break;
          case kAttrTime: m_r.ReadUnsigned(); break;
          case kAttrString: m_r.ReadString(); break;
          default: break;
        }
      }
    }
  }

  // A true flag means the name repeats the last one read in this section and no string follows.
  // Before the first name, that is the empty string.
  std::string ReadName() {
    if (!m_r.ReadBoolean()) m_currentName = m_r.ReadString();
    return m_currentName;
  }

  // Call this even when the name is not wanted, since ReadName updates the name that later
  // entities refer to. The three identifiers are present just for the types CarriesIdentifiers
  // lists, so a wrong type argument would shift every later read.
  std::string ReadBase(uint32_t type) {
    SkipAttributes();
    std::string name = ReadName();
    if (CarriesIdentifiers(type)) {
      m_r.ReadUnsigned();  // CAD identifier
      m_r.ReadUnsigned();  // CAD persistent identifier
      m_r.ReadUnsigned();  // PRC unique identifier
    }
    return name;
  }

  void ReadGraphics() {
    if (m_r.ReadBoolean()) return;  // same as the current graphics
    m_r.ReadUnsigned();             // layer + 1
    m_r.ReadUnsigned();             // style + 1
    m_r.ReadByte();
    m_r.ReadByte();
  }

  // A non-zero count would be followed by entities this decoder cannot step over, and the position
  // of everything after them would be lost, so it throws instead.
  void ExpectNoMarkups(const char* owner) {
    for (int i = 0; i < 4; ++i)  // linked items, leaders, markups, annotation entities
      if (m_r.ReadUnsigned() != 0) throw PrcFormatError(std::string("markups in ") + owner + " are not supported");
    if (m_r.ReadUnsigned() != 0) throw PrcFormatError(std::string("views in ") + owner + " are not supported");
  }

  std::vector<double> ReadDoubles(const char* what) {
    const uint32_t count = m_r.ReadUnsigned();
    m_r.RequireElements(count, 2, what);
    std::vector<double> values(count);
    for (double& v : values) v = m_r.ReadDouble();
    return values;
  }

  std::vector<uint32_t> ReadUnsigneds(const char* what) {
    const uint32_t count = m_r.ReadUnsigned();
    m_r.RequireElements(count, 1, what);
    std::vector<uint32_t> values(count);
    for (uint32_t& v : values) v = m_r.ReadUnsigned();
    return values;
  }

  // Appends one item, and for a set its members right behind it, depth first: a set S holding A
  // and B yields S, A, B. Nothing in the result marks where the members end. The type is read
  // without ExpectType because it selects the fields that follow the shared ones.
  void ReadRepresentationItem(std::vector<RepresentationItem>& items, int depth) {
    if (depth > kMaxSetDepth) throw PrcFormatError("representation item sets nested too deeply");
    RepresentationItem item;
    item.type = m_r.ReadUnsigned();
    item.name = ReadBase(item.type);
    ReadGraphics();
    item.coordinateSystem = m_r.ReadUnsigned();
    item.tessellation = m_r.ReadUnsigned();
    switch (item.type) {
      case kTypeRiPolyBrepModel: item.closed = m_r.ReadBoolean(); break;
      case kTypeRiBrepModel:
        if (m_r.ReadBit()) {
          m_r.ReadUnsigned();  // context + 1
          m_r.ReadUnsigned();  // body + 1
        }
        item.closed = m_r.ReadBoolean();
        break;
      case kTypeRiPolyWire: break;
      case kTypeRiPointSet: {
        const uint32_t points = m_r.ReadUnsigned();
        m_r.RequireElements(points, 6, "points");
        // 64-bit arithmetic, because three times a large 32-bit count could wrap and end the loop
        // early.
        for (uint64_t i = 0; i < uint64_t(points) * 3; ++i) m_r.ReadDouble();
        break;
      }
      case kTypeRiSet: {
        // Pushed before the members to keep file order. The set's own user data follows its last
        // member, so this case finishes by itself and must not reach the shared ending below.
        items.push_back(item);
        const uint32_t count = m_r.ReadUnsigned();
        m_r.RequireElements(count, 8, "set members");
        for (uint32_t i = 0; i < count; ++i) ReadRepresentationItem(items, depth + 1);
        SkipUserData();
        return;
      }
      default: throw PrcFormatError("representation item type " + std::to_string(item.type) + " is not supported");
    }
    SkipUserData();
    items.push_back(std::move(item));
  }

  PartDefinition ReadPartDefinition() {
    PartDefinition part;
    ExpectType(kTypePartDefinition, "part definition");
    part.name = ReadBase(kTypePartDefinition);
    ReadGraphics();
    for (double& v : part.boundingBox) v = m_r.ReadDouble();
    const uint32_t count = m_r.ReadUnsigned();
    m_r.RequireElements(count, 8, "representation items");
    for (uint32_t i = 0; i < count; ++i) ReadRepresentationItem(part.items, 0);
    ExpectNoMarkups("a part definition");
    SkipUserData();
    return part;
  }

  // An index of 0 refers to nothing and has no flag behind it. Otherwise a true flag means the
  // target is in this file structure, and a false one is followed by four UUID words, which are
  // dropped.
  void SkipExternalUuid(uint32_t indexPlusOne) {
    if (indexPlusOne != 0 && !m_r.ReadBoolean())  // not in this file structure
      for (int i = 0; i < 4; ++i) m_r.ReadUnsigned();
  }

  ProductOccurrence ReadOccurrence() {
    ProductOccurrence occ;
    ExpectType(kTypeProductOccurrence, "product occurrence");
    occ.name = ReadBase(kTypeProductOccurrence);
    ReadGraphics();
    occ.part = m_r.ReadUnsigned();
    occ.prototype = m_r.ReadUnsigned();
    SkipExternalUuid(occ.prototype);
    SkipExternalUuid(m_r.ReadUnsigned());  // external data + 1
    occ.children = ReadUnsigneds("child occurrences");
    m_r.ReadByte();  // behaviour
    occ.unitFromCad = m_r.ReadBoolean();
    occ.unit = m_r.ReadDouble();
    m_r.ReadByte();     // information flags
    m_r.ReadInteger();  // load status
    occ.hasLocation = m_r.ReadBit();
    // The fields of a location are not decoded, so nothing after one could be found; hasLocation
    // is therefore false in every occurrence returned.
    if (occ.hasLocation) throw PrcFormatError("product occurrence locations are not supported");
    if (m_r.ReadUnsigned() != 0) throw PrcFormatError("product occurrence references are not supported");
    ExpectNoMarkups("a product occurrence");
    if (m_r.ReadBit()) throw PrcFormatError("entity filters are not supported");
    if (m_r.ReadUnsigned() != 0) throw PrcFormatError("display filters are not supported");
    if (m_r.ReadUnsigned() != 0) throw PrcFormatError("scene display parameters are not supported");
    SkipUserData();
    return occ;
  }

  // Part definitions come before occurrences, and the internal data with the root occurrence
  // closes the section. Indices are stored as read, one-based where the field says so, and are not
  // compared with the sizes of the lists they point into.
  void ReadTree(FileStructure& fs) {
    ExpectType(kTypeTree, "tree section");
    ReadBase(kTypeTree);
    const uint32_t parts = m_r.ReadUnsigned();
    m_r.RequireElements(parts, 16, "part definitions");
    for (uint32_t i = 0; i < parts; ++i) fs.parts.push_back(ReadPartDefinition());
    const uint32_t occurrences = m_r.ReadUnsigned();
    m_r.RequireElements(occurrences, 16, "product occurrences");
    for (uint32_t i = 0; i < occurrences; ++i) fs.occurrences.push_back(ReadOccurrence());
    ExpectType(kTypeFileStructure, "file structure internal data");
    ReadBase(kTypeFileStructure);
    m_r.ReadUnsigned();  // next available unique identifier
    fs.rootOccurrence = m_r.ReadUnsigned();
    SkipUserData();
  }

  // Colours of the corners of the face's triangles. Only triangle lists have a known
  // number of corners here; the triangles must lie in the index array already read,
  // which bounds what a count in the file can make this allocate.
  void ReadCornerColours(const Tess3D& t, TessFace& face) {
    // Indices per triangle: one normal and three points make 4, while a normal and a point for
    // each of three corners make 6.
    uint64_t perTriangle = 0;
    if (face.usedEntities == kFaceTriangleOneNormal)
      perTriangle = 4;
    else if (face.usedEntities == kFaceTriangle)
      perTriangle = 6;
    else
      throw PrcFormatError("vertex colours of face kind " + std::to_string(face.usedEntities) + " are not supported");
    uint64_t triangles = 0;
    for (uint32_t c : face.sizesTriangulated)
      if ((triangles += c) > t.triangulatedIndices.size())
        break;  // too many already; the sum stays far from overflowing
    // The first test bounds triangles, so the multiplication in the second cannot overflow. With
    // one normal per triangle, start 10 and 2 triangles need 10 + 4 * 2 = 18 indices.
    if (triangles > t.triangulatedIndices.size() ||
        face.startTriangulated + perTriangle * triangles > t.triangulatedIndices.size())
      throw PrcFormatError("a face with vertex colours lists more triangles than the tessellation holds");
    face.isRgba = m_r.ReadBoolean();
    if (m_r.ReadBoolean()) throw PrcFormatError("optimised vertex colours are not supported");
    const size_t width = face.isRgba ? 4 : 3;
    // Two RGB triangles give 6 corners and 18 bytes however many corners repeat in the stream,
    // because repeats are expanded.
    const uint64_t corners = 3 * triangles;
    m_r.RequireElements(corners, 1, "vertex colours");
    face.rgbaVertices.reserve(static_cast<size_t>(corners) * width);
    for (uint64_t i = 0; i < corners; ++i) {
      // The first corner has no repeat flag, as nothing precedes it; the short circuit keeps one
      // from being read.
      if (i > 0 && m_r.ReadBoolean()) {  // same as the corner before
        const size_t at = face.rgbaVertices.size() - width;
        for (size_t k = 0; k < width; ++k) face.rgbaVertices.push_back(face.rgbaVertices[at + k]);
        continue;
      }
      for (size_t k = 0; k < width; ++k) face.rgbaVertices.push_back(m_r.ReadByte());
    }
  }

  TessFace ReadFace(const Tess3D& t) {
    TessFace face;
    ExpectType(kTypeTessFace, "tessellated face");
    face.lineAttributes = ReadUnsigneds("line attributes");
    face.startWire = m_r.ReadUnsigned();
    face.sizesWire = ReadUnsigneds("wire sizes");
    face.usedEntities = m_r.ReadUnsigned();
    face.startTriangulated = m_r.ReadUnsigned();
    face.sizesTriangulated = ReadUnsigneds("triangulated sizes");
    face.textureCoordIndexCount = m_r.ReadUnsigned();
    face.hasVertexColours = m_r.ReadBoolean();
    if (face.hasVertexColours) ReadCornerColours(t, face);
    // This field is in the stream just when the face has line attributes; otherwise it stays 0.
    if (!face.lineAttributes.empty()) face.behaviour = m_r.ReadUnsigned();
    return face;
  }

  Tess3D ReadTess3D() {
    Tess3D t;
    t.isCalculated = m_r.ReadBoolean();
    t.coordinates = ReadDoubles("coordinates");
    t.hasFaces = m_r.ReadBoolean();
    t.hasLoops = m_r.ReadBoolean();
    t.mustRecalculateNormals = m_r.ReadBoolean();
    if (t.mustRecalculateNormals) {
      m_r.ReadByte();    // recalculation flags
      m_r.ReadDouble();  // crease angle
    }
    t.normals = ReadDoubles("normals");
    t.wireIndices = ReadUnsigneds("wire indices");
    t.triangulatedIndices = ReadUnsigneds("triangulated indices");
    const uint32_t faces = m_r.ReadUnsigned();
    m_r.RequireElements(faces, 16, "faces");
    // ReadFace checks corner colours against t.triangulatedIndices, so that array must be complete
    // before the first face.
    for (uint32_t i = 0; i < faces; ++i) t.faces.push_back(ReadFace(t));
    t.textureCoordinates = ReadDoubles("texture coordinates");
    return t;
  }

  void ReadTessellations(FileStructure& fs) {
    ExpectType(kTypeTessellation, "tessellation section");
    ReadBase(kTypeTessellation);
    const uint32_t count = m_r.ReadUnsigned();
    m_r.RequireElements(count, 8, "tessellations");
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t type = m_r.ReadUnsigned();
      if (type != kTypeTess3D) throw PrcFormatError("tessellation type " + std::to_string(type) + " is not supported");
      fs.tessellations.push_back(ReadTess3D());
    }
    SkipUserData();
  }

  // Unlike the tree and tessellation sections, this one opens with a schema count in front of the
  // type code.
  void ReadModelFile(PrcFile& file) {
    if (m_r.ReadUnsigned() != 0) throw PrcFormatError("schema definitions are not supported");
    ExpectType(kTypeModelFile, "model file");
    file.modelFileName = ReadBase(kTypeModelFile);
    file.unitFromCad = m_r.ReadBoolean();
    file.unit = m_r.ReadDouble();
    const uint32_t roots = m_r.ReadUnsigned();
    m_r.RequireElements(roots, 5, "root occurrences");
    for (uint32_t i = 0; i < roots; ++i) {
      ModelFileRoot root;
      for (uint32_t& id : root.fileStructure.id) id = m_r.ReadUnsigned();
      root.occurrence = m_r.ReadUnsigned();
      m_r.ReadBoolean();  // active
      file.roots.push_back(root);
    }
    m_r.ReadUnsigned();
    SkipUserData();
  }

 private:
  BitReader& m_r;
  std::string m_currentName;
};

struct SectionSpan {
  size_t begin = 0;
  size_t end = 0;
};

std::vector<uint8_t> InflateSection(const uint8_t* data, const SectionSpan& span, const char* what) {
  std::vector<uint8_t> out;
  std::string error;
  const size_t compressed = span.end - span.begin;
  // Two limits on the output, one proportional to the input and one absolute. 100 compressed bytes
  // may become at most 100 * 1032 + 4096 = 107296 bytes; from roughly 1 MB of input the 1 GiB
  // limit takes over.
  const size_t cap = std::min(kMaxSectionBytes, compressed * 1032 + 4096);
  if (!Inflate(data + span.begin, compressed, cap, out, error)) throw PrcFormatError(std::string(what) + ": " + error);
  return out;
}

void Decode(const uint8_t* data, size_t size, PrcFile& file) {
  ByteCursor head(data, size, 0);
  head.Magic();
  file.minimalVersionForRead = head.U32();
  file.authoringVersion = head.U32();
  head.ReadUuid();  // file UUID
  head.ReadUuid();  // application UUID
  const uint32_t structures = head.U32();
  // Checked before infos is allocated, which ties the count to the file size: 4000 bytes allow at
  // most 100 structures.
  if (structures == 0 || structures > size / 40) throw PrcFormatError("invalid number of file structures");

  struct StructureInfo {
    Uuid uuid;
    std::vector<uint32_t> offsets;
  };
  std::vector<StructureInfo> infos(structures);
  for (StructureInfo& info : infos) {
    info.uuid = head.ReadUuid();
    head.U32();  // reserved
    const uint32_t offsets = head.U32();
    // Offset 0 is the structure's uncompressed header and 1 to 5 are its compressed sections; the
    // code below indexes all six without further checks.
    if (offsets != 6) throw PrcFormatError("a file structure must list 6 offsets");
    for (uint32_t i = 0; i < offsets; ++i) info.offsets.push_back(head.U32());
  }
  const uint32_t modelFileOffset = head.U32();
  const uint32_t fileSize = head.U32();
  if (fileSize > size) throw PrcFormatError("PRC file is shorter than its header says");
  head.SkipUncompressedFiles();

  // Every section ends where the next one (or the model file, or the file) begins.
  std::vector<size_t> bounds{modelFileOffset, fileSize};
  for (const StructureInfo& info : infos) bounds.insert(bounds.end(), info.offsets.begin(), info.offsets.end());
  std::sort(bounds.begin(), bounds.end());
  auto spanFrom = [&](size_t begin, const char* what) {
    if (begin >= fileSize) throw PrcFormatError(std::string(what) + " lies outside the file");
    // Searching for an offset strictly greater than begin keeps duplicates from giving empty
    // spans: with bounds 100, 100, 250, a section at 100 ends at 250. fileSize is itself a bound,
    // so no span passes it even when some other offset is larger.
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), begin);
    return SectionSpan{begin, next == bounds.end() ? size_t(fileSize) : *next};
  };

  static const char* const kSectionNames[] = {"globals", "tree", "tessellation", "geometry", "extra geometry"};
  for (const StructureInfo& info : infos) {
    FileStructure fs;
    fs.uuid = info.uuid;
    ByteCursor fsHead(data, fileSize, spanFrom(info.offsets[0], "file structure header").begin);
    fsHead.Magic();
    fsHead.U32();
    fsHead.U32();
    if (fsHead.ReadUuid() != info.uuid)
      throw PrcFormatError("file structure UUID differs between file header and structure header");
    fsHead.ReadUuid();
    fsHead.SkipUncompressedFiles();

    // All five sections are inflated, so a damaged globals or geometry section fails the file
    // although just the tree and the tessellations are decoded.
    for (int s = 1; s <= 5; ++s) {
      const std::vector<uint8_t> bytes = InflateSection(
          data, spanFrom(info.offsets[static_cast<size_t>(s)], kSectionNames[s - 1]), kSectionNames[s - 1]);
      BitReader reader(bytes.data(), bytes.size());
      SectionDecoder decoder(reader);
      if (s == 2)
        decoder.ReadTree(fs);
      else if (s == 3)
        decoder.ReadTessellations(fs);
    }
    file.fileStructures.push_back(std::move(fs));
  }

  const std::vector<uint8_t> model = InflateSection(data, spanFrom(modelFileOffset, "model file"), "model file");
  BitReader reader(model.data(), model.size());
  SectionDecoder(reader).ReadModelFile(file);
}

}  // namespace

// out is cleared at the start and again after a caught failure, so a false result comes with an
// empty PrcFile and not a partly decoded one. error is written just on failure and otherwise keeps
// its old text.
bool ReadPrc(const uint8_t* data, size_t size, PrcFile& out, std::string& error) {
  out = PrcFile();
  try {
    Decode(data, size, out);
    return true;
  } catch (const PrcFormatError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = "out of memory while decoding the PRC file";
  }
  out = PrcFile();
  return false;
}

// If the file cannot be opened, out keeps what it held, unlike a decoding failure, which empties
// it. An empty file gets as far as ByteCursor::Magic and fails there for lack of a signature.
bool ReadPrcFile(const std::string& path, PrcFile& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadPrc(bytes.data(), bytes.size(), out, error);
}

}  // namespace prc

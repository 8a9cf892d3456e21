#pragma once
// Entity type codes and flags of the PRC format that this code base writes or reads.

#include <cstdint>

namespace prc {

enum TypeCode : uint32_t {
  kTypeRoot = 0,
  kTypeRootBase = 1,
  kTypeTess3D = 172,
  kTypeTess3DCompressed = 173,
  kTypeTessFace = 174,
  kTypeTess3DWire = 175,
  kTypeTessMarkup = 176,
  kTypeAttribute = 201,
  kTypeRiBrepModel = 232,
  kTypeRiCurve = 233,
  kTypeRiDirection = 234,
  kTypeRiPlane = 235,
  kTypeRiPointSet = 236,
  kTypeRiPolyBrepModel = 237,
  kTypeRiPolyWire = 238,
  kTypeRiSet = 239,
  kTypeRiCoordinateSystem = 240,
  kTypeModelFile = 301,
  kTypeFileStructure = 302,
  kTypeGlobals = 303,
  kTypeTree = 304,
  kTypeTessellation = 305,
  kTypeGeometry = 306,
  kTypeExtraGeometry = 307,
  kTypeProductOccurrence = 310,
  kTypePartDefinition = 311,
};

// Face tessellation "used entities" flags.
constexpr uint32_t kFaceTriangle = 0x0002;           // (normal, point) per corner
constexpr uint32_t kFaceTriangleOneNormal = 0x0020;  // one normal per triangle, then three points

// Attribute value kinds.
enum AttributeKind : uint32_t { kAttrNull = 0, kAttrInt = 1, kAttrReal = 2, kAttrTime = 3, kAttrString = 4 };

constexpr uint32_t kGraphicsShow = 0x0001;
constexpr int32_t kLoadStatusLoaded = 4;
constexpr uint32_t kPrcVersion = 8137;  // readable by Reader 9 and later

// Entities that can be referenced carry CAD and PRC identifiers in their base.
inline bool CarriesIdentifiers(uint32_t type) {
  switch (type) {
    case kTypeRiBrepModel:
    case kTypeRiCurve:
    case kTypeRiDirection:
    case kTypeRiPlane:
    case kTypeRiPointSet:
    case kTypeRiPolyBrepModel:
    case kTypeRiPolyWire:
    case kTypeRiSet:
    case kTypeRiCoordinateSystem:
    case kTypeProductOccurrence:
    case kTypePartDefinition: return true;
    default: return false;
  }
}

struct Uuid {
  uint32_t id[4] = {0, 0, 0, 0};
  bool operator==(const Uuid& o) const {
    return id[0] == o.id[0] && id[1] == o.id[1] && id[2] == o.id[2] && id[3] == o.id[3];
  }
  bool operator!=(const Uuid& o) const { return !(*this == o); }
};

}  // namespace prc

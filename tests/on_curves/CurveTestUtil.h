// Helpers shared by the curve tests: archive round trips and distances.
#pragma once

#include "ObjectRoundTrip.h"
#include "opennurbs.h"

#include <memory>
#include <string>

namespace ontest {

// Bytes of obj written into a memory archive.
inline std::string ArchiveBytes(const ON_Object& obj, int version) {
  ON_Write3dmBufferArchive out(0, 0, version, 200707180u);
  if (!out.WriteObject(obj)) return std::string();
  return std::string(static_cast<const char*>(out.Buffer()), out.SizeOfArchive());
}

// Circle parallel to the world xy plane, built from an explicit frame.
inline ON_Circle CircleXY(const ON_3dPoint& center, double radius) {
  return ON_Circle(ON_Plane(center, ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), radius);
}

inline std::string ClassName(const ON_Object& obj) { return obj.ClassId()->ClassName(); }

}  // namespace ontest

// What Open CASCADE's IGES reader makes of a file: its directory entries and
// the placed coordinates of points and lines. Test and benchmark use only; the
// Open CASCADE headers stay inside OcctIges.cpp.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace occtiges {

// A surface as Open CASCADE makes it of an entity, in the file's units.
class Surface {
 public:
  virtual ~Surface() = default;
  // Distance from `p` to the nearest of its faces' underlying surfaces.
  virtual double Distance(const std::array<double, 3>& p) const = 0;
  // Diagonal of its bounding box.
  virtual double Size() const = 0;
};

struct Entry {
  int type = 0;
  int form = 0;
  int level = 0;   // -1 when the entry points to a level list
  int color = 0;   // -1 when the entry points to a colour definition
  int matrix = 0;  // directory pointer of the entry's matrix, 0 for none
  int subordinate = 0;
  int use = 0;
  bool failed = false;  // Open CASCADE could not read the entity's parameters
  // Points (116) and line ends (110) after the entry's matrices.
  std::vector<std::array<double, 3>> points;
  // Curves (100, 104, 110, 112, 126): points at nine evenly spaced parameters
  // from start to end, after the entry's matrices, in the file's units. Empty
  // when Open CASCADE makes no curve of the entry.
  std::vector<std::array<double, 3>> curve;
  // Surfaces (108, 118, 120, 122, 128, 140, 144) when asked for and Open
  // CASCADE makes one; null otherwise.
  std::shared_ptr<const Surface> surface;
};

struct File {
  bool loaded = false;
  std::vector<Entry> entries;  // in directory order
};

// Loads `path` with IGESControl_Reader and lists what it read, with the
// surfaces of surface entities when `surfaces` is set.
File Read(const std::string& path, bool surfaces = false);

// Loads `path` with IGESControl_Reader only; returns the number of entities.
int Load(const std::string& path);

}  // namespace occtiges

// Small IGES files written in the tests, and a view of the reader's protected
// parts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "VelIGES.h"

namespace igestest {

// One directory entry and its parameter data ("116,1.,2.,3.;").
struct Entity {
  int type = 0;
  std::string parameters;
  int level = 0;
  int matrix = 0;
  std::string status = "00000000";  // columns 65 to 72, as written
  int color = 0;
  int form = 0;
  int parameterPointer = 0;  // 0: where this entity's data is written
};

// An entity marked physically dependent (status 00010000): drawn only through
// the entity that points at it.
inline Entity Dependent(int type, const std::string& parameters, int form = 0) {
  Entity e{type, parameters};
  e.status = "00010000";
  e.form = form;
  return e;
}

// An IGES file of `entities`: S, G, D, P and T sections, 80-column records
// ended by `eol` (empty for records without line breaks).
std::string Build(const std::vector<Entity>& entities, const std::string& eol = "\n");

// Parameter records holding `text` from the first (DE back pointer 1).
std::vector<std::string> ParameterRecords(const std::string& text, int firstSequence = 1);

// One directory entry's fields as the reader decodes them.
struct DirectoryFields {
  int type, parameterPointer, level, matrix, color, form, subordinate, use;
};

// Opens the reader's protected parts to the tests.
class Probe : public VelIGES {
 public:
  using VelIGES::ExtractString;
  using VelIGES::FindReader;
  using VelIGES::m_bReadDependents;
  using VelIGES::m_nDirectoryLines;
  using VelIGES::m_nEntityUse;
  using VelIGES::m_nParameterLines;
  using VelIGES::m_nSubordinate;
  using VelIGES::m_readStack;
  using VelIGES::m_xform;
  using VelIGES::ParameterCount;
  using VelIGES::ProcessTextString;
  using VelIGES::ReadDirectoryRecord;
  using VelIGES::ReadDirectoryRecords;
  using VelIGES::ReadParameters;
  using VelIGES::ReadParameterValues;
  using VelIGES::SetTransformationMatrix;
  using VelIGES::ShowParameters;
  using VelIGES::TransformPoint;
  using VelIGES::WideText;

  // ScanFile and ReadRecords over `bytes`; the result of ScanFile.
  int Load(const std::string& bytes);
  // Record k (from 1) of a section as stored.
  std::string DirectoryRecord(int k) const;
  std::string ParameterRecord(int k) const;
  // Every directory entry, in order.
  std::vector<DirectoryFields> Directory();
  DirectoryFields Fields(int entry);
  // The fields of the parameter entry at `pointer` (empty when it cannot be read).
  std::vector<std::string> Fields(long pointer, bool& ok);
  // Reads directory entry `entry` on its own, dependents included, through a
  // write session into the 3DM file `out`, and reads that back into `model`.
  // False (with a test failure) when a step failed.
  bool ReadEntryAlone(int entry, const std::string& out, ONX_Model& model);
};

// Converts `iges` (file text) with a fresh reader into a 3DM file and reads
// that back into `model` (emptied first). Returns IGESTo3DM's result.
int Convert(const std::string& iges, ONX_Model& model);

// Placed coordinates of the point and line objects of a model, in object
// order, with the layer name and colour source and colour of each.
struct WrittenObject {
  std::string kind;  // "point" or "line"
  std::vector<ON_3dPoint> points;
  std::string layer;
  int colorSource = 0;
  unsigned int color = 0;  // red in the low byte
};
std::vector<WrittenObject> Objects(const ONX_Model& model);

}  // namespace igestest

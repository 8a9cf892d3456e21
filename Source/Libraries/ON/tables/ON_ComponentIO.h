// Helpers shared by the table classes: the component header that archives of
// version 6 and later put in front of most table entries.
#pragma once

#include "../archive/ON_Archive.h"

namespace ON_TablesIO {

// Identity fields of a version 6+ table entry.
struct ComponentHeader {
  ON_UUID id = ON_nil_uuid;
  ON_UUID parent_id = ON_nil_uuid;
  int index = -1;
  ON_wString name;
  bool has_id = false;
  bool has_parent_id = false;
  bool has_index = false;
  bool has_name = false;
  bool locked = false;
  bool hidden = false;
};

// Reads the anonymous chunk that holds a component header as a bit mask of
// the fields present (materials, hatch patterns); fields of a newer minor
// version are skipped by the chunk bounds.
bool ReadComponentHeader(ON_BinaryArchive& archive, ComponentHeader& header);

// Reads the model attributes chunk that linetypes, text styles and instance
// definitions use: each field behind a status byte (1 = present).
bool ReadModelAttributesHeader(ON_BinaryArchive& archive, ComponentHeader& header);

// Reads an element count and checks that count elements of at least
// min_elem_size bytes each fit in what is left of the current chunk.
bool ReadCount(ON_BinaryArchive& archive, int& count, std::size_t min_elem_size);

}  // namespace ON_TablesIO

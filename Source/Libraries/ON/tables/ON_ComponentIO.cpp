/*
 * Reads the identity fields in front of table entries in two layouts, one led by a bit mask and
 * one with a status byte before each field, plus element counts. Fields that are absent keep the
 * value the caller passed in, so a fresh ComponentHeader should be given and the has_ flags
 * tested.
 */
#include "ON_ComponentIO.h"

namespace ON_TablesIO {

bool ReadComponentHeader(ON_BinaryArchive& archive, ComponentHeader& header) {
  ON_ReadChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  // The loop runs once. Each break leads to the End call below, so the chunk is closed after a
  // failure too.
  for (;;) {
    if (1 != chunk.MajorVersion()) break;
    unsigned int bits = 0;
    if (!archive.ReadInt(&bits)) break;
    if (0 != (bits & 0x01U)) {
      if (!archive.ReadUuid(header.id)) break;
      header.has_id = true;
    }
    if (0 != (bits & 0x02U)) {
      if (!archive.ReadUuid(header.parent_id)) break;
      header.has_parent_id = true;
    }
    if (0 != (bits & 0x04U)) {
      if (!archive.ReadInt(&header.index)) break;
      header.has_index = true;
    }
    if (0 != (bits & 0x08U)) {
      if (!archive.ReadString(header.name)) break;
      header.has_name = true;
    }
    if (0 != (bits & 0x10U)) {
      unsigned int mask = 0;
      unsigned int value = 0;
      if (!archive.ReadInt(&mask) || !archive.ReadInt(&value)) break;
      // A state counts when its bit is set in both words: mask 3 with value 2 means hidden but not
      // locked.
      header.locked = 0 != (mask & value & 0x01U);
      header.hidden = 0 != (mask & value & 0x02U);
    }
    rc = true;
    break;
  }
  // A failure to close the chunk also fails the read, even if the fields arrived.
  if (!chunk.End()) rc = false;
  return rc;
}

bool ReadModelAttributesHeader(ON_BinaryArchive& archive, ComponentHeader& header) {
  ON_ReadChunkGuard chunk(archive, TCODE_MODEL_ATTRIBUTES_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  for (;;) {
    if (1 != chunk.MajorVersion()) break;
    unsigned char status = 0;
    // model serial numbers
    if (!archive.ReadChar(&status)) break;
    if (1 == status) {
      // Read and dropped, because the fields behind it can be reached only by passing over it.
      unsigned int serial[3];
      if (!archive.ReadInt(3, serial)) break;
    }
    if (!archive.ReadChar(&status)) break;
    if (1 == status) {
      if (!archive.ReadUuid(header.id)) break;
      header.has_id = true;
    }
    // component type
    if (!archive.ReadChar(&status)) break;
    if (1 == status) {
      unsigned int type = 0;
      if (!archive.ReadInt(&type)) break;
    }
    if (!archive.ReadChar(&status)) break;
    if (1 == status) {
      if (!archive.ReadInt(&header.index)) break;
      header.has_index = true;
    }
    if (!archive.ReadChar(&status)) break;
    if (1 == status) {
      if (!archive.ReadString(header.name)) break;
      header.has_name = true;
    }
    // parent id, status and the rest are skipped by the chunk bounds
    rc = true;
    break;
  }
  if (!chunk.End()) rc = false;
  return rc;
}

bool ReadCount(ON_BinaryArchive& archive, int& count, std::size_t min_elem_size) {
  count = 0;
  if (!archive.ReadArrayCount(&count, min_elem_size)) {
    // Clears whatever the failed call left, so a caller's loop over count does nothing.
    count = 0;
    return false;
  }
  return count >= 0;
}

}  // namespace ON_TablesIO

// Which reader converts which entity type. A type that is not listed is passed
// over: it converts nothing and does not fail.
#include "VelIGES.h"

VelIGES::EntityReader VelIGES::FindReader(int entityType) {
  struct Entry {
    int type;
    EntityReader reader;
  };
  static const Entry kReaders[] = {
      {110, &VelIGES::ReadLine},   // line
      {116, &VelIGES::ReadPoint},  // point
  };
  for (const Entry& entry : kReaders)
    if (entry.type == entityType) return entry.reader;
  return nullptr;
}

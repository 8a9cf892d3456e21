/*
 * Independent helpers without shared state: a printf-style message box, an exact string search
 * that gives the first index or -1, and a new UUID copied bytewise into a GUID.
 */
#include "VelIOUtils.h"

#include <cstdarg>
#include <cstring>

#include "opennurbs.h"

void VelIOUtils::Message(const char* format, ...) {
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  AfxMessageBox(text, 0, 0);
}

int VelIOUtils::Contains(const CStringArray& list, CString text) {
  for (int i = 0; i < static_cast<int>(list.GetSize()); ++i)
    if (list.GetAt(i).Compare(text) == 0) return i;
  return -1;
}

void VelIOUtils::CreateUUID(GUID& out) {
  ON_UUID id;
  ON_CreateUuid(id);
  static_assert(sizeof(id) == sizeof(out), "a GUID and an ON_UUID have one layout");
  std::memcpy(&out, &id, sizeof(out));
}

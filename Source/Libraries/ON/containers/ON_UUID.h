// ON_UUID: a GUID with the Windows field layout.
#pragma once

#include "ON_String.h"
#include "ON_Array.h"

struct ON_UUID {
  ON__UINT32 Data1;
  ON__UINT16 Data2;
  ON__UINT16 Data3;
  unsigned char Data4[8];
};
typedef ON_UUID UUID_ON;

ON_EXTERN_DECL const ON_UUID ON_nil_uuid;
ON_EXTERN_DECL const ON_UUID ON_max_uuid;

// Version 4 random UUID from the system random source; false only when no
// random bytes could be read.
ON_DECL bool ON_CreateUuid(ON_UUID& uuid);
ON_DECL ON_UUID ON_CreateUuid();
// Orders by Data1, Data2, Data3, then Data4 bytes; a null pointer counts as nil.
ON_DECL int ON_UuidCompare(const ON_UUID* a, const ON_UUID* b);
ON_DECL int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool ON_UuidIsNil(const ON_UUID& uuid);
ON_DECL bool ON_UuidIsNotNil(const ON_UUID& uuid);
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case hex; s needs 37 chars.
ON_DECL char* ON_UuidToString(const ON_UUID& uuid, char* s);
ON_DECL wchar_t* ON_UuidToString(const ON_UUID& uuid, wchar_t* s);
ON_DECL const char* ON_UuidToString(const ON_UUID& uuid, ON_String& s);
ON_DECL const wchar_t* ON_UuidToString(const ON_UUID& uuid, ON_wString& s);
// Parses with or without braces and hyphens; ON_nil_uuid when s is not a UUID.
ON_DECL ON_UUID ON_UuidFromString(const char* s);
ON_DECL ON_UUID ON_UuidFromString(const wchar_t* s);
// True and the uuid when s parses.
ON_DECL bool ON_UuidParseString(const char* s, ON_UUID* uuid);

ON_DECL bool operator==(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool operator!=(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool operator<(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool operator>(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool operator<=(const ON_UUID& a, const ON_UUID& b);
ON_DECL bool operator>=(const ON_UUID& a, const ON_UUID& b);

class ON_CLASS ON_UuidIndex {
 public:
  ON_UUID m_id = ON_UUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  int m_i = 0;
  ON_UuidIndex() = default;
  ON_UuidIndex(ON_UUID id, int i) : m_id(id), m_i(i) {}
  static int CompareId(const ON_UuidIndex* a, const ON_UuidIndex* b);
  static int CompareIndex(const ON_UuidIndex* a, const ON_UuidIndex* b);
  static int CompareIdAndIndex(const ON_UuidIndex* a, const ON_UuidIndex* b);
};

// Set of uuids; kept sorted for lookups.
class ON_CLASS ON_UuidList : public ON_SimpleArray<ON_UUID> {
 public:
  bool AddUuid(ON_UUID uuid, bool bCheckForDupicates = true);
  bool RemoveUuid(ON_UUID uuid);
  bool FindUuid(ON_UUID uuid) const;
  int Count() const { return m_count; }
};

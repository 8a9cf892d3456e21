/*
 * Creates, parses, formats and orders 16-byte ids, and keeps sorted lists of them. ON_CreateUuid
 * asks ON_ReproducibleIdBytes first and otherwise draws from a per-thread pool, which
 * SystemRandomBytes refills; it then stamps the version and variant bits. Both text parsers share
 * one template, which works on bytes in written order. ON_UuidCompare defines the single ordering
 * behind the operators, the ON_UuidIndex comparators and the binary searches of ON_UuidList.
 */
#include "ON_UUID.h"

#include "../base/ON_Reproducible.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

const ON_UUID ON_nil_uuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const ON_UUID ON_max_uuid = {0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

namespace {
bool SystemRandomBytes(unsigned char* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues from what has arrived.
    const ssize_t r = getrandom(p + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<std::size_t>(r);
  }
  if (got == n) return true;
  // Fallback for kernels without getrandom.
  std::FILE* fp = std::fopen("/dev/urandom", "rb");
  if (fp == nullptr) return false;
  // Starts again at p, overwriting whatever part getrandom had filled.
  const std::size_t r = std::fread(p, 1, n, fp);
  std::fclose(fp);
  return r == n;
}

// Ids take their random bytes from a pool of this thread's, filled by one system
// call for 32 ids: a reader gives every object without an id a new one. A fork
// empties every pool, so that parent and child never hand out the same bytes.
struct RandomPool {
  unsigned char bytes[512];
  // Counts consumed bytes, so starting at the full size marks the pool as empty and makes the
  // first request fill it.
  std::size_t used = sizeof bytes;
  unsigned forks = 0;
};

bool RandomBytes(unsigned char* p, std::size_t n) {
  static std::atomic<unsigned> fork_count{0};
  // Registered once, on the first request and before any pool is filled. The handler is the
  // child-side one, so the count changes in the child while the parent goes on with its own pool.
  static const int registered = pthread_atfork(nullptr, nullptr, [] { ++fork_count; });
  (void)registered;
  thread_local RandomPool pool;
  // Relaxed order is enough: the handler runs in the child before fork returns there, when the
  // child has a single thread.
  const unsigned forks = fork_count.load(std::memory_order_relaxed);
  if (pool.forks != forks) {
    pool.used = sizeof pool.bytes;
    pool.forks = forks;
  }
  if (n > sizeof pool.bytes) return SystemRandomBytes(p, n);
  // A remainder too small for the request is discarded. With 16-byte ids the 32nd still fits, as
  // 512 - 496 = 16, and the 33rd causes a refill.
  if (n > sizeof pool.bytes - pool.used) {
    if (!SystemRandomBytes(pool.bytes, sizeof pool.bytes)) return false;
    pool.used = 0;
  }
  std::memcpy(p, pool.bytes + pool.used, n);
  std::memset(pool.bytes + pool.used, 0, n);  // handed out once only
  pool.used += n;
  return true;
}

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses 32 hex digits with optional braces and the four hyphens at their places.
template <class C>
bool ParseUuid(const C* s, ON_UUID* uuid) {
  if (s == nullptr) return false;
  while (*s == ' ' || *s == '\t') ++s;
  const bool brace = (*s == '{');
  if (brace) ++s;
  unsigned char b[16] = {};
  int nibbles = 0;
  int pos = 0;
  for (; nibbles < 32; ++s, ++pos) {
    if (*s == '-') {
      if (pos != 8 && pos != 13 && pos != 18 && pos != 23) return false;
      continue;
    }
    const int h = HexValue(static_cast<int>(*s));
    // The terminating zero is not a hex digit either, so short input ends here before anything
    // past its end is read.
    if (h < 0) return false;
    // The high digit comes first: 'C' then 'F' gives 0x0C, then 0xCF.
    b[nibbles / 2] = static_cast<unsigned char>((b[nibbles / 2] << 4) | h);
    ++nibbles;
  }
  if (brace) {
    if (*s != '}') return false;
    ++s;
  }
  if (uuid) {
    // Assembled by shifts, so the result does not depend on the host's byte order: bytes CF 33 BE
    // 2A give 0xCF33BE2A.
    uuid->Data1 = (ON__UINT32(b[0]) << 24) | (ON__UINT32(b[1]) << 16) | (ON__UINT32(b[2]) << 8) | ON__UINT32(b[3]);
    uuid->Data2 = static_cast<ON__UINT16>((b[4] << 8) | b[5]);
    uuid->Data3 = static_cast<ON__UINT16>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i) uuid->Data4[i] = b[8 + i];
  }
  return true;
}
}  // namespace

bool ON_CreateUuid(ON_UUID& uuid) {
  unsigned char b[16];
  // When reproducible bytes are supplied, the random pool is not touched.
  if (!ON_ReproducibleIdBytes(b) && !RandomBytes(b, sizeof(b))) {
    uuid = ON_nil_uuid;
    return false;
  }
  // The low four bits stay random: 0xFF becomes 0x4F. In b[8] the low six survive, so 0xFF becomes
  // 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  uuid.Data1 = (ON__UINT32(b[0]) << 24) | (ON__UINT32(b[1]) << 16) | (ON__UINT32(b[2]) << 8) | ON__UINT32(b[3]);
  uuid.Data2 = static_cast<ON__UINT16>((b[4] << 8) | b[5]);
  uuid.Data3 = static_cast<ON__UINT16>((b[6] << 8) | b[7]);
  for (int i = 0; i < 8; ++i) uuid.Data4[i] = b[8 + i];
  return true;
}

// Failure shows only as a nil id; use the bool overload where it must be told apart.
ON_UUID ON_CreateUuid() {
  ON_UUID u;
  ON_CreateUuid(u);
  return u;
}

int ON_UuidCompare(const ON_UUID* a, const ON_UUID* b) {
  if (a == nullptr) a = &ON_nil_uuid;
  if (b == nullptr) b = &ON_nil_uuid;
  // Compared rather than subtracted: 0xFFFFFFFF minus 0 turned into an int would be -1 and sort
  // the largest id first.
  if (a->Data1 != b->Data1) return (a->Data1 < b->Data1) ? -1 : 1;
  if (a->Data2 != b->Data2) return (a->Data2 < b->Data2) ? -1 : 1;
  if (a->Data3 != b->Data3) return (a->Data3 < b->Data3) ? -1 : 1;
  for (int i = 0; i < 8; ++i)
    if (a->Data4[i] != b->Data4[i]) return (a->Data4[i] < b->Data4[i]) ? -1 : 1;
  return 0;
}
int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b); }
bool ON_UuidIsNil(const ON_UUID& uuid) { return ON_UuidCompare(&uuid, &ON_nil_uuid) == 0; }
bool ON_UuidIsNotNil(const ON_UUID& uuid) { return !ON_UuidIsNil(uuid); }

char* ON_UuidToString(const ON_UUID& u, char* s) {
  if (s == nullptr) return nullptr;
  std::snprintf(s, 37, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned int>(u.Data1),
                static_cast<unsigned int>(u.Data2), static_cast<unsigned int>(u.Data3), u.Data4[0], u.Data4[1],
                u.Data4[2], u.Data4[3], u.Data4[4], u.Data4[5], u.Data4[6], u.Data4[7]);
  return s;
}
wchar_t* ON_UuidToString(const ON_UUID& u, wchar_t* s) {
  if (s == nullptr) return nullptr;
  char buf[37];
  ON_UuidToString(u, buf);
  // Copies all 37 characters, including the terminator; the text is plain ASCII, so widening each
  // one is enough.
  for (int i = 0; i < 37; ++i) s[i] = static_cast<wchar_t>(buf[i]);
  return s;
}
const char* ON_UuidToString(const ON_UUID& u, ON_String& s) {
  char buf[37];
  s = ON_UuidToString(u, buf);
  // The pointer refers to the contents of s, so it should not be used after s changes or is
  // destroyed.
  return s.Array();
}
const wchar_t* ON_UuidToString(const ON_UUID& u, ON_wString& s) {
  char buf[37];
  s = ON_UuidToString(u, buf);
  return s.Array();
}
// Nil is returned both for text that does not parse and for a written nil id; ON_UuidParseString
// tells them apart.
ON_UUID ON_UuidFromString(const char* s) {
  ON_UUID u = ON_nil_uuid;
  if (!ParseUuid(s, &u)) u = ON_nil_uuid;
  return u;
}
ON_UUID ON_UuidFromString(const wchar_t* s) {
  ON_UUID u = ON_nil_uuid;
  if (!ParseUuid(s, &u)) u = ON_nil_uuid;
  return u;
}
bool ON_UuidParseString(const char* s, ON_UUID* uuid) { return ParseUuid(s, uuid); }

bool operator==(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) == 0; }
bool operator!=(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) != 0; }
bool operator<(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) < 0; }
bool operator>(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) > 0; }
bool operator<=(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) <= 0; }
bool operator>=(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(&a, &b) >= 0; }

int ON_UuidIndex::CompareId(const ON_UuidIndex* a, const ON_UuidIndex* b) { return ON_UuidCompare(&a->m_id, &b->m_id); }
int ON_UuidIndex::CompareIndex(const ON_UuidIndex* a, const ON_UuidIndex* b) {
  return (a->m_i < b->m_i) ? -1 : (a->m_i > b->m_i ? 1 : 0);
}
// The index breaks ties, so entries with equal ids still sort in a definite order.
int ON_UuidIndex::CompareIdAndIndex(const ON_UuidIndex* a, const ON_UuidIndex* b) {
  const int c = CompareId(a, b);
  return c ? c : CompareIndex(a, b);
}

static int CompareUuidPtr(const ON_UUID* a, const ON_UUID* b) { return ON_UuidCompare(a, b); }

// Inserts before the first entry that is not smaller, which keeps the order that BinarySearch
// depends on. Returns false only if duplicates are checked for and the id is already present;
// without the check, equal ids sit side by side.
bool ON_UuidList::AddUuid(ON_UUID uuid, bool bCheckForDupicates) {
  const int i = BinarySearch(&uuid, CompareUuidPtr);
  if (bCheckForDupicates && i >= 0) return false;
  // Insert at the sorted position.
  int pos = 0;
  while (pos < m_count && ON_UuidCompare(&m_store[pos], &uuid) < 0) ++pos;
  Insert(pos, uuid);
  return true;
}
// Takes out one matching entry, so an id added several times without the duplicate check needs as
// many removals.
bool ON_UuidList::RemoveUuid(ON_UUID uuid) {
  const int i = BinarySearch(&uuid, CompareUuidPtr);
  if (i < 0) return false;
  Remove(i);
  return true;
}
bool ON_UuidList::FindUuid(ON_UUID uuid) const { return BinarySearch(&uuid, CompareUuidPtr) >= 0; }

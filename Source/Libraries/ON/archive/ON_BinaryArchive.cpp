/*
 * Encodes and decodes 3DM data: typed values at the bottom, nested chunks above them, then
 * compressed buffers and whole objects, over files or memory. Values funnel through ReadRaw and
 * WriteRaw, which check the bytes left, count errors and feed the checksum of the innermost chunk.
 * The chunk stack m_chunk is the shared state: it sets the read limit and decides whether a CRC
 * runs. Begin and end calls must therefore pair up, which the guard classes ensure on early
 * returns. The archive classes at the end supply only position, seeking and byte transfer.
 */
#include "ON_BinaryArchive.h"
#include "ON_InflateAhead.h"

#include <algorithm>
#include <libdeflate.h>
#include <limits>
#include <thread>
#include <zlib.h>

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "3DM needs IEEE float and double");

namespace {
constexpr ON__UINT64 kUnlimited = std::numeric_limits<ON__UINT64>::max();

// Chunk values of these short type codes are unsigned; long chunk values are lengths.
bool IsUnsignedChunkTypecode(ON__UINT32 tcode) {
  // Lengths count as unsigned so that a 4-byte length of 3000000000 stays positive; read as signed
  // it would become -1294967296 and be refused.
  return 0 == (TCODE_SHORT & tcode) || tcode == TCODE_RGB || tcode == TCODE_RGBDISPLAY ||
         tcode == TCODE_PROPERTIES_OPENNURBS_VERSION || tcode == TCODE_OBJECT_RECORD_TYPE;
}
}  // namespace

ON_BinaryArchive::ON_BinaryArchive(ON::archive_mode mode) : m_mode(mode) {}
ON_BinaryArchive::~ON_BinaryArchive() = default;

void ON_BinaryArchive::SetArchive3dmVersion(int version) { m_3dm_version = version; }

// Where size_t has 32 bits, a larger offset would be cut to its low half and land in the wrong
// place, so it is refused.
bool ON_BinaryArchive::BigSeekFromStart(ON__UINT64 offset) {
  if (offset > std::numeric_limits<std::size_t>::max()) return false;
  return SeekFromStart(static_cast<std::size_t>(offset));
}
bool ON_BinaryArchive::BigSeekForward(ON__UINT64 offset) {
  const ON__UINT64 pos = CurrentPosition();
  // Compared by subtraction because pos + offset could wrap round to a small position.
  if (offset > kUnlimited - pos) return false;
  return BigSeekFromStart(pos + offset);
}
bool ON_BinaryArchive::BigSeekBackward(ON__UINT64 offset) {
  const ON__UINT64 pos = CurrentPosition();
  if (offset > pos) return false;
  return BigSeekFromStart(pos - offset);
}

// ------------------------------------------------------------------ raw bytes
// End of the readable region: the innermost long chunk or the archive.
// Kept from one chunk change to the next: every read checks against it.
ON__UINT64 ON_BinaryArchive::ReadLimit() const {
  if (m_read_limit_known) return m_read_limit;
  m_read_limit = kUnlimited;
  // A size of zero means that the medium does not know its size, and the limit stays open. A read
  // past the end is then caught by the short count from Read.
  const ON__UINT64 size = ArchiveSize();
  if (size > 0) m_read_limit = size;
  // Short chunks have no body, so they are passed over. The innermost long chunk is enough,
  // because BeginRead3dmBigChunk admits a chunk only when it fits inside its parent.
  for (auto it = m_chunk.rbegin(); it != m_chunk.rend(); ++it)
    if (it->m_bLongChunk) {
      m_read_limit = it->m_end_offset;
      break;
    }
  m_read_limit_known = true;
  return m_read_limit;
}

ON__UINT64 ON_BinaryArchive::BytesLeft() const {
  if (!ReadMode()) return kUnlimited;
  const ON__UINT64 limit = ReadLimit();
  const ON__UINT64 pos = CurrentPosition();
  // A position beyond the limit gives 0; plain subtraction would wrap to a huge number of bytes.
  return (limit == kUnlimited) ? kUnlimited : (pos < limit ? limit - pos : 0);
}

bool ON_BinaryArchive::CountFits(double count, double item_bytes) const {
  // Worked out in doubles so that the product cannot overflow. A count of 1000 with 24-byte items
  // needs 24000 bytes left; a negative count fails at once. This lets callers reject a damaged
  // count before they allocate for it.
  return count >= 0.0 && count * item_bytes <= static_cast<double>(BytesLeft());
}

bool ON_BinaryArchive::CheckAvailable(ON__UINT64 count) {
  // Asking for more than is left counts as a critical error, unlike CountFits, which only answers
  // the question.
  if (count <= BytesLeft()) return true;
  ++m_critical_error_count;
  return false;
}

void ON_BinaryArchive::UpdateCRC(std::size_t count, const void* p) {
  // Only the innermost chunk takes the bytes. What is read or written inside a child goes into the
  // child's CRC and not the parent's, and both directions must keep to this or the sums will
  // differ.
  if (!m_bDoChunkCRC || m_chunk.empty() || count == 0) return;
  ON_3DM_BIG_CHUNK& c = m_chunk.back();
  if (c.m_do_crc16) c.m_crc16 = ON_CRC16(c.m_crc16, count, p);
  if (c.m_do_crc32) c.m_crc32 = ON_CRC32(c.m_crc32, count, p);
}

bool ON_BinaryArchive::ReadRaw(std::size_t count, void* p) {
  // Zero bytes succeed even with a null pointer or in the wrong mode, so empty arrays need no
  // special case in the callers.
  if (count == 0) return true;
  if (!ReadMode() || p == nullptr) return false;
  // A memory archive is served from its view, and ReadInPlace does the limit check and CRC update
  // there. Other media go through the virtual Read, with both steps done here.
  if (m_view) {
    const unsigned char* src = ReadInPlace(count);
    if (!src) return false;
    std::memcpy(p, src, count);
    return true;
  }
  if (!CheckAvailable(count)) return false;
  if (Read(count, p) != count) {
    ++m_critical_error_count;
    return false;
  }
  UpdateCRC(count, p);
  return true;
}

// The next `count` bytes of a memory medium, read (position and CRC moved on)
// without copying; null when they are not all there or the medium has no view.
const unsigned char* ON_BinaryArchive::ReadInPlace(std::size_t count) {
  if (!m_view || !ReadMode()) return nullptr;
  const std::size_t pos = m_view_pos;
  const ON__UINT64 limit = ReadLimit();
  // The position is tested before each subtraction so that neither difference can wrap. Both
  // bounds matter: the view ends with the buffer, while the limit may end earlier with the current
  // chunk.
  if (pos > m_view_size || count > m_view_size - pos || pos > limit || count > limit - pos) {
    ++m_critical_error_count;
    return nullptr;
  }
  const unsigned char* src = m_view + pos;
  // The position moves only after the checks have passed, so a failed read leaves it unchanged.
  m_view_pos = pos + count;
  UpdateCRC(count, src);
  return src;
}

bool ON_BinaryArchive::WriteRaw(std::size_t count, const void* p) {
  if (count == 0) return true;
  if (!WriteMode() || p == nullptr) return false;
  // A short write is a critical error. The CRC is updated only after the full count went out, so
  // it describes bytes that are really in the archive.
  if (Write(count, p) != count) {
    ++m_critical_error_count;
    return false;
  }
  UpdateCRC(count, p);
  return true;
}

bool ON_BinaryArchive::ReadByte(std::size_t count, void* buffer) { return ReadRaw(count, buffer); }
bool ON_BinaryArchive::WriteByte(std::size_t count, const void* buffer) { return WriteRaw(count, buffer); }

bool ON_BinaryArchive::ReadBool(bool* b) {
  unsigned char c = 0;
  if (!ReadChar(&c)) return false;
  // A byte above 1 draws a warning but still reads as true, and the call succeeds. With a null
  // pointer the byte is consumed and dropped.
  if (c > 1) ON_WARNING("ON_BinaryArchive::ReadBool - bool value is neither 0 nor 1");
  if (b) *b = (c != 0);
  return true;
}
bool ON_BinaryArchive::WriteBool(bool b) { return WriteChar(static_cast<unsigned char>(b ? 1 : 0)); }

bool ON_BinaryArchive::ReadChar(std::size_t count, char* p) { return ReadRaw(count, p); }
bool ON_BinaryArchive::ReadChar(std::size_t count, unsigned char* p) { return ReadRaw(count, p); }
bool ON_BinaryArchive::ReadChar(char* p) { return ReadRaw(1, p); }
bool ON_BinaryArchive::ReadChar(unsigned char* p) { return ReadRaw(1, p); }
bool ON_BinaryArchive::WriteChar(std::size_t count, const char* p) { return WriteRaw(count, p); }
bool ON_BinaryArchive::WriteChar(std::size_t count, const unsigned char* p) { return WriteRaw(count, p); }
bool ON_BinaryArchive::WriteChar(char c) { return WriteRaw(1, &c); }
bool ON_BinaryArchive::WriteChar(unsigned char c) { return WriteRaw(1, &c); }

// Multi-byte values: the file is little endian, as are the hosts we build for.
#define ON_ARCHIVE_FIXED_IO(T, FILE_T, ReadName, WriteName)                        \
  bool ON_BinaryArchive::ReadName(std::size_t count, T* p) {                       \
    static_assert(sizeof(T) == sizeof(FILE_T), "size mismatch");                   \
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false; \
    return ReadRaw(count * sizeof(T), p);                                          \
  }                                                                                \
  bool ON_BinaryArchive::WriteName(std::size_t count, const T* p) {                \
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false; \
    return WriteRaw(count * sizeof(T), p);                                         \
  }

// Each line defines an array reader and writer that move all values in one raw transfer. The count
// is checked by division first, since count * sizeof(T) could wrap to a small size and pass the
// later checks. The single-value overloads below call these with a count of 1.
ON_ARCHIVE_FIXED_IO(short, ON__INT16, ReadShort, WriteShort)
ON_ARCHIVE_FIXED_IO(unsigned short, ON__UINT16, ReadShort, WriteShort)
ON_ARCHIVE_FIXED_IO(int, ON__INT32, ReadInt, WriteInt)
ON_ARCHIVE_FIXED_IO(unsigned int, ON__UINT32, ReadInt, WriteInt)
ON_ARCHIVE_FIXED_IO(ON__INT64, ON__INT64, ReadBigInt, WriteBigInt)
ON_ARCHIVE_FIXED_IO(float, float, ReadFloat, WriteFloat)
ON_ARCHIVE_FIXED_IO(double, double, ReadDouble, WriteDouble)
#undef ON_ARCHIVE_FIXED_IO

bool ON_BinaryArchive::ReadShort(short* p) { return ReadShort(1, p); }
bool ON_BinaryArchive::ReadShort(unsigned short* p) { return ReadShort(1, p); }
bool ON_BinaryArchive::WriteShort(short s) { return WriteShort(1, &s); }
bool ON_BinaryArchive::WriteShort(unsigned short s) { return WriteShort(1, &s); }
bool ON_BinaryArchive::ReadInt(int* p) { return ReadInt(1, p); }
bool ON_BinaryArchive::ReadInt(unsigned int* p) { return ReadInt(1, p); }
bool ON_BinaryArchive::WriteInt(int i) { return WriteInt(1, &i); }
bool ON_BinaryArchive::WriteInt(unsigned int i) { return WriteInt(1, &i); }
bool ON_BinaryArchive::ReadBigInt(ON__INT64* p) { return ReadBigInt(1, p); }
bool ON_BinaryArchive::WriteBigInt(ON__INT64 i) { return WriteBigInt(1, &i); }
bool ON_BinaryArchive::ReadFloat(float* p) { return ReadFloat(1, p); }
bool ON_BinaryArchive::WriteFloat(float f) { return WriteFloat(1, &f); }
bool ON_BinaryArchive::ReadDouble(double* p) { return ReadDouble(1, p); }
bool ON_BinaryArchive::WriteDouble(double d) { return WriteDouble(1, &d); }

// A long takes 4 bytes in the file whatever its size in memory, so values are converted one at a
// time. The check for the whole block comes first, so that a list which is cut short fails before
// any element is stored.
bool ON_BinaryArchive::ReadLong(std::size_t count, long* p) {
  if (p == nullptr && count > 0) return false;
  if (!CheckAvailable(static_cast<ON__UINT64>(count) * 4)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    ON__INT32 v = 0;
    if (!ReadInt(1, &v)) return false;
    p[i] = v;
  }
  return true;
}
bool ON_BinaryArchive::ReadLong(long* p) { return ReadLong(1, p); }
// Each value is narrowed to a 32-bit int, so the caller's values must lie in that range.
bool ON_BinaryArchive::WriteLong(std::size_t count, const long* p) {
  for (std::size_t i = 0; i < count; ++i)
    if (!WriteInt(static_cast<int>(p[i]))) return false;
  return true;
}
bool ON_BinaryArchive::WriteLong(long i) { return WriteLong(1, &i); }

bool ON_BinaryArchive::ReadSize(std::size_t* p) {
  ON__UINT32 v = 0;
  if (!ReadInt(&v)) return false;
  if (p) *p = v;
  return true;
}
bool ON_BinaryArchive::WriteSize(std::size_t sz) {
  // The field is 4 bytes wide; a larger size is refused, as a cut value would misplace everything
  // after it. WriteBigSize uses 8 bytes.
  if (sz > 0xFFFFFFFFu) return false;
  return WriteInt(static_cast<unsigned int>(sz));
}
bool ON_BinaryArchive::ReadBigSize(std::size_t* p) {
  ON__INT64 v = 0;
  if (!ReadBigInt(&v)) return false;
  if (p) *p = static_cast<std::size_t>(static_cast<ON__UINT64>(v));
  return true;
}
bool ON_BinaryArchive::WriteBigSize(std::size_t sz) { return WriteBigInt(static_cast<ON__INT64>(sz)); }

bool ON_BinaryArchive::ReadTime(struct tm& t) {
  int v[8] = {};
  // The eight ints are stored into t before their ranges are tested, so t is changed even when the
  // result is false. The year is the one field without a range test.
  if (!ReadInt(8, v)) return false;
  std::memset(&t, 0, sizeof(t));
  t.tm_sec = v[0];
  t.tm_min = v[1];
  t.tm_hour = v[2];
  t.tm_mday = v[3];
  t.tm_mon = v[4];
  t.tm_year = v[5];
  t.tm_wday = v[6];
  t.tm_yday = v[7];
  const bool ok = v[0] >= 0 && v[0] <= 60 && v[1] >= 0 && v[1] <= 60 && v[2] >= 0 && v[2] <= 24 && v[3] >= 0 &&
                  v[3] <= 31 && v[4] >= 0 && v[4] <= 12 && v[6] >= 0 && v[6] <= 7 && v[7] >= 0 && v[7] <= 366;
  if (!ok) ON_ERROR("ON_BinaryArchive::ReadTime - bad time in archive");
  return ok;
}
bool ON_BinaryArchive::WriteTime(const struct tm& t) {
  const int v[8] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday};
  return WriteInt(8, v);
}

bool ON_BinaryArchive::ReadColor(ON_Color& c) {
  unsigned int v = 0;
  if (!ReadInt(&v)) return false;
  c = ON_Color(v);
  return true;
}
bool ON_BinaryArchive::WriteColor(const ON_Color& c) { return WriteInt(static_cast<unsigned int>(c)); }

bool ON_BinaryArchive::ReadUuid(ON_UUID& u) {
  // Tested as a block, so an id that is cut off fails before any field is read. The fields then
  // add up to 4 + 2 + 2 + 8 = 16 bytes.
  if (!CheckAvailable(16)) return false;
  return ReadInt(&u.Data1) && ReadShort(&u.Data2) && ReadShort(&u.Data3) && ReadChar(8, u.Data4);
}
bool ON_BinaryArchive::WriteUuid(const ON_UUID& u) {
  return WriteInt(u.Data1) && WriteShort(u.Data2) && WriteShort(u.Data3) && WriteChar(8, u.Data4);
}

// These overloads treat the coordinates as an array that starts at x, so the point and vector
// types must keep their members adjacent and in order.
bool ON_BinaryArchive::ReadPoint(ON_2dPoint& p) { return ReadDouble(2, &p.x); }
bool ON_BinaryArchive::ReadPoint(ON_3dPoint& p) { return ReadDouble(3, &p.x); }
bool ON_BinaryArchive::ReadPoint(ON_4dPoint& p) { return ReadDouble(4, &p.x); }
bool ON_BinaryArchive::ReadPoint(ON_2fPoint& p) { return ReadFloat(2, &p.x); }
bool ON_BinaryArchive::ReadPoint(ON_3fPoint& p) { return ReadFloat(3, &p.x); }
bool ON_BinaryArchive::ReadVector(ON_2dVector& v) { return ReadDouble(2, &v.x); }
bool ON_BinaryArchive::ReadVector(ON_3dVector& v) { return ReadDouble(3, &v.x); }
bool ON_BinaryArchive::ReadVector(ON_2fVector& v) { return ReadFloat(2, &v.x); }
bool ON_BinaryArchive::ReadVector(ON_3fVector& v) { return ReadFloat(3, &v.x); }
bool ON_BinaryArchive::WritePoint(const ON_2dPoint& p) { return WriteDouble(2, &p.x); }
bool ON_BinaryArchive::WritePoint(const ON_3dPoint& p) { return WriteDouble(3, &p.x); }
bool ON_BinaryArchive::WritePoint(const ON_4dPoint& p) { return WriteDouble(4, &p.x); }
bool ON_BinaryArchive::WritePoint(const ON_2fPoint& p) { return WriteFloat(2, &p.x); }
bool ON_BinaryArchive::WritePoint(const ON_3fPoint& p) { return WriteFloat(3, &p.x); }
bool ON_BinaryArchive::WriteVector(const ON_2dVector& v) { return WriteDouble(2, &v.x); }
bool ON_BinaryArchive::WriteVector(const ON_3dVector& v) { return WriteDouble(3, &v.x); }
bool ON_BinaryArchive::WriteVector(const ON_2fVector& v) { return WriteFloat(2, &v.x); }
bool ON_BinaryArchive::WriteVector(const ON_3fVector& v) { return WriteFloat(3, &v.x); }
bool ON_BinaryArchive::ReadInterval(ON_Interval& t) { return ReadDouble(2, t.m_t); }
bool ON_BinaryArchive::WriteInterval(const ON_Interval& t) { return WriteDouble(2, t.m_t); }
// Sixteen doubles starting at element [0][0], 128 bytes in all.
bool ON_BinaryArchive::ReadXform(ON_Xform& x) { return ReadDouble(16, &x.m_xform[0][0]); }
bool ON_BinaryArchive::WriteXform(const ON_Xform& x) { return WriteDouble(16, &x.m_xform[0][0]); }
// Origin and three axes take 12 doubles and the equation 4, which makes the 128 bytes per plane
// that the array reader counts on. The equation is taken as stored and not recomputed from the
// axes.
bool ON_BinaryArchive::ReadPlane(ON_Plane& plane) {
  return ReadPoint(plane.origin) && ReadVector(plane.xaxis) && ReadVector(plane.yaxis) && ReadVector(plane.zaxis) &&
         ReadDouble(4, &plane.plane_equation.x);
}
bool ON_BinaryArchive::WritePlane(const ON_Plane& plane) {
  return WritePoint(plane.origin) && WriteVector(plane.xaxis) && WriteVector(plane.yaxis) && WriteVector(plane.zaxis) &&
         WriteDouble(4, &plane.plane_equation.x);
}
bool ON_BinaryArchive::ReadLine(ON_Line& line) { return ReadPoint(line.from) && ReadPoint(line.to); }
bool ON_BinaryArchive::WriteLine(const ON_Line& line) { return WritePoint(line.from) && WritePoint(line.to); }
bool ON_BinaryArchive::ReadBoundingBox(ON_BoundingBox& b) { return ReadPoint(b.m_min) && ReadPoint(b.m_max); }
bool ON_BinaryArchive::WriteBoundingBox(const ON_BoundingBox& b) { return WritePoint(b.m_min) && WritePoint(b.m_max); }
bool ON_BinaryArchive::ReadCircle(ON_Circle& circle) {
  // The record ends with three points on the circle. They follow from plane and radius, so they
  // are read only to bring the position past them.
  ON_3dPoint scratch;
  return ReadPlane(circle.plane) && ReadDouble(&circle.radius) && ReadPoint(scratch) && ReadPoint(scratch) &&
         ReadPoint(scratch);
}
bool ON_BinaryArchive::WriteCircle(const ON_Circle& circle) {
  // The extra points lie at angles 0, pi/2 and pi. ReadCircle discards them, but they have to be
  // written or its next reads would start 72 bytes too early.
  return WritePlane(circle.plane) && WriteDouble(circle.radius) && WritePoint(circle.PointAt(0.0)) &&
         WritePoint(circle.PointAt(0.5 * ON_PI)) && WritePoint(circle.PointAt(ON_PI));
}
// The circle part comes first, then the angle interval.
bool ON_BinaryArchive::ReadArc(ON_Arc& arc) { return ReadCircle(arc) && ReadInterval(arc.m_angle); }
bool ON_BinaryArchive::WriteArc(const ON_Arc& arc) { return WriteCircle(arc) && WriteInterval(arc.m_angle); }

// -------------------------------------------------------------------- strings
bool ON_BinaryArchive::ReadStringSize(std::size_t* sizeof_string) {
  ON__UINT32 n = 0;
  if (!ReadInt(&n)) return false;
  // Counts of 0x10000000 (268435456) and above are refused; the string writers keep to the same
  // bound.
  if (0 != (0xF000000u & n)) {
    ON_ERROR("ON_BinaryArchive::ReadStringSize - string element count is impossibly large");
    ++m_critical_error_count;
    return false;
  }
  // Checked at one byte per element, the least a string can need. The wide string reader repeats
  // the check with two.
  if (!CountFits(n, 1)) {
    ON_ERROR("ON_BinaryArchive::ReadStringSize - string element count exceeds the bytes left");
    ++m_critical_error_count;
    return false;
  }
  if (sizeof_string) *sizeof_string = n;
  return true;
}
bool ON_BinaryArchive::ReadString(std::size_t length, char* p) { return ReadChar(length, p); }
bool ON_BinaryArchive::ReadString(std::size_t length, unsigned char* p) { return ReadChar(length, p); }

bool ON_BinaryArchive::ReadString(ON_String& s) {
  s.Empty();
  std::size_t n = 0;
  // The stored count includes the terminating null: "abc" arrives as 4 and then 4 bytes. A count
  // of 0 is an empty string with no bytes after it.
  if (!ReadStringSize(&n)) return false;
  if (n == 0) return true;
  std::string buf(n, '\0');
  if (!ReadChar(n, buf.data())) return false;
  // Cuts the buffer at its first null, so the terminator does not become part of the string. If
  // the data holds no null, the one std::string keeps behind its contents stops strlen.
  buf.resize(std::strlen(buf.c_str()));
  s = ON_String(buf);
  return true;
}

bool ON_BinaryArchive::ReadString(ON_wString& s) {
  s.Empty();
  std::size_t n = 0;
  if (!ReadStringSize(&n)) return false;
  if (n == 0) return true;
  // The count is in 16-bit units, so twice as many bytes must be there before the buffer is
  // allocated.
  if (!CheckAvailable(static_cast<ON__UINT64>(n) * 2)) return false;
  std::u16string buf(n, u'\0');
  if (!ReadShort(n, reinterpret_cast<unsigned short*>(buf.data()))) return false;
  std::size_t len = 0;
  while (len < n && buf[len] != 0) ++len;
  // Only the units before the first null are converted; all n units have been consumed either way,
  // so the position is right for the next value.
  s = ON_wString::FromUTF16(buf.data(), len);
  return true;
}

bool ON_BinaryArchive::WriteString(const char* s) {
  std::size_t n = s ? std::strlen(s) : 0;
  // The terminator is counted only for a string with text. Null and empty strings are both written
  // as a bare count of 0, and come back as empty.
  if (n > 0) ++n;
  if (n > 0xFFFFFFFu) return false;
  return WriteInt(static_cast<unsigned int>(n)) && (n == 0 || WriteChar(n, s));
}
bool ON_BinaryArchive::WriteString(const unsigned char* s) { return WriteString(reinterpret_cast<const char*>(s)); }
bool ON_BinaryArchive::WriteString(const ON_String& s) { return WriteString(s.Array()); }
bool ON_BinaryArchive::WriteString(const wchar_t* s) { return WriteString(ON_wString(s)); }
bool ON_BinaryArchive::WriteString(const ON_wString& s) {
  // Length is counted after conversion: a character outside the basic plane takes two UTF-16
  // units, so the count can differ from the length of s.
  std::u16string u = s.ToUTF16();
  if (u.empty()) return WriteInt(0u);
  u.push_back(u'\0');
  if (u.size() > 0xFFFFFFFu) return false;
  return WriteInt(static_cast<unsigned int>(u.size())) &&
         WriteShort(u.size(), reinterpret_cast<const unsigned short*>(u.data()));
}

// --------------------------------------------------------------------- arrays
bool ON_BinaryArchive::ReadArrayCount(int* count, std::size_t elem_size) {
  int n = 0;
  if (count) *count = 0;
  if (!ReadInt(&n)) return false;
  // elem_size is the least number of bytes an element takes in the file. A damaged count is caught
  // here, before the callers reserve memory for it, and a negative one fails as well.
  if (!CountFits(n, static_cast<double>(elem_size))) {
    ON_ERROR("ON_BinaryArchive::ReadArray - element count exceeds the bytes left");
    ++m_critical_error_count;
    return false;
  }
  if (count) *count = n;
  return true;
}

namespace {
// Reads a counted list one element at a time, for types that need a conversion or a reader of
// their own. The array is emptied when an element fails, so callers see the full list or none of
// it.
template <class T, class F>
bool ReadArrayOf(ON_BinaryArchive& ar, ON_SimpleArray<T>& a, std::size_t file_elem_size, F read_one) {
  a.Empty();
  int n = 0;
  if (!ar.ReadArrayCount(&n, file_elem_size)) return false;
  a.Reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    T& e = a.AppendNew();
    if (!read_one(e)) {
      a.Empty();
      return false;
    }
  }
  return true;
}
template <class T, class F>
bool WriteArrayOf(ON_BinaryArchive& ar, const ON_SimpleArray<T>& a, F write_one) {
  const int n = a.Count();
  if (!ar.WriteInt(n)) return false;
  for (int i = 0; i < n; ++i)
    if (!write_one(a[i])) return false;
  return true;
}
// Bulk form for types stored as count * sizeof(T) bytes in the file.
template <class T>
bool ReadPodArray(ON_BinaryArchive& ar, ON_SimpleArray<T>& a, bool (ON_BinaryArchive::*rd)(std::size_t, T*)) {
  a.Empty();
  int n = 0;
  if (!ar.ReadArrayCount(&n, sizeof(T))) return false;
  // The array gets its final size first because the block read fills its storage directly.
  a.SetCount(n);
  if (n > 0 && !(ar.*rd)(static_cast<std::size_t>(n), a.Array())) {
    a.Empty();
    return false;
  }
  return true;
}
template <class T>
bool WritePodArray(ON_BinaryArchive& ar, const ON_SimpleArray<T>& a,
                   bool (ON_BinaryArchive::*wr)(std::size_t, const T*)) {
  const int n = a.Count();
  // An empty array is just its count; the block writer is not called with a possibly null pointer.
  return ar.WriteInt(n) && (n == 0 || (ar.*wr)(static_cast<std::size_t>(n), a.Array()));
}
}  // namespace

// Read singly so that ReadBool turns each byte into a proper bool; copying raw bytes could store
// values other than 0 and 1.
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<bool>& a) {
  return ReadArrayOf(*this, a, 1, [this](bool& b) { return ReadBool(&b); });
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<bool>& a) {
  return WriteArrayOf(*this, a, [this](bool b) { return WriteBool(b); });
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<char>& a) {
  // The explicit template argument fixes the member pointer type, and that selects the matching
  // overload of ReadChar.
  return ReadPodArray<char>(*this, a, &ON_BinaryArchive::ReadChar);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<char>& a) {
  return WritePodArray<char>(*this, a, &ON_BinaryArchive::WriteChar);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<unsigned char>& a) {
  return ReadPodArray<unsigned char>(*this, a, &ON_BinaryArchive::ReadChar);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<unsigned char>& a) {
  return WritePodArray<unsigned char>(*this, a, &ON_BinaryArchive::WriteChar);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<short>& a) {
  return ReadPodArray<short>(*this, a, &ON_BinaryArchive::ReadShort);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<short>& a) {
  return WritePodArray<short>(*this, a, &ON_BinaryArchive::WriteShort);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<unsigned short>& a) {
  return ReadPodArray<unsigned short>(*this, a, &ON_BinaryArchive::ReadShort);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<unsigned short>& a) {
  return WritePodArray<unsigned short>(*this, a, &ON_BinaryArchive::WriteShort);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<int>& a) {
  return ReadPodArray<int>(*this, a, &ON_BinaryArchive::ReadInt);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<int>& a) {
  return WritePodArray<int>(*this, a, &ON_BinaryArchive::WriteInt);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<unsigned int>& a) {
  return ReadPodArray<unsigned int>(*this, a, &ON_BinaryArchive::ReadInt);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<unsigned int>& a) {
  return WritePodArray<unsigned int>(*this, a, &ON_BinaryArchive::WriteInt);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<float>& a) {
  return ReadPodArray<float>(*this, a, &ON_BinaryArchive::ReadFloat);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<float>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<double>& a) {
  return ReadPodArray<double>(*this, a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<double>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_Color>& a) {
  return ReadArrayOf(*this, a, 4, [this](ON_Color& c) { return ReadColor(c); });
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_Color>& a) {
  return WriteArrayOf(*this, a, [this](const ON_Color& c) { return WriteColor(c); });
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_UUID>& a) {
  return ReadArrayOf(*this, a, 16, [this](ON_UUID& u) { return ReadUuid(u); });
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_UUID>& a) {
  return WriteArrayOf(*this, a, [this](const ON_UUID& u) { return WriteUuid(u); });
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_UuidIndex>& a) {
  // Each entry is a 16-byte id and a 4-byte index, which gives the 20 passed as element size.
  return ReadArrayOf(*this, a, 20, [this](ON_UuidIndex& u) { return ReadUuid(u.m_id) && ReadInt(&u.m_i); });
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_UuidIndex>& a) {
  return WriteArrayOf(*this, a, [this](const ON_UuidIndex& u) { return WriteUuid(u.m_id) && WriteInt(u.m_i); });
}

// Two ways to define array methods follow. This one goes element by element through RD and WR, and
// SIZE must be the bytes those calls move, because the count is checked against it.
#define ON_ARCHIVE_VALUE_ARRAY(T, SIZE, RD, WR)                          \
  bool ON_BinaryArchive::ReadArray(ON_SimpleArray<T>& a) {               \
    return ReadArrayOf(*this, a, SIZE, [this](T& v) { return RD(v); });  \
  }                                                                      \
  bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<T>& a) {        \
    return WriteArrayOf(*this, a, [this](const T& v) { return WR(v); }); \
  }
// Points and vectors are packed doubles or floats, exactly as in the file, so
// their arrays move as one block (mesh vertex arrays are large).
#define ON_ARCHIVE_PACKED_ARRAY(T, SIZE)                                                        \
  static_assert(sizeof(T) == SIZE, #T " must be packed");                                       \
  bool ON_BinaryArchive::ReadArray(ON_SimpleArray<T>& a) {                                      \
    a.Empty();                                                                                  \
    int n = 0;                                                                                  \
    if (!ReadArrayCount(&n, SIZE)) return false;                                                \
    a.SetCount(n);                                                                              \
    if (n > 0 && !ReadByte(static_cast<std::size_t>(n) * SIZE, a.Array())) {                    \
      a.Empty();                                                                                \
      return false;                                                                             \
    }                                                                                           \
    return true;                                                                                \
  }                                                                                             \
  bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<T>& a) {                               \
    const int n = a.Count();                                                                    \
    return WriteInt(n) && (n == 0 || WriteByte(static_cast<std::size_t>(n) * SIZE, a.Array())); \
  }
// The size is both the file size and, by the static_assert, the size in memory. A type that gained
// a member or padding would stop the build here instead of shifting every later value in the file.
// The last four types go through their own readers.
ON_ARCHIVE_PACKED_ARRAY(ON_2dPoint, 16)
ON_ARCHIVE_PACKED_ARRAY(ON_3dPoint, 24)
ON_ARCHIVE_PACKED_ARRAY(ON_4dPoint, 32)
ON_ARCHIVE_PACKED_ARRAY(ON_2dVector, 16)
ON_ARCHIVE_PACKED_ARRAY(ON_3dVector, 24)
ON_ARCHIVE_PACKED_ARRAY(ON_2fPoint, 8)
ON_ARCHIVE_PACKED_ARRAY(ON_3fPoint, 12)
ON_ARCHIVE_PACKED_ARRAY(ON_2fVector, 8)
ON_ARCHIVE_PACKED_ARRAY(ON_3fVector, 12)
ON_ARCHIVE_PACKED_ARRAY(ON_Interval, 16)
ON_ARCHIVE_VALUE_ARRAY(ON_Xform, 128, ReadXform, WriteXform)
ON_ARCHIVE_VALUE_ARRAY(ON_BoundingBox, 48, ReadBoundingBox, WriteBoundingBox)
ON_ARCHIVE_VALUE_ARRAY(ON_Line, 48, ReadLine, WriteLine)
ON_ARCHIVE_VALUE_ARRAY(ON_Plane, 128, ReadPlane, WritePlane)
#undef ON_ARCHIVE_PACKED_ARRAY
#undef ON_ARCHIVE_VALUE_ARRAY

namespace {

// String arrays: a count, then each string (at least its 4-byte length).
template <class S>
bool ReadStringArray(ON_BinaryArchive& ar, ON_ClassArray<S>& a) {
  a.Empty();
  int n = 0;
  if (!ar.ReadArrayCount(&n, 4)) return false;
  a.Reserve(static_cast<std::size_t>(n));
  // Strings already read stay in the array when a later one fails, unlike the value arrays above,
  // which are emptied.
  for (int i = 0; i < n; ++i)
    if (!ar.ReadString(a.AppendNew())) return false;
  return true;
}
template <class S>
bool WriteStringArray(ON_BinaryArchive& ar, const ON_ClassArray<S>& a) {
  if (!ar.WriteInt(a.Count())) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (!ar.WriteString(a[i])) return false;
  return true;
}

}  // namespace

bool ON_BinaryArchive::ReadArray(ON_ClassArray<ON_String>& a) { return ReadStringArray(*this, a); }
bool ON_BinaryArchive::WriteArray(const ON_ClassArray<ON_String>& a) { return WriteStringArray(*this, a); }
bool ON_BinaryArchive::ReadArray(ON_ClassArray<ON_wString>& a) { return ReadStringArray(*this, a); }
bool ON_BinaryArchive::WriteArray(const ON_ClassArray<ON_wString>& a) { return WriteStringArray(*this, a); }

// --------------------------------------------------------------------- chunks
bool ON_BinaryArchive::ReadChunkValue(ON__UINT32 tcode, ON__INT64* value) {
  // With 8-byte lengths signedness needs no choice. With 4 bytes it does: the bits FFFFFFFF give
  // 4294967295 for TCODE_RGB, but -1 for a short code outside the unsigned list.
  if (SizeofChunkLength() == 8) return ReadBigInt(value);
  if (IsUnsignedChunkTypecode(tcode)) {
    ON__UINT32 u = 0;
    if (!ReadInt(&u)) return false;
    *value = static_cast<ON__INT64>(u);
  } else {
    ON__INT32 i = 0;
    if (!ReadInt(&i)) return false;
    *value = i;
  }
  return true;
}

bool ON_BinaryArchive::WriteChunkValue(ON__UINT32 tcode, ON__INT64 value) {
  if (SizeofChunkLength() == 8) return WriteBigInt(value);
  if (IsUnsignedChunkTypecode(tcode)) {
    // A value the 4-byte field cannot hold is refused, so that ReadChunkValue gets back exactly
    // what was passed in here.
    if (value < 0 || value > 0xFFFFFFFFLL) return false;
    return WriteInt(static_cast<unsigned int>(value));
  }
  if (value < std::numeric_limits<ON__INT32>::min() || value > std::numeric_limits<ON__INT32>::max()) return false;
  return WriteInt(static_cast<int>(value));
}

// Header bytes never enter a chunk CRC (the length is patched after writing).
bool ON_BinaryArchive::ReadChunkHeader(ON__UINT32* tcode, ON__INT64* value) {
  // The switch is put back even when the read fails, so the enclosing chunk's CRC goes on as
  // before. On failure the outputs hold whatever was decoded, with zero for the rest.
  const bool saved = m_bDoChunkCRC;
  m_bDoChunkCRC = false;
  ON__UINT32 t = 0;
  ON__INT64 v = 0;
  const bool rc = ReadInt(&t) && ReadChunkValue(t, &v);
  m_bDoChunkCRC = saved;
  *tcode = t;
  *value = v;
  return rc;
}

bool ON_BinaryArchive::PushChunk(ON__UINT32 tcode, ON__INT64 value) {
  ON_3DM_BIG_CHUNK c;
  std::memset(&c, 0, sizeof(c));
  c.m_typecode = tcode;
  c.m_big_value = value;
  // Taken after the header, so the start offset is the first byte of the body and the length field
  // lies directly before it. EndWrite3dmChunk depends on this to find the field.
  c.m_start_offset = CurrentPosition();
  c.m_end_offset = c.m_start_offset;
  // Some version 1 files hold a short chunk with type code 0.
  c.m_bLongChunk = (0 == (TCODE_SHORT & tcode)) && (tcode != 0 || m_3dm_version != 1);
  if (c.m_bLongChunk) {
    // A negative length fails before anything is pushed, so the caller has no chunk to end.
    if (value < 0) return false;
    if (m_3dm_version == 1 && 0 != (TCODE_LEGACY_GEOMETRY & tcode)) {
      c.m_do_crc16 = true;  // version 1 geometry carries 16-bit CRCs
      // The 16-bit sum is seeded with 1 and the 32-bit one with the 0 left by memset. Writer and
      // reader both start here, so the seeds cannot drift apart.
      c.m_crc16 = 1;
    } else if (tcode == TCODE_SUMMARY && m_3dm_version == 1) {
      c.m_do_crc16 = true;
      c.m_crc16 = 1;
    } else if (tcode == (TCODE_OPENNURBS_OBJECT | TCODE_CRC | 0x7FFD)) {
      if (m_3dm_version == 1) {
        c.m_do_crc16 = true;
        c.m_crc16 = 1;
      } else {
        c.m_do_crc32 = true;
      }
    } else if (m_3dm_version != 1 && 0 != (TCODE_CRC & tcode)) {
      c.m_do_crc32 = true;
    }
    // Only a reader knows the end already. While writing, the end offset stays equal to the start
    // and the length comes from the final position.
    if (ReadMode()) c.m_end_offset = c.m_start_offset + static_cast<ON__UINT64>(value);
  }
  m_chunk.push_back(c);
  // The cached limit belongs to the previous innermost chunk and has to be worked out again. Each
  // change of m_chunk needs this.
  m_read_limit_known = false;
  m_bDoChunkCRC = c.m_do_crc16 || c.m_do_crc32;
  return true;
}

bool ON_BinaryArchive::BeginWrite3dmChunk(unsigned int tcode, int value) {
  ON__INT64 v = value;
  // Goes through 32 bits so that an unsigned value passed as a negative int keeps its bits: -1
  // becomes 4294967295. Widened directly it would stay -1, which the 4-byte writer rejects.
  if (IsUnsignedChunkTypecode(tcode)) v = static_cast<ON__INT64>(static_cast<ON__UINT32>(value));
  return BeginWrite3dmBigChunk(tcode, v);
}

bool ON_BinaryArchive::BeginWrite3dmBigChunk(ON__UINT32 tcode, ON__INT64 value) {
  if (!WriteMode()) return false;
  m_bDoChunkCRC = false;
  // A long chunk starts with length 0, which EndWrite3dmChunk overwrites, so the medium must be
  // able to seek back. A short chunk's value is final here.
  const ON__INT64 header_value = (0 == (TCODE_SHORT & tcode)) ? 0 : value;  // lengths are patched at the end
  bool rc = WriteInt(tcode) && WriteChunkValue(tcode, header_value);
  if (rc) rc = PushChunk(tcode, header_value);
  if (!rc) {
    // The header turned the CRC off. With no new chunk on the stack, it has to be set again for
    // the chunk that is still open.
    m_bDoChunkCRC = !m_chunk.empty() && (m_chunk.back().m_do_crc16 || m_chunk.back().m_do_crc32);
    ++m_critical_error_count;
  }
  return rc;
}

bool ON_BinaryArchive::BeginWrite3dmChunk(unsigned int tcode, int major_version, int minor_version) {
  // Only long chunks can hold the two version ints, and the lower bounds match those tested when
  // the chunk is read.
  if (!WriteMode() || tcode == 0 || 0 != (tcode & TCODE_SHORT) || major_version <= 0 || minor_version < 0) return false;
  if (!BeginWrite3dmChunk(tcode, 0)) return false;
  if (WriteInt(major_version) && WriteInt(minor_version)) return true;
  // Ends the chunk again, so that a false result leaves nothing open for the caller.
  EndWrite3dmChunk();
  return false;
}

bool ON_BinaryArchive::EndWrite3dmChunk() {
  if (!WriteMode() || m_chunk.empty()) return false;
  bool rc = true;
  // Closes in a fixed order: CRC first, then the length in the header, then back to the end. The
  // length counts the CRC, so a body of 100 bytes with a 32-bit CRC is stored as 104.
  ON_3DM_BIG_CHUNK c = m_chunk.back();
  if (c.m_bLongChunk) {
    if (c.m_do_crc16) {
      const unsigned char zero[2] = {0, 0};
      // The sum is run over two zero bytes and stored high byte first. A reader that runs the same
      // sum over body and stored bytes then ends at zero, which is the test in EndRead3dmChunk.
      const ON__UINT16 crc = ON_CRC16(c.m_crc16, 2, zero);
      const unsigned char bytes[2] = {static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc & 0xFF)};
      rc = WriteRaw(2, bytes);
    } else if (c.m_do_crc32) {
      rc = WriteInt(c.m_crc32);
    }
    // Off before the length is patched, since header bytes are not part of any CRC.
    m_bDoChunkCRC = false;
    const ON__UINT64 end = CurrentPosition();
    if (end < c.m_start_offset) {
      rc = false;
    } else {
      const ON__UINT64 length = end - c.m_start_offset;
      if (SizeofChunkLength() == 4 && length > 0xFFFFFFFFu) rc = false;
      // Steps back over the length field, 4 or 8 bytes before the body.
      if (!BigSeekFromStart(c.m_start_offset - SizeofChunkLength())) {
        rc = false;
      } else {
        if (SizeofChunkLength() == 8) {
          if (!WriteBigInt(static_cast<ON__INT64>(length))) rc = false;
        } else if (!WriteInt(static_cast<unsigned int>(length))) {
          rc = false;
        }
        if (!BigSeekFromStart(end)) rc = false;
      }
    }
  }
  // Popped even after a failure, so begin and end stay paired; the failure shows in the result and
  // in the error count.
  m_chunk.pop_back();
  m_read_limit_known = false;
  if (m_chunk.empty()) {
    m_bDoChunkCRC = false;
    // Ending the outermost chunk pushes buffered bytes out to the medium.
    Flush();
  } else {
    m_bDoChunkCRC = m_chunk.back().m_do_crc16 || m_chunk.back().m_do_crc32;
  }
  if (!rc) ++m_critical_error_count;
  return rc;
}

bool ON_BinaryArchive::Write3dmChunkVersion(int major_version, int minor_version) {
  // Each number has half a byte, hence the limit of 15. Version 2.2 becomes 2 * 16 + 2 = 34, and
  // the reader splits it with a shift and a mask.
  if (major_version < 0 || major_version > 15 || minor_version < 0 || minor_version > 15) return false;
  return WriteChar(static_cast<unsigned char>(major_version * 16 + minor_version));
}
bool ON_BinaryArchive::Read3dmChunkVersion(int* major_version, int* minor_version) {
  unsigned char v = 0;
  const bool rc = ReadChar(&v);
  if (major_version) *major_version = v >> 4;
  if (minor_version) *minor_version = v & 0x0F;
  return rc;
}

bool ON_BinaryArchive::BeginRead3dmBigChunk(unsigned int* tcode, ON__INT64* value) {
  if (tcode) *tcode = 0;
  if (value) *value = 0;
  if (!ReadMode()) return false;
  ON__UINT32 t = 0;
  ON__INT64 v = 0;
  // From here on the position is past the header, and a failure does not move it back.
  // PeekAt3dmBigChunkType is the way to look without moving.
  if (!ReadChunkHeader(&t, &v)) return false;
  const bool bLong = (0 == (TCODE_SHORT & t)) && (t != 0 || m_3dm_version != 1);
  if (bLong) {
    // The chunk must fit inside its parent and the archive.
    if (v < 0 || static_cast<ON__UINT64>(v) > BytesLeft()) {
      // The outputs still report the type and length found, but no chunk is open and End must not
      // be called for it.
      ON_ERROR("ON_BinaryArchive::BeginRead3dmChunk - chunk length overruns its parent or the archive");
      ++m_critical_error_count;
      if (tcode) *tcode = t;
      if (value) *value = v;
      return false;
    }
    if (t == TCODE_ENDOFFILE && m_3dm_version <= 1) {
      // Version 1 writers copied end marks into the middle of files.
      const ON__UINT64 size = ArchiveSize();
      // An end mark whose body stops short of the archive's end cannot be the real one. It is
      // renamed so that loops which stop at TCODE_ENDOFFILE carry on past it.
      if (size > 0 && CurrentPosition() + static_cast<ON__UINT64>(v) < size) t = TCODE_ENDOFFILE_GOO;
    }
  }
  if (!PushChunk(t, v)) {
    ++m_critical_error_count;
    return false;
  }
  if (tcode) *tcode = t;
  if (value) *value = v;
  return true;
}

bool ON_BinaryArchive::BeginRead3dmChunk(unsigned int* tcode, ON__INT64* value) {
  return BeginRead3dmBigChunk(tcode, value);
}

bool ON_BinaryArchive::BeginRead3dmChunk(unsigned int* tcode, int* value) {
  unsigned int t = 0;
  ON__INT64 v = 0;
  if (!BeginRead3dmBigChunk(&t, &v)) {
    if (tcode) *tcode = t;
    if (value) *value = 0;
    return false;
  }
  if (tcode) *tcode = t;
  if (value) {
    // Unsigned values keep their 32 bits and can come out negative: 4294967295 gives -1. Callers
    // that need the true number use the ON__INT64 form.
    if (IsUnsignedChunkTypecode(t)) {
      if (v < 0 || v > 0xFFFFFFFFLL) {
        // The chunk is already open at this point, so it is ended before the failure is reported.
        EndRead3dmChunk(true);
        return false;
      }
      *value = static_cast<int>(static_cast<ON__UINT32>(v));
    } else {
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        EndRead3dmChunk(true);
        return false;
      }
      *value = static_cast<int>(v);
    }
  }
  return true;
}

bool ON_BinaryArchive::BeginRead3dmChunk(unsigned int expected_tcode, int* major_version, int* minor_version) {
  if (!ReadMode() || expected_tcode == 0 || 0 != (expected_tcode & TCODE_SHORT) || major_version == nullptr ||
      minor_version == nullptr)
    return false;
  *major_version = 0;
  *minor_version = 0;
  unsigned int t = 0;
  ON__INT64 v = 0;
  // Peeking leaves the position alone, so a chunk of another type can still be opened by other
  // means. The two version ints need at least 8 bytes of body.
  if (!PeekAt3dmBigChunkType(&t, &v) || t != expected_tcode || v < 8) return false;
  if (!BeginRead3dmBigChunk(&t, &v)) return false;
  bool rc = ReadInt(major_version) && *major_version >= 1 && ReadInt(minor_version) && *minor_version >= 0;
  // Unlike a type mismatch, a bad version ends the opened chunk, which leaves the position behind
  // it.
  if (!rc) EndRead3dmChunk(true);
  return rc;
}

bool ON_BinaryArchive::EndRead3dmChunk(bool bSupressPartiallyReadChunkWarning) {
  if (!ReadMode() || m_chunk.empty()) return false;
  bool rc = true;
  ON_3DM_BIG_CHUNK& c = m_chunk.back();
  ON__UINT64 pos = CurrentPosition();
  const ON__UINT64 end = c.m_end_offset;
  if (c.m_bLongChunk) {
    // The CRC is tested only when exactly its own bytes remain. If more is left, the running sum
    // has not covered the whole body and a comparison would mean nothing.
    if (c.m_do_crc16 && pos + 2 == end) {
      unsigned char crc[2] = {0, 0};
      if (ReadRaw(2, crc)) {
        pos += 2;
        // The two bytes just read went through the sum as well, so an intact chunk ends at zero.
        if (c.m_crc16 != 0) {
          ++m_bad_crc_count;
          ON_ERROR("ON_BinaryArchive::EndRead3dmChunk - CRC16 error");
        }
      } else {
        rc = false;
      }
    } else if (c.m_do_crc32 && pos + 4 == end) {
      // Saved first, because reading the stored value also runs it through m_crc32.
      const ON__UINT32 crc1 = c.m_crc32;
      ON__UINT32 crc0 = 0;
      if (ReadInt(&crc0)) {
        pos += 4;
        if (crc0 != crc1) {
          // A mismatch is counted and logged but does not make the result false. Callers that care
          // must compare m_bad_crc_count before and after.
          ++m_bad_crc_count;
          ON_ERROR("ON_BinaryArchive::EndRead3dmChunk - CRC32 error");
        }
      } else {
        rc = false;
      }
    }
    // A position outside the chunk means that someone moved the archive while it was open. It is
    // set to the chunk's end, so that reading can resume at the next header, but the result stays
    // false.
    if (pos < c.m_start_offset || pos > end) {
      ++m_critical_error_count;
      rc = false;
      if (!BigSeekFromStart(end)) rc = false;
    } else if (pos != end) {
      // Partly read chunk (newer minor version or skipped data).
      (void)bSupressPartiallyReadChunkWarning;
      // Unread data is stepped over, and the next read starts at the following chunk.
      if (!BigSeekFromStart(end)) rc = false;
    }
  }
  m_chunk.pop_back();
  m_read_limit_known = false;
  m_bDoChunkCRC = !m_chunk.empty() && (m_chunk.back().m_do_crc16 || m_chunk.back().m_do_crc32);
  if (!rc) ++m_critical_error_count;
  return rc;
}

bool ON_BinaryArchive::PeekAt3dmBigChunkType(ON__UINT32* tcode, ON__INT64* value) {
  if (!ReadMode()) return false;
  const std::size_t pos0 = CurrentPosition();
  ON__UINT32 t = 0;
  ON__INT64 v = 0;
  const int saved_errors = m_critical_error_count;
  const bool rc = ReadChunkHeader(&t, &v);
  m_critical_error_count = saved_errors;  // running into the end while peeking is not an error
  const std::size_t pos1 = CurrentPosition();
  // ReadChunkHeader can stop halfway, so the position is restored after failures too.
  if (pos1 != pos0 && !SeekFromStart(pos0)) return false;
  if (tcode) *tcode = rc ? t : 0;
  if (value) *value = rc ? v : 0;
  return rc;
}

bool ON_BinaryArchive::PeekAt3dmChunkType(unsigned int* tcode, int* value) {
  ON__UINT32 t = 0;
  ON__INT64 v = 0;
  if (!PeekAt3dmBigChunkType(&t, &v)) return false;
  if (tcode) *tcode = t;
  // Narrowed without a range check; lengths beyond an int need the big form.
  if (value) *value = static_cast<int>(v);
  return true;
}

// --------------------------------------------------------------- chunk guards
ON_ReadChunkGuard::ON_ReadChunkGuard(ON_BinaryArchive& archive) : m_archive(&archive) {
  m_open = archive.BeginRead3dmBigChunk(&m_tcode, &m_value);
}

ON_ReadChunkGuard::ON_ReadChunkGuard(ON_BinaryArchive& archive, unsigned int expected_tcode) : m_archive(&archive) {
  m_open = archive.BeginRead3dmChunk(expected_tcode, &m_major_version, &m_minor_version);
  if (m_open) {
    // The opening call returns only the versions, so type and value are fetched from the top of
    // the chunk stack.
    ON_3DM_BIG_CHUNK chunk;
    archive.GetCurrentChunk(chunk);
    m_tcode = chunk.m_typecode;
    m_value = chunk.m_big_value;
  }
}

ON_ReadChunkGuard::ON_ReadChunkGuard(ON_ReadChunkGuard&& other) noexcept
    : m_archive(other.m_archive),
      m_open(other.m_open),
      m_tcode(other.m_tcode),
      m_value(other.m_value),
      m_major_version(other.m_major_version),
      m_minor_version(other.m_minor_version) {
  // The source gives up the chunk; otherwise both destructors would end it and the second would
  // close its parent.
  other.m_open = false;
}

ON_ReadChunkGuard::~ON_ReadChunkGuard() {
  // Covers early returns: the chunk is closed and the position moved to its end. The result is
  // dropped, so code that needs it calls End.
  if (m_open) m_archive->EndRead3dmChunk(true);
}

bool ON_ReadChunkGuard::End(bool bSupressPartiallyReadChunkWarning) {
  if (!m_open) return false;
  // Cleared before ending, so a second End returns false and the destructor does nothing, even
  // when this end fails.
  m_open = false;
  return m_archive->EndRead3dmChunk(bSupressPartiallyReadChunkWarning);
}

ON_WriteChunkGuard::ON_WriteChunkGuard(ON_BinaryArchive& archive, unsigned int tcode, int value) : m_archive(&archive) {
  m_open = archive.BeginWrite3dmChunk(tcode, value);
}

ON_WriteChunkGuard::ON_WriteChunkGuard(ON_BinaryArchive& archive, unsigned int tcode, int major_version,
                                       int minor_version)
    : m_archive(&archive) {
  m_open = archive.BeginWrite3dmChunk(tcode, major_version, minor_version);
}

ON_WriteChunkGuard::ON_WriteChunkGuard(ON_WriteChunkGuard&& other) noexcept
    : m_archive(other.m_archive), m_open(other.m_open) {
  other.m_open = false;
}

ON_WriteChunkGuard::~ON_WriteChunkGuard() {
  // An early return still patches the length and pops the chunk, which keeps the outer chunks well
  // formed.
  if (m_open) m_archive->EndWrite3dmChunk();
}

bool ON_WriteChunkGuard::End() {
  if (!m_open) return false;
  m_open = false;
  return m_archive->EndWrite3dmChunk();
}

bool ON_BinaryArchive::SkipChunk(unsigned int* tcode) {
  // Opening and ending without a read is enough, since End moves past whatever is left.
  ON_ReadChunkGuard chunk(*this);
  if (!chunk.IsOpen()) return false;
  if (tcode) *tcode = chunk.Typecode();
  return chunk.End(true);
}

bool ON_BinaryArchive::Seek3dmChunkFromCurrentPosition(unsigned int tcode) {
  if (!ReadMode()) return false;
  const std::size_t pos0 = CurrentPosition();
  const ON__UINT64 limit = ReadLimit();
  const ON__UINT64 header = 4 + SizeofChunkLength();
  // Stops while a whole header still fits, 8 or 12 bytes depending on the length size, and so
  // stays inside the current chunk.
  while (CurrentPosition() + header <= limit) {
    ON__UINT32 t = 0;
    ON__INT64 v = 0;
    if (!PeekAt3dmBigChunkType(&t, &v)) break;
    // Found by peeking, so the position is at the header and the caller can open the chunk next.
    if (t == tcode) return true;
    // A chunk whose body is nothing but its CRC looks fully read to EndRead3dmChunk and would be
    // checked, so the count is saved here.
    const int bad = m_bad_crc_count;
    if (!SkipChunk()) break;
    m_bad_crc_count = bad;  // skipped chunks are not verified
    if (t == TCODE_ENDOFFILE) break;
  }
  // Not found: the caller gets its old position back.
  SeekFromStart(pos0);
  return false;
}

bool ON_BinaryArchive::Seek3dmChunkFromStart(unsigned int tcode) {
  if (!ReadMode()) return false;
  const std::size_t pos0 = CurrentPosition();
  ON__UINT64 start = 0;
  // The start is the body of the innermost long chunk, or the archive's first byte when none is
  // open. A search inside a chunk thus sees its children only.
  for (auto it = m_chunk.rbegin(); it != m_chunk.rend(); ++it)
    if (it->m_bLongChunk) {
      start = it->m_start_offset;
      break;
    }
  if (!BigSeekFromStart(start)) return false;
  if (Seek3dmChunkFromCurrentPosition(tcode)) return true;
  SeekFromStart(pos0);
  return false;
}

bool ON_BinaryArchive::Write3dmGoo(unsigned int tcode, ON__INT64 value, std::size_t sizeof_data, const void* data) {
  if (!WriteMode()) return false;
  const bool saved = m_bDoChunkCRC;
  m_bDoChunkCRC = false;
  // Writes a whole chunk from bytes that are ready. Nothing is pushed and no CRC or length is
  // patched in, so for a long type the value must equal sizeof_data and the data must already end
  // with any CRC it needs.
  bool rc = WriteInt(tcode) && WriteChunkValue(tcode, value);
  if (rc && 0 == (tcode & TCODE_SHORT) && sizeof_data > 0) rc = WriteByte(sizeof_data, data);
  m_bDoChunkCRC = saved;
  return rc;
}

bool ON_BinaryArchive::GetCurrentChunk(ON_3DM_CHUNK& chunk) const {
  std::memset(&chunk, 0, sizeof(chunk));
  // With no chunk open the result is zeroed and false is returned.
  if (m_chunk.empty()) return false;
  const ON_3DM_BIG_CHUNK& c = m_chunk.back();
  chunk.m_offset = static_cast<std::size_t>(c.m_start_offset);
  chunk.m_typecode = c.m_typecode;
  chunk.m_value = static_cast<int>(c.m_big_value);
  chunk.m_do_length = c.m_bLongChunk ? 1 : 0;
  chunk.m_crc16 = c.m_crc16;
  chunk.m_crc32 = c.m_crc32;
  return true;
}
bool ON_BinaryArchive::GetCurrentChunk(ON_3DM_BIG_CHUNK& big_chunk) const {
  std::memset(&big_chunk, 0, sizeof(big_chunk));
  if (m_chunk.empty()) return false;
  big_chunk = m_chunk.back();
  return true;
}

bool ON_BinaryArchive::EnableCRCCalculation(bool bEnable) {
  const bool prev = m_bDoChunkCRC;
  // Enabling takes effect only when the innermost chunk carries a CRC. The previous state is
  // returned for the caller to restore.
  m_bDoChunkCRC = bEnable && !m_chunk.empty() && (m_chunk.back().m_do_crc16 || m_chunk.back().m_do_crc32);
  return prev;
}

// --------------------------------------------------------- compressed buffers
bool ON_BinaryArchive::WriteCompressedBuffer(std::size_t sizeof__inbuffer, const void* inbuffer) {
  if (!WriteMode()) return false;
  if (sizeof__inbuffer > 0 && inbuffer == nullptr) return false;
  if (sizeof__inbuffer > 0xFFFFFFFFu) return false;
  // The layout is a 4-byte size, a 4-byte CRC of the plain bytes, a method byte and then the data.
  // A size of 0 ends the record right there.
  if (!WriteSize(sizeof__inbuffer)) return false;
  if (sizeof__inbuffer == 0) return true;
  if (!WriteInt(ON_CRC32(0, sizeof__inbuffer, inbuffer))) return false;
  // Up to 128 bytes are stored as they are; from 129 on they are deflated.
  const unsigned char method = (sizeof__inbuffer > 128) ? 1 : 0;
  if (!WriteChar(method)) return false;
  if (method == 0) return WriteByte(sizeof__inbuffer, inbuffer);

  // compressBound gives the worst case, so compress2 has room even for data that does not shrink.
  // It then lowers out_size to the bytes really used.
  uLongf out_size = compressBound(static_cast<uLong>(sizeof__inbuffer));
  std::vector<unsigned char> out(out_size);
  if (compress2(out.data(), &out_size, static_cast<const Bytef*>(inbuffer), static_cast<uLong>(sizeof__inbuffer),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  // The chunk records the compressed length, which the size field does not, and lets a reader skip
  // the data.
  ON_WriteChunkGuard chunk(*this, TCODE_ANONYMOUS_CHUNK, 0);
  if (!chunk.IsOpen()) return false;
  const bool rc = WriteByte(out_size, out.data());
  return chunk.End() && rc;
}

void ON_BinaryArchive::InflaterFree::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

// The stream's bytes if the thread inflating ahead has them; the thread starts
// at the first stream of a memory archive with a good deal still to come, on a
// machine with more than one core. It takes the second half of what is left
// and this reader the first, so that the two do not race over the same buffers.
std::unique_ptr<unsigned char[]> ON_BinaryArchive::InflatedAhead(std::size_t stream, std::size_t stream_size,
                                                                 std::size_t inflated_size, ON__UINT32 crc) {
  constexpr std::size_t kWorthAThread = std::size_t{512} << 10;  // the thread takes half of it
  if (!m_inflate_ahead && !m_inflate_ahead_tried) {
    // Set before the attempt, so that a small archive or a failed thread start is not tried again
    // at each stream.
    m_inflate_ahead_tried = true;
    const std::size_t next = stream + stream_size;
    if (next < m_view_size && m_view_size - next >= kWorthAThread && std::thread::hardware_concurrency() > 1) {
      try {
        // With a 10 MiB view and this stream ending at 2 MiB, the thread starts at 6 MiB. The
        // current stream is left to the caller, so the first call returns null.
        m_inflate_ahead = std::make_unique<ON_InflateAhead>(m_view, m_view_size, next + (m_view_size - next) / 2,
                                                            SizeofChunkLength());
      } catch (const std::exception&) {
        // no thread to be had: this archive inflates everything itself
      }
    }
    return nullptr;
  }
  return m_inflate_ahead ? m_inflate_ahead->Take(stream, stream_size, inflated_size, crc) : nullptr;
}

void ON_BinaryArchive::EndInflatingAhead() {
  m_inflate_ahead.reset();
  // Marked as tried so that a later stream does not start the thread again.
  m_inflate_ahead_tried = true;
}

void ON_BinaryArchive::AddCountsOf(const ON_BinaryArchive& part) {
  // Adds the results of an archive that read part of the data. The hook runs for each skipped
  // class id as it does in ReadObjectHelper, so its owner hears about those found in the part too.
  m_bad_crc_count += part.m_bad_crc_count;
  m_critical_error_count += part.m_critical_error_count;
  for (const ON_UUID& id : part.m_skipped_class_ids) {
    m_skipped_class_ids.push_back(id);
    if (m_skipped_hook) m_skipped_hook(m_skipped_hook_context, id);
  }
}

void ON_BinaryArchive::DropReadView() {
  // The helper was given a pointer into the view, so it goes before the view does.
  m_inflate_ahead.reset();
  m_view = nullptr;
  m_view_size = 0;
}

// True when the zlib stream in `in` gives at least `size` bytes; they fill `out`.
bool ON_BinaryArchive::Inflate(const unsigned char* in, std::size_t in_size, void* out, std::size_t size) {
  // The buffer's size is known: the whole stream in one call. A stream that is
  // longer than that, or damaged past its first `size` bytes, goes the streaming
  // way below, which keeps what it gives before the damage as before.
  if (!m_inflater) m_inflater.reset(libdeflate_alloc_decompressor());
  // With a null last argument libdeflate succeeds only if the output is exactly `size` bytes. The
  // decompressor is created once and kept for later streams.
  if (m_inflater && libdeflate_zlib_decompress(m_inflater.get(), in, in_size, out, size, nullptr) == LIBDEFLATE_SUCCESS)
    return true;
  z_stream strm;
  std::memset(&strm, 0, sizeof(strm));
  if (inflateInit(&strm) != Z_OK) return false;
  unsigned char* dst = static_cast<unsigned char*>(out);
  std::size_t in_pos = 0, out_pos = 0;
  int zrc = Z_OK;
  // zlib counts bytes in 32-bit fields, so larger buffers are passed in pieces just under 2 GiB.
  const std::size_t max_avail = 0x7FFFFFF0;
  while (zrc == Z_OK && out_pos < size) {
    if (strm.avail_in == 0 && in_pos < in_size) {
      const std::size_t n = std::min(max_avail, in_size - in_pos);
      strm.next_in = const_cast<unsigned char*>(in) + in_pos;
      strm.avail_in = static_cast<uInt>(n);
      in_pos += n;
    }
    const std::size_t n_out = std::min(max_avail, size - out_pos);
    strm.next_out = dst + out_pos;
    strm.avail_out = static_cast<uInt>(n_out);
    zrc = inflate(&strm, Z_NO_FLUSH);
    out_pos += n_out - strm.avail_out;
    // Z_BUF_ERROR says that no progress was possible. With all input used up the stream is cut
    // short and the loop ends; otherwise the state is reset and the next round supplies more.
    if (zrc == Z_BUF_ERROR && strm.avail_in == 0 && in_pos >= in_size) break;
    if (zrc == Z_BUF_ERROR) zrc = Z_OK;
  }
  inflateEnd(&strm);
  // Success depends on the number of bytes produced and not on reaching the stream's end, so a
  // stream that holds more than `size` bytes passes.
  return out_pos == size;
}

bool ON_BinaryArchive::ReadCompressedBufferSize(std::size_t* sizeof__outbuffer) {
  std::size_t sz = 0;
  // Must be called before ReadCompressedBuffer, which starts behind the size field and takes the
  // size as an argument. In between the caller allocates.
  if (!ReadSize(&sz)) return false;
  // A size the data that follows cannot inflate to is damage, and must not
  // lead the caller into a huge allocation.
  const ON__UINT64 left = BytesLeft();
  if (left != kUnlimited && sz > 0 && static_cast<ON__UINT64>(sz) > ON_MaxInflatedSize(left)) {
    ON_ERROR("ON_BinaryArchive::ReadCompressedBufferSize - size exceeds what the archive can hold");
    ++m_critical_error_count;
    return false;
  }
  if (sizeof__outbuffer) *sizeof__outbuffer = sz;
  return true;
}

bool ON_BinaryArchive::ReadCompressedBuffer(std::size_t sizeof__outbuffer, void* outbuffer, int* bFailedCRC) {
  if (bFailedCRC) *bFailedCRC = 0;
  if (!ReadMode()) return false;
  // An empty buffer has no CRC or method byte in the archive, so nothing more may be read.
  if (sizeof__outbuffer == 0) return true;
  if (outbuffer == nullptr) return false;
  ON__UINT32 crc0 = 0;
  unsigned char method = 0;
  if (!ReadInt(&crc0) || !ReadChar(&method)) return false;
  bool rc = false;
  if (method == 0) {
    rc = ReadByte(sizeof__outbuffer, outbuffer);
  } else if (method == 1) {
    ON_ReadChunkGuard chunk(*this);
    if (!chunk.IsOpen()) return false;
    std::vector<unsigned char> copy;
    const unsigned char* in = nullptr;
    std::size_t in_size = 0;
    if (chunk.Typecode() == TCODE_ANONYMOUS_CHUNK && chunk.Value() > 4) {
      // Taking the CRC off leaves the deflate stream alone. It also leaves exactly 4 bytes unread,
      // which is what makes chunk.End() check them.
      in_size = static_cast<std::size_t>(chunk.Value() - 4);  // the chunk's last 4 bytes are its CRC
      if (m_view) {
        in = ReadInPlace(in_size);
      } else if (CheckAvailable(in_size)) {
        copy.resize(in_size);
        if (ReadByte(in_size, copy.data())) in = copy.data();
      }
      rc = in != nullptr;
    }
    // End returns true on a CRC mismatch, so the damage is recognized by the growth of the
    // counter.
    const int bad0 = m_bad_crc_count;
    if (!chunk.End()) rc = false;
    if (m_bad_crc_count > bad0) rc = false;
    if (rc && m_view) {
      // The stream is identified by its offset in the view, so this route exists only for memory
      // archives.
      const std::size_t stream = static_cast<std::size_t>(in - m_view);
      if (std::unique_ptr<unsigned char[]> ready = InflatedAhead(stream, in_size, sizeof__outbuffer, crc0)) {
        std::memcpy(outbuffer, ready.get(), sizeof__outbuffer);
        return true;  // inflated to this size with this CRC
      }
    }
    if (rc) rc = Inflate(in, in_size, outbuffer, sizeof__outbuffer);
    // A failed inflate may have filled part of the buffer; clearing it keeps partial data from the
    // caller.
    if (!rc) std::memset(outbuffer, 0, sizeof__outbuffer);
  } else {
    ++m_critical_error_count;
    return false;
  }
  // This CRC covers the plain bytes, while the chunk's own covers the compressed ones. A mismatch
  // sets *bFailedCRC and the counter but leaves the result true, so callers must look at
  // bFailedCRC as well.
  if (rc && ON_CRC32(0, sizeof__outbuffer, outbuffer) != crc0) {
    ON_ERROR("ON_BinaryArchive::ReadCompressedBuffer - CRC error");
    ++m_bad_crc_count;
    if (bFailedCRC) *bFailedCRC = 1;
  }
  return rc;
}

bool ON_BinaryArchive::SeekPastCompressedBuffer() {
  if (!ReadMode()) return false;
  std::size_t sz = 0;
  // Starts at the size field, unlike ReadCompressedBuffer, so it replaces both reading calls.
  if (!ReadSize(&sz)) return false;
  if (sz == 0) return true;
  ON__UINT32 crc = 0;
  unsigned char method = 0;
  if (!ReadInt(&crc) || !ReadChar(&method)) return false;
  if (method == 0) {
    if (!CheckAvailable(sz)) return false;
    return BigSeekForward(sz);
  }
  if (method != 1) return false;
  const int bad = m_bad_crc_count;
  const bool rc = SkipChunk();
  m_bad_crc_count = bad;  // skipped data is not verified
  return rc;
}

// -------------------------------------------------------------------- objects
void ON_BinaryArchive::SetSkippedClassHook(void (*hook)(void*, const ON_UUID&), void* context) {
  m_skipped_hook = hook;
  m_skipped_hook_context = context;
}

int ON_BinaryArchive::ReadObject(ON_Object** ppObject) {
  if (ppObject == nullptr) return 0;
  *ppObject = nullptr;
  // Returns 1 for success, 0 for failure, 2 when the class differs from the given object's, and 3
  // for a class that cannot be created. The caller owns the new object.
  return ReadObjectHelper(ppObject, true);
}

int ON_BinaryArchive::ReadObject(ON_Object& object) {
  // Fills an object the caller owns. Its class must match the record exactly; a base or derived
  // class gives 2.
  ON_Object* p = &object;
  return ReadObjectHelper(&p, false);
}

int ON_BinaryArchive::ReadObjectHelper(ON_Object** ppObject, bool bManaged) {
  ON_ReadChunkGuard record(*this);
  if (!record.IsOpen()) return 0;
  int rc = 0;
  const ON__INT64 header = static_cast<ON__INT64>(4 + SizeofChunkLength());
  if (record.Typecode() != TCODE_OPENNURBS_CLASS) {
    ON_ERROR("ON_BinaryArchive::ReadObject - missing TCODE_OPENNURBS_CLASS chunk");
  } else if (record.Value() < 20 + header) {
    ON_ERROR("ON_BinaryArchive::ReadObject - TCODE_OPENNURBS_CLASS chunk too short");
  } else {
    // Runs once; break serves as a jump to the end, so that the record is closed in one place
    // whatever went wrong.
    for (;;) {
      // class uuid
      ON_UUID uuid = ON_nil_uuid;
      {
        ON_ReadChunkGuard id(*this);
        if (!id.IsOpen()) break;
        const bool bIdOk = (id.Typecode() == TCODE_OPENNURBS_CLASS_UUID && id.Value() == 20 && ReadUuid(uuid));
        if (!id.End() || !bIdOk) break;
      }
      rc = 1;
      // Success without an object: the result is 1 but *ppObject stays null, so callers must test
      // the pointer too.
      if (ON_UuidIsNil(uuid)) break;  // an empty object record

      const ON_ClassId* pID = nullptr;
      ON_Object* pObject = bManaged ? nullptr : *ppObject;
      if (pObject) {
        pID = pObject->ClassId();
        if (pID == nullptr || pID->Uuid() != uuid) {
          rc = 2;
          break;
        }
      } else {
        pID = ON_ClassId::ClassId(uuid);
      }
      std::unique_ptr<ON_Object> owned;
      if (pObject == nullptr && pID != nullptr) {
        // Held by the unique_ptr until everything has been read, so any break below frees the
        // object.
        owned.reset(pID->Create());
        pObject = owned.get();
      }
      if (pID == nullptr || pObject == nullptr) {
        // Unknown (or abstract) class: skip the rest of the record.
        rc = 3;
        m_skipped_class_ids.push_back(uuid);
        if (m_skipped_hook) m_skipped_hook(m_skipped_hook_context, uuid);
        break;
      }

      ON_ReadChunkGuard data(*this);
      if (!data.IsOpen()) {
        rc = 0;
        break;
      }
      if (data.Typecode() != TCODE_OPENNURBS_CLASS_DATA || data.Value() <= 0) {
        rc = 0;
      } else if (!pObject->Read(*this)) {
        ON_ERROR("ON_BinaryArchive::ReadObject - object data could not be read");
        rc = 0;
      }
      // Data left over is stepped over, which lets an object read a record that has more fields
      // than it knows.
      if (!data.End(true)) rc = 0;
      // User data follows the object's data in the same record, and failing there fails the whole
      // object.
      if (rc == 1 && pObject != nullptr && !ReadObjectUserData(*pObject)) rc = 0;
      // Ownership passes to the caller only now; a failed read leaves *ppObject null.
      if (rc == 1 && owned) *ppObject = owned.release();
      break;
    }
  }
  // Moves past the rest of the record, so the next object can be read after results 2 and 3.
  if (!record.End(true)) rc = 0;
  return rc;
}

bool ON_BinaryArchive::ReadObjectUserData(ON_Object& object) {
  for (;;) {
    // Records that end without TCODE_OPENNURBS_CLASS_END are accepted.
    if (BytesLeft() < 4 + SizeofChunkLength()) return true;
    ON_ReadChunkGuard chunk(*this);
    if (!chunk.IsOpen()) return false;
    const unsigned int t = chunk.Typecode();
    if (t == TCODE_OPENNURBS_CLASS_END) return chunk.End();
    if (t == 0) return false;
    // Other chunk types, and user data too short to hold its nested headers, are skipped and not
    // treated as errors.
    if (t != TCODE_OPENNURBS_CLASS_USERDATA || chunk.Value() < static_cast<ON__INT64>(8 + 4 * SizeofChunkLength())) {
      if (!chunk.End(true)) return false;
      continue;
    }
    bool ok = true;
    int major = 0, minor = 0;
    if (!Read3dmChunkVersion(&major, &minor)) ok = false;
    // A user data record with another major version falls through to the end and is skipped.
    if (ok && (major == 1 || major == 2)) {
      ON_UUID classid = ON_nil_uuid, itemid = ON_nil_uuid, appid = ON_nil_uuid;
      int copycount = 0;
      ON_Xform xform(1);
      bool goo = false;
      int ud_3dm_version = 0;
      unsigned int ud_on_version = 0;
      // Major version 2 keeps the fields in a chunk of their own, with an application id from
      // minor version 1 and three more fields from minor version 2. In version 1 they lie directly
      // in the record.
      if (major == 2) {
        ON_ReadChunkGuard header(*this);
        ok = header.IsOpen();
        if (ok) {
          if (header.Typecode() != TCODE_OPENNURBS_CLASS_USERDATA_HEADER) ok = false;
          if (ok) ok = ReadUuid(classid) && ReadUuid(itemid) && ReadInt(&copycount) && ReadXform(xform);
          if (ok && minor >= 1) ok = ReadUuid(appid);
          if (ok && minor >= 2) ok = ReadBool(&goo) && ReadInt(&ud_3dm_version) && ReadInt(&ud_on_version);
          if (!header.End(true)) ok = false;
        }
      } else {
        ok = ReadUuid(classid) && ReadUuid(itemid) && ReadInt(&copycount) && ReadXform(xform);
      }
      unsigned int ta = 0;
      ON__INT64 la = 0;
      // The payload must be an anonymous chunk with room for at least its CRC.
      if (ok) ok = PeekAt3dmBigChunkType(&ta, &la) && ta == TCODE_ANONYMOUS_CHUNK && la >= 4;
      if (ok) {
        std::unique_ptr<ON_UserData> ud;
        const ON_ClassId* cid = ON_ClassId::ClassId(classid);
        // The class must be registered and derive from ON_UserData before it is created. The class
        // for unknown data is excluded, so such a record goes to the fallback below.
        if (cid && cid != &ON_UnknownUserData::m_ON_UnknownUserData_class_id &&
            cid->IsDerivedFrom(&ON_UserData::m_ON_UserData_class_id)) {
          std::unique_ptr<ON_Object> created(cid->Create());
          if (ON_UserData::Cast(created.get())) ud.reset(static_cast<ON_UserData*>(created.release()));
        }
        bool bUnknown = false;
        if (!ud) {
          auto unknown = std::make_unique<ON_UnknownUserData>();
          unknown->m_unknownclass_uuid = classid;
          // The whole chunk length is taken, CRC bytes included, because the raw data is kept
          // together with them.
          unknown->m_sizeof_buffer = static_cast<int>(std::min<ON__INT64>(la, std::numeric_limits<int>::max()));
          unknown->m_3dm_version = (ud_3dm_version != 0) ? ud_3dm_version : m_3dm_version;
          unknown->m_3dm_opennurbs_version = (ud_on_version != 0) ? ud_on_version : m_3dm_opennurbs_version;
          ud = std::move(unknown);
          bUnknown = true;
        }
        // Set before Read is called, so the user data can consult its ids and transform while
        // reading.
        ud->m_userdata_uuid = itemid;
        ud->m_application_uuid = appid;
        ud->m_userdata_copycount = copycount;
        ud->m_userdata_xform = xform;
        bool bRead = false;
        ON_ReadChunkGuard data(*this);
        if (data.IsOpen()) {
          if (bUnknown) {
            // Keep the raw bytes (with their CRC); they are not checked here.
            m_chunk.back().m_do_crc16 = m_chunk.back().m_do_crc32 = false;
            m_bDoChunkCRC = false;
          }
          // A failed Read does not spoil the object: this item is dropped and the loop goes on.
          // Only trouble with the chunks themselves sets ok to false.
          bRead = ud->Read(*this);
          if (!data.End(true)) ok = false;
        } else {
          ok = false;
        }
        // When attached, the object owns the user data; when refused, the unique_ptr deletes it.
        if (bRead && object.AttachUserData(ud.get())) ud.release();
      }
    }
    // Closed before ok is tested, so the position is behind the record in either case.
    if (!chunk.End(true)) return false;
    if (!ok) return false;
  }
}

bool ON_BinaryArchive::WriteObjectUserData(const ON_Object& object) {
  if (m_3dm_version < 3 && m_3dm_version != 0) return true;  // no user data in version 1 and 2 files
  for (const ON_UserData* ud = object.FirstUserData(); ud; ud = ud->Next()) {
    // Items that decline to be archived and items of unknown class are left out, as are those
    // below without an item id or application id.
    if (!ud->Archive() || ud->IsUnknownUserData()) continue;
    if (ON_UuidIsNil(ud->m_userdata_uuid) || ON_UuidIsNil(ud->m_application_uuid)) continue;
    const ON_ClassId* cid = ud->ClassId();
    if (cid == nullptr || cid == &ON_UserData::m_ON_UserData_class_id) continue;
    ON_WriteChunkGuard record(*this, TCODE_OPENNURBS_CLASS_USERDATA, 0);
    if (!record.IsOpen()) return false;
    // Version 2.2 promises the reader the header chunk with the application id and the three
    // fields after it; changing that layout means changing these numbers too.
    bool rc = Write3dmChunkVersion(2, 2);
    if (rc) {
      ON_WriteChunkGuard header(*this, TCODE_OPENNURBS_CLASS_USERDATA_HEADER, 0);
      rc = header.IsOpen();
      if (rc) {
        rc = WriteUuid(cid->Uuid()) && WriteUuid(ud->m_userdata_uuid) && WriteInt(ud->m_userdata_copycount) &&
             WriteXform(ud->m_userdata_xform) && WriteUuid(ud->m_application_uuid) && WriteBool(false) &&
             WriteInt(m_3dm_version) && WriteInt(m_3dm_opennurbs_version);
        if (!header.End()) rc = false;
      }
    }
    if (rc) {
      ON_WriteChunkGuard data(*this, TCODE_ANONYMOUS_CHUNK, 0);
      rc = data.IsOpen();
      if (rc) {
        rc = ud->Write(*this);
        if (!data.End()) rc = false;
      }
    }
    // Inner chunks have been ended by now, in nesting order, even after a failure.
    if (!record.End()) rc = false;
    if (!rc) return false;
  }
  return true;
}

bool ON_BinaryArchive::WriteObject(const ON_Object* object) { return object && WriteObject(*object); }

bool ON_BinaryArchive::WriteObject(const ON_Object& object) {
  const ON_ClassId* pID = object.ClassId();
  if (pID == nullptr) return false;
  ON_WriteChunkGuard record(*this, TCODE_OPENNURBS_CLASS, 0);
  if (!record.IsOpen()) return false;
  bool rc = false;
  // A single pass again, with break as the way to record.End(). The order of id, data, user data
  // and end mark is the one ReadObjectHelper expects.
  for (;;) {
    {
      ON_WriteChunkGuard id(*this, TCODE_OPENNURBS_CLASS_UUID, 0);
      if (!id.IsOpen()) break;
      const bool ok = WriteUuid(pID->Uuid());
      if (!id.End() || !ok) break;
    }
    {
      ON_WriteChunkGuard data(*this, TCODE_OPENNURBS_CLASS_DATA, 0);
      if (!data.IsOpen()) break;
      // The chunk is ended before ok is tested, so its length is patched even when the object
      // fails to write.
      const bool ok = object.Write(*this);
      if (!data.End() || !ok) break;
    }
    if (!WriteObjectUserData(object)) break;
    // A temporary guard opens and ends an empty chunk, which is where ReadObjectUserData stops.
    if (!ON_WriteChunkGuard(*this, TCODE_OPENNURBS_CLASS_END, 0).End()) break;
    rc = true;
    break;
  }
  if (!record.End()) rc = false;
  return rc;
}

// ---------------------------------------------------------------- file archive
// The position is tracked here: asking the stream for it costs a system call.
ON_BinaryFile::ON_BinaryFile(ON::archive_mode mode) : ON_BinaryArchive(mode) {}
ON_BinaryFile::ON_BinaryFile(ON::archive_mode mode, std::FILE* fp) : ON_BinaryArchive(mode), m_fp(fp) {
  if (m_fp == nullptr) return;
  const off_t pos = ftello(m_fp);
  m_pos = (pos > 0) ? static_cast<ON__UINT64>(pos) : 0;
  // The size is measured once by seeking to the end and back, so a file being read must not change
  // length. The archive may start at a nonzero position in the stream.
  if (ReadMode() && pos >= 0 && fseeko(m_fp, 0, SEEK_END) == 0) {
    const off_t end = ftello(m_fp);
    if (end >= 0) m_size = static_cast<ON__UINT64>(end);
    fseeko(m_fp, pos, SEEK_SET);
  }
}
ON_BinaryFile::~ON_BinaryFile() {
  // Flushes what was written but does not close the stream; whoever opened it must close it after
  // the archive is gone.
  if (m_fp && WriteMode()) std::fflush(m_fp);
}
std::size_t ON_BinaryFile::CurrentPosition() const { return static_cast<std::size_t>(m_pos); }
bool ON_BinaryFile::SeekFromCurrentPosition(int offset) {
  // Negated as long long because the lowest int has no positive counterpart.
  if (offset < 0 && static_cast<ON__UINT64>(-static_cast<long long>(offset)) > m_pos) return false;
  return SeekFromStart(static_cast<std::size_t>(static_cast<long long>(m_pos) + offset));
}
bool ON_BinaryFile::SeekFromStart(std::size_t offset) {
  if (m_fp == nullptr) return false;
  // A reader cannot be moved past the measured end; exactly at the end is allowed.
  if (ReadMode() && offset > m_size) return false;
  if (fseeko(m_fp, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  // m_pos changes only after the stream has really moved. Seeking the FILE directly, behind the
  // archive's back, would put the two out of step.
  m_pos = offset;
  return true;
}
bool ON_BinaryFile::AtEnd() const {
  if (m_fp == nullptr) return true;
  if (ReadMode()) return m_pos >= m_size;
  return std::feof(m_fp) != 0;
}
ON__UINT64 ON_BinaryFile::ArchiveSize() const { return ReadMode() ? m_size : 0; }
void ON_BinaryFile::EnableMemoryBuffer(int) {}
std::size_t ON_BinaryFile::Read(std::size_t count, void* buffer) {
  if (m_fp == nullptr || buffer == nullptr) return 0;
  const std::size_t n = std::fread(buffer, 1, count, m_fp);
  // Advances by what was really read, so the position stays true after a short read.
  m_pos += n;
  return n;
}
std::size_t ON_BinaryFile::Write(std::size_t count, const void* buffer) {
  if (m_fp == nullptr || buffer == nullptr) return 0;
  const std::size_t n = std::fwrite(buffer, 1, count, m_fp);
  m_pos += n;
  return n;
}
bool ON_BinaryFile::Flush() { return m_fp && std::fflush(m_fp) == 0; }

// -------------------------------------------------------------- memory archives
namespace {

// Moves `pos` by `offset` when the result stays within [0, limit].
bool MoveWithin(std::size_t& pos, int offset, std::size_t limit) {
  // A step back beyond the start is refused before the addition, which would otherwise wrap to a
  // huge position.
  if (offset < 0 && static_cast<std::size_t>(-static_cast<long long>(offset)) > pos) return false;
  const std::size_t p = static_cast<std::size_t>(static_cast<long long>(pos) + offset);
  if (p > limit) return false;
  pos = p;
  return true;
}

}  // namespace

ON_Read3dmBufferArchive::ON_Read3dmBufferArchive(std::size_t sizeof_buffer, const void* buffer, bool bCopyBuffer,
                                                 int archive_3dm_version, unsigned int archive_opennurbs_version)
    : ON_BinaryArchive(ON::read3dm) {
  if (buffer && sizeof_buffer > 0) {
    if (bCopyBuffer) {
      const unsigned char* p = static_cast<const unsigned char*>(buffer);
      m_copy.assign(p, p + sizeof_buffer);
      m_buffer = m_copy.data();
    } else {
      // Without a copy the caller's bytes must outlive the archive, since reads take them straight
      // from there.
      m_buffer = static_cast<const unsigned char*>(buffer);
    }
    m_sizeof_buffer = sizeof_buffer;
    SetReadView(m_buffer, m_sizeof_buffer);
  }
  SetArchive3dmVersion(archive_3dm_version);
  SetArchiveOpenNURBSVersion(archive_opennurbs_version);
}
// The bytes may be this archive's own copy: nothing may read them after it.
ON_Read3dmBufferArchive::~ON_Read3dmBufferArchive() { DropReadView(); }
bool ON_Read3dmBufferArchive::SeekFromCurrentPosition(int offset) {
  return MoveWithin(m_view_pos, offset, m_sizeof_buffer);
}
bool ON_Read3dmBufferArchive::SeekFromStart(std::size_t offset) {
  if (offset > m_sizeof_buffer) return false;
  // The position is the base class's own view position, so a seek here directly moves what
  // ReadInPlace reads next.
  m_view_pos = offset;
  return true;
}
std::size_t ON_Read3dmBufferArchive::Read(std::size_t count, void* buffer) {
  if (buffer == nullptr || m_view_pos >= m_sizeof_buffer) return 0;
  // Gives as many bytes as remain instead of failing; the callers above compare the count.
  const std::size_t n = std::min(count, m_sizeof_buffer - m_view_pos);
  std::memcpy(buffer, m_buffer + m_view_pos, n);
  m_view_pos += n;
  return n;
}
std::size_t ON_Read3dmBufferArchive::Write(std::size_t, const void*) { return 0; }

ON_Write3dmBufferArchive::ON_Write3dmBufferArchive(std::size_t initial_capacity, std::size_t max_capacity,
                                                   int archive_3dm_version, unsigned int archive_opennurbs_version)
    : ON_BinaryArchive(ON::write3dm), m_max_capacity(max_capacity) {
  // Reserves memory only. The written size is kept apart in m_size and starts at nothing.
  m_buffer.reserve(initial_capacity);
  SetArchive3dmVersion(archive_3dm_version);
  SetArchiveOpenNURBSVersion(archive_opennurbs_version);
}
ON_Write3dmBufferArchive::~ON_Write3dmBufferArchive() = default;
std::vector<unsigned char> ON_Write3dmBufferArchive::HarvestBuffer() {
  std::vector<unsigned char> out(std::move(m_buffer));
  // The buffer grows by doubling and is usually longer than the data, so it is cut to the written
  // size. The archive is then empty and can be written from the start again.
  out.resize(m_size);
  m_buffer.clear();
  m_size = m_pos = 0;
  return out;
}
bool ON_Write3dmBufferArchive::SeekFromCurrentPosition(int offset) { return MoveWithin(m_pos, offset, m_size); }
bool ON_Write3dmBufferArchive::SeekFromStart(std::size_t offset) {
  // Seeking stays within what has been written, so no gap can arise.
  if (offset > m_size) return false;
  m_pos = offset;
  return true;
}
std::size_t ON_Write3dmBufferArchive::Read(std::size_t count, void* buffer) {
  if (buffer == nullptr || m_pos >= m_size) return 0;
  const std::size_t n = std::min(count, m_size - m_pos);
  std::memcpy(buffer, m_buffer.data() + m_pos, n);
  m_pos += n;
  return n;
}
std::size_t ON_Write3dmBufferArchive::Write(std::size_t count, const void* buffer) {
  if (buffer == nullptr) return 0;
  const std::size_t end = m_pos + count;
  // A max_capacity of 0 means no limit. A write that would pass the limit stores nothing, and
  // WriteRaw turns the 0 into an error.
  if (m_max_capacity > 0 && end > m_max_capacity) return 0;
  // At least doubles, so many small writes cost few copies: at 1000 bytes, a write ending at 1001
  // grows the buffer to 2000.
  if (end > m_buffer.size()) m_buffer.resize(std::max(end, m_buffer.size() * 2));
  std::memcpy(m_buffer.data() + m_pos, buffer, count);
  m_pos = end;
  // Overwriting earlier bytes, as when a chunk length is patched, leaves the size unchanged.
  if (m_pos > m_size) m_size = m_pos;
  return count;
}

std::FILE* ON_FileOpen(const char* filename, const char* mode) {
  // A null or empty name gives null without asking the system.
  if (filename == nullptr || *filename == 0 || mode == nullptr) return nullptr;
  return std::fopen(filename, mode);
}
std::FILE* ON_FileOpen(const wchar_t* filename, const wchar_t* mode) {
  if (filename == nullptr || mode == nullptr) return nullptr;
  // Name and mode are converted to narrow strings, which live until the call below returns.
  const ON_String f(filename), m(mode);
  return ON_FileOpen(f.Array(), m.Array());
}
// A null stream gives -1, while a successful close gives 0.
int ON_FileClose(std::FILE* fp) { return fp ? std::fclose(fp) : -1; }

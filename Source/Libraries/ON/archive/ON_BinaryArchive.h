// ON_BinaryArchive: the 3DM binary encoding (little endian) with its chunk machinery.
//
// A chunk is a 4-byte type code followed by a value: 4 bytes for archive versions
// 1 to 4, 8 bytes for version 5 and later. Type codes with TCODE_SHORT carry their
// data in the value; the others are followed by value bytes of data, whose last 4
// bytes are a CRC-32 of the rest when the code carries TCODE_CRC.
// Reads never go past the end of the current chunk or of the archive: lengths and
// counts are checked against the bytes left before anything is allocated.
#pragma once

#include "ON_3dmTypecodes.h"
#include "../object/ON_Object.h"

#include <ctime>
#include <memory>
#include <vector>

class ON_Line;
class ON_Arc;
class ON_Circle;
struct libdeflate_decompressor;
class ON_InflateAhead;

struct ON_3DM_CHUNK {
  std::size_t m_offset;  // archive offset of the chunk's data (just past the header)
  unsigned int m_typecode;
  int m_value;
  int m_do_length;  // true when m_value is a length
  ON__UINT16 m_crc16;
  ON__UINT32 m_crc32;
};

struct ON_3DM_BIG_CHUNK {
  ON__UINT64 m_start_offset;  // offset of the data
  ON__UINT64 m_end_offset;    // offset just past the data and its CRC (start for short chunks)
  ON__INT64 m_big_value;
  ON__UINT32 m_crc32;
  ON__UINT32 m_typecode;
  bool m_bLongChunk;  // false for TCODE_SHORT chunks
  bool m_do_crc16;
  bool m_do_crc32;
  ON__UINT16 m_crc16;
  ON__UINT64 Length() const { return m_bLongChunk ? (m_end_offset - m_start_offset) : 0; }
};

class ON_CLASS ON_BinaryArchive {
 public:
  explicit ON_BinaryArchive(ON::archive_mode mode);
  ON_BinaryArchive(const ON_BinaryArchive&) = delete;
  ON_BinaryArchive& operator=(const ON_BinaryArchive&) = delete;
  virtual ~ON_BinaryArchive();

  // Raw byte source/sink.
  virtual std::size_t CurrentPosition() const = 0;
  virtual bool SeekFromCurrentPosition(int offset) = 0;
  virtual bool SeekFromStart(std::size_t offset) = 0;
  virtual bool AtEnd() const = 0;
  // Total bytes available when reading (0 when unknown or writing).
  virtual ON__UINT64 ArchiveSize() const { return 0; }
  bool BigSeekFromStart(ON__UINT64 offset);
  bool BigSeekForward(ON__UINT64 offset);
  bool BigSeekBackward(ON__UINT64 offset);

  ON::archive_mode Mode() const { return m_mode; }
  bool ReadMode() const { return (m_mode & ON::read) != 0; }
  bool WriteMode() const { return (m_mode & ON::write) != 0; }
  ON::endian Endian() const { return ON::little_endian; }

  // 3DM version as in the file header: 1, 2, 3, 4, 5, 50, 60, 70, 80; 0 until set.
  int Archive3dmVersion() const { return m_3dm_version; }
  void SetArchive3dmVersion(int version);
  unsigned int ArchiveOpenNURBSVersion() const { return m_3dm_opennurbs_version; }
  void SetArchiveOpenNURBSVersion(unsigned int version) { m_3dm_opennurbs_version = version; }
  // Size in bytes of a chunk value: 4 for versions 1..5 (early V5 files), 8 for 50 and later.
  std::size_t SizeofChunkLength() const { return (m_3dm_version >= 50) ? 8 : 4; }

  // Fixed-size values.
  bool ReadByte(std::size_t count, void* buffer);
  bool WriteByte(std::size_t count, const void* buffer);
  bool ReadBool(bool* b);
  bool WriteBool(bool b);
  bool ReadChar(std::size_t count, char* p);
  bool ReadChar(std::size_t count, unsigned char* p);
  bool ReadChar(char* p);
  bool ReadChar(unsigned char* p);
  bool WriteChar(std::size_t count, const char* p);
  bool WriteChar(std::size_t count, const unsigned char* p);
  bool WriteChar(char c);
  bool WriteChar(unsigned char c);
  bool ReadShort(std::size_t count, short* p);
  bool ReadShort(std::size_t count, unsigned short* p);
  bool ReadShort(short* p);
  bool ReadShort(unsigned short* p);
  bool WriteShort(std::size_t count, const short* p);
  bool WriteShort(std::size_t count, const unsigned short* p);
  bool WriteShort(short s);
  bool WriteShort(unsigned short s);
  bool ReadInt(std::size_t count, int* p);
  bool ReadInt(std::size_t count, unsigned int* p);
  bool ReadInt(int* p);
  bool ReadInt(unsigned int* p);
  bool WriteInt(std::size_t count, const int* p);
  bool WriteInt(std::size_t count, const unsigned int* p);
  bool WriteInt(int i);
  bool WriteInt(unsigned int i);
  bool ReadBigInt(std::size_t count, ON__INT64* p);
  bool ReadBigInt(ON__INT64* p);
  bool WriteBigInt(std::size_t count, const ON__INT64* p);
  bool WriteBigInt(ON__INT64 i);
  // long is 4 bytes in the file (Windows size).
  bool ReadLong(std::size_t count, long* p);
  bool ReadLong(long* p);
  bool WriteLong(std::size_t count, const long* p);
  bool WriteLong(long i);
  bool ReadFloat(std::size_t count, float* p);
  bool ReadFloat(float* p);
  bool WriteFloat(std::size_t count, const float* p);
  bool WriteFloat(float f);
  bool ReadDouble(std::size_t count, double* p);
  bool ReadDouble(double* p);
  bool WriteDouble(std::size_t count, const double* p);
  bool WriteDouble(double d);
  // Sizes: 4 bytes; big sizes: 8 bytes.
  bool ReadSize(std::size_t* p);
  bool WriteSize(std::size_t sz);
  bool ReadBigSize(std::size_t* p);
  bool WriteBigSize(std::size_t sz);
  // struct tm as eight ints (sec, min, hour, mday, mon, year, wday, yday).
  bool ReadTime(struct tm& t);
  bool WriteTime(const struct tm& t);

  bool ReadColor(ON_Color& c);
  bool WriteColor(const ON_Color& c);
  bool ReadUuid(ON_UUID& uuid);
  bool WriteUuid(const ON_UUID& uuid);
  bool ReadPoint(ON_2dPoint& p);
  bool ReadPoint(ON_3dPoint& p);
  bool ReadPoint(ON_4dPoint& p);
  bool ReadPoint(ON_2fPoint& p);
  bool ReadPoint(ON_3fPoint& p);
  bool ReadVector(ON_2dVector& v);
  bool ReadVector(ON_3dVector& v);
  bool ReadVector(ON_2fVector& v);
  bool ReadVector(ON_3fVector& v);
  bool WritePoint(const ON_2dPoint& p);
  bool WritePoint(const ON_3dPoint& p);
  bool WritePoint(const ON_4dPoint& p);
  bool WritePoint(const ON_2fPoint& p);
  bool WritePoint(const ON_3fPoint& p);
  bool WriteVector(const ON_2dVector& v);
  bool WriteVector(const ON_3dVector& v);
  bool WriteVector(const ON_2fVector& v);
  bool WriteVector(const ON_3fVector& v);
  bool ReadInterval(ON_Interval& t);
  bool WriteInterval(const ON_Interval& t);
  bool ReadXform(ON_Xform& x);
  bool WriteXform(const ON_Xform& x);
  // origin, xaxis, yaxis, zaxis, then the equation (4 doubles)
  bool ReadPlane(ON_Plane& plane);
  bool WritePlane(const ON_Plane& plane);
  bool ReadLine(ON_Line& line);
  bool WriteLine(const ON_Line& line);
  bool ReadBoundingBox(ON_BoundingBox& bbox);
  bool WriteBoundingBox(const ON_BoundingBox& bbox);
  // plane, radius, then three points on the circle (at 0, pi/2, pi)
  bool ReadCircle(ON_Circle& circle);
  bool WriteCircle(const ON_Circle& circle);
  // circle, then the angle interval
  bool ReadArc(ON_Arc& arc);
  bool WriteArc(const ON_Arc& arc);

  // Strings: a 4-byte element count including the terminating zero (0 for an
  // empty string), then the elements; wide strings as UTF-16 code units.
  bool ReadStringSize(std::size_t* sizeof_string);
  bool ReadString(std::size_t length, char* p);
  bool ReadString(std::size_t length, unsigned char* p);
  bool ReadStringUTF16ElementCount(std::size_t* element_count) { return ReadStringSize(element_count); }
  bool ReadString(ON_String& s);
  bool ReadString(ON_wString& s);
  bool WriteString(const char* s);
  bool WriteString(const unsigned char* s);
  bool WriteString(const ON_String& s);
  bool WriteString(const wchar_t* s);
  bool WriteString(const ON_wString& s);

  // Arrays: a 4-byte count, then the elements.
  bool ReadArray(ON_SimpleArray<bool>& a);
  bool ReadArray(ON_SimpleArray<char>& a);
  bool ReadArray(ON_SimpleArray<unsigned char>& a);
  bool ReadArray(ON_SimpleArray<short>& a);
  bool ReadArray(ON_SimpleArray<unsigned short>& a);
  bool ReadArray(ON_SimpleArray<int>& a);
  bool ReadArray(ON_SimpleArray<unsigned int>& a);
  bool ReadArray(ON_SimpleArray<float>& a);
  bool ReadArray(ON_SimpleArray<double>& a);
  bool ReadArray(ON_SimpleArray<ON_Color>& a);
  bool ReadArray(ON_SimpleArray<ON_UUID>& a);
  bool ReadArray(ON_SimpleArray<ON_UuidIndex>& a);
  bool ReadArray(ON_SimpleArray<ON_2dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_3dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_4dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_2dVector>& a);
  bool ReadArray(ON_SimpleArray<ON_3dVector>& a);
  bool ReadArray(ON_SimpleArray<ON_Xform>& a);
  bool ReadArray(ON_SimpleArray<ON_2fPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_3fPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_2fVector>& a);
  bool ReadArray(ON_SimpleArray<ON_3fVector>& a);
  bool ReadArray(ON_SimpleArray<ON_Interval>& a);
  bool ReadArray(ON_SimpleArray<ON_BoundingBox>& a);
  bool ReadArray(ON_SimpleArray<ON_Line>& a);
  bool ReadArray(ON_SimpleArray<ON_Plane>& a);
  bool ReadArray(ON_ClassArray<ON_String>& a);
  bool ReadArray(ON_ClassArray<ON_wString>& a);
  bool WriteArray(const ON_SimpleArray<bool>& a);
  bool WriteArray(const ON_SimpleArray<char>& a);
  bool WriteArray(const ON_SimpleArray<unsigned char>& a);
  bool WriteArray(const ON_SimpleArray<short>& a);
  bool WriteArray(const ON_SimpleArray<unsigned short>& a);
  bool WriteArray(const ON_SimpleArray<int>& a);
  bool WriteArray(const ON_SimpleArray<unsigned int>& a);
  bool WriteArray(const ON_SimpleArray<float>& a);
  bool WriteArray(const ON_SimpleArray<double>& a);
  bool WriteArray(const ON_SimpleArray<ON_Color>& a);
  bool WriteArray(const ON_SimpleArray<ON_UUID>& a);
  bool WriteArray(const ON_SimpleArray<ON_UuidIndex>& a);
  bool WriteArray(const ON_SimpleArray<ON_2dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_3dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_4dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_2dVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_3dVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_Xform>& a);
  bool WriteArray(const ON_SimpleArray<ON_2fPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_3fPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_2fVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_3fVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_Interval>& a);
  bool WriteArray(const ON_SimpleArray<ON_BoundingBox>& a);
  bool WriteArray(const ON_SimpleArray<ON_Line>& a);
  bool WriteArray(const ON_SimpleArray<ON_Plane>& a);
  bool WriteArray(const ON_ClassArray<ON_String>& a);
  bool WriteArray(const ON_ClassArray<ON_wString>& a);
  // Element counts: true and the count when it fits in the bytes left for elements
  // of elem_size bytes each (fails cleanly on negative or too-large counts).
  bool ReadArrayCount(int* count, std::size_t elem_size);

  // zlib-compressed block: 4-byte uncompressed size, 4-byte CRC-32 of the
  // uncompressed bytes, 1 byte (0 stored, 1 compressed), then for compressed
  // data a TCODE_ANONYMOUS_CHUNK holding the zlib stream.
  bool WriteCompressedBuffer(std::size_t sizeof__inbuffer, const void* inbuffer);
  bool ReadCompressedBufferSize(std::size_t* sizeof__outbuffer);
  // bFailedCRC (may be null) is set when the uncompressed data fails its CRC.
  bool ReadCompressedBuffer(std::size_t sizeof__outbuffer, void* outbuffer, int* bFailedCRC);
  // Skips a whole compressed block (size field included) without inflating it.
  bool SeekPastCompressedBuffer();

  // Objects: TCODE_OPENNURBS_CLASS { _UUID, _DATA, [_USERDATA...], _END }.
  // ReadObject returns 1 (read), 3 (class unknown: skipped cleanly) or 0 (failure).
  int ReadObject(ON_Object** ppObject);
  int ReadObject(ON_Object& object);
  bool WriteObject(const ON_Object* object);
  bool WriteObject(const ON_Object& object);
  // Skipped classes, for the caller's report.
  int SkippedObjectCount() const { return static_cast<int>(m_skipped_class_ids.size()); }
  const std::vector<ON_UUID>& SkippedClassIds() const { return m_skipped_class_ids; }
  // Called with each skipped class uuid (may be empty).
  void SetSkippedClassHook(void (*hook)(void* context, const ON_UUID& class_uuid), void* context);

  // Chunks.
  bool BeginWrite3dmChunk(unsigned int tcode, int value);
  bool BeginWrite3dmBigChunk(ON__UINT32 tcode, ON__INT64 value);
  // Long chunk whose data starts with two ints: major (>= 1) and minor version.
  bool BeginWrite3dmChunk(unsigned int tcode, int major_version, int minor_version);
  bool EndWrite3dmChunk();
  // One byte: major version (0..15) in the high nibble, minor in the low nibble.
  bool Write3dmChunkVersion(int major_version, int minor_version);
  bool Read3dmChunkVersion(int* major_version, int* minor_version);
  bool BeginRead3dmChunk(unsigned int* tcode, int* value);
  bool BeginRead3dmChunk(unsigned int* tcode, ON__INT64* value);
  bool BeginRead3dmBigChunk(unsigned int* tcode, ON__INT64* value);
  // Reads a chunk that must have type code expected_tcode and the two version ints.
  bool BeginRead3dmChunk(unsigned int expected_tcode, int* major_version, int* minor_version);
  // Skips what is left of the current chunk and checks its CRC (a mismatch is
  // counted in BadCRCCount, not a failure).
  bool EndRead3dmChunk(bool bSupressPartiallyReadChunkWarning = false);
  bool PeekAt3dmChunkType(unsigned int* tcode, int* value);
  bool PeekAt3dmBigChunkType(ON__UINT32* tcode, ON__INT64* value);
  // Moves to the first chunk of type tcode at the current nesting level.
  bool Seek3dmChunkFromStart(unsigned int tcode);
  bool Seek3dmChunkFromCurrentPosition(unsigned int tcode);
  // Reads and skips a whole chunk (header and data) at the current position.
  bool SkipChunk(unsigned int* tcode = nullptr);
  // Goo: bytes copied verbatim (a chunk read elsewhere, written back unchanged).
  bool Write3dmGoo(unsigned int tcode, ON__INT64 value, std::size_t sizeof_data, const void* data);
  bool GetCurrentChunk(ON_3DM_CHUNK& chunk) const;
  bool GetCurrentChunk(ON_3DM_BIG_CHUNK& big_chunk) const;
  int ChunkDepth() const { return static_cast<int>(m_chunk.size()); }
  // Bytes left to read in the current chunk (or archive when no chunk is open).
  ON__UINT64 BytesLeft() const;
  // Whether `count` items of `item_bytes` bytes each could still be read: the
  // check of every count and size a reader takes from the file before it
  // allocates for them (in doubles, so that no product overflows).
  bool CountFits(double count, double item_bytes) const;

  int BadCRCCount() const { return m_bad_crc_count; }
  int CriticalErrorCount() const { return m_critical_error_count; }
  // Turns CRC checking of chunks on or off while writing (on by default).
  bool EnableCRCCalculation(bool bEnable);
  // Sets the archive into its failed state.
  void SetFailed() { ++m_critical_error_count; }

  // Stops inflating ahead for the rest of the read (for a caller that reads
  // parts of the archive on several cores itself).
  void EndInflatingAhead();
  // Adds the CRC, error and skipped-class counts of an archive that read a part
  // of the same bytes on this one's behalf; the skipped-class hook sees each class.
  void AddCountsOf(const ON_BinaryArchive& part);

  // Optional file name for messages.
  void SetArchiveFullPath(const wchar_t* path) { m_archive_full_path = path; }
  const ON_wString& ArchiveFullPath() const { return m_archive_full_path; }

 protected:
  // Byte I/O of the medium; return the number of bytes moved.
  virtual std::size_t Read(std::size_t count, void* buffer) = 0;
  virtual std::size_t Write(std::size_t count, const void* buffer) = 0;
  virtual bool Flush() = 0;

  // A medium whose bytes are all in memory shows them here and keeps its
  // position in m_view_pos: reads then copy straight from the view, and
  // compressed buffers inflate from it in place.
  void SetReadView(const unsigned char* bytes, std::size_t size) {
    m_view = bytes;
    m_view_size = size;
  }
  // Stops all use of the view; a medium calls it before its bytes go.
  void DropReadView();
  std::size_t m_view_pos = 0;

 private:
  bool ReadChunkValue(ON__UINT32 tcode, ON__INT64* value);
  bool WriteChunkValue(ON__UINT32 tcode, ON__INT64 value);
  bool CheckAvailable(ON__UINT64 count);
  void UpdateCRC(std::size_t count, const void* p);
  bool ReadRaw(std::size_t count, void* p);
  bool WriteRaw(std::size_t count, const void* p);
  bool ReadObjectUserData(ON_Object& object);
  bool WriteObjectUserData(const ON_Object& object);
  bool PushChunk(ON__UINT32 tcode, ON__INT64 value);
  bool ReadChunkHeader(ON__UINT32* tcode, ON__INT64* value);
  ON__UINT64 ReadLimit() const;
  int ReadObjectHelper(ON_Object** ppObject, bool bManaged);
  const unsigned char* ReadInPlace(std::size_t count);
  bool Inflate(const unsigned char* in, std::size_t in_size, void* out, std::size_t size);
  std::unique_ptr<unsigned char[]> InflatedAhead(std::size_t stream, std::size_t stream_size, std::size_t inflated_size,
                                                 ON__UINT32 crc);

  ON::archive_mode m_mode;
  int m_3dm_version = 0;
  unsigned int m_3dm_opennurbs_version = 0;
  std::vector<ON_3DM_BIG_CHUNK> m_chunk;
  const unsigned char* m_view = nullptr;  // see SetReadView
  std::size_t m_view_size = 0;
  mutable ON__UINT64 m_read_limit = 0;  // ReadLimit(), while m_read_limit_known
  mutable bool m_read_limit_known = false;
  bool m_bDoChunkCRC = true;
  int m_bad_crc_count = 0;
  int m_critical_error_count = 0;
  std::vector<ON_UUID> m_skipped_class_ids;
  void (*m_skipped_hook)(void*, const ON_UUID&) = nullptr;
  void* m_skipped_hook_context = nullptr;
  ON_wString m_archive_full_path;
  struct InflaterFree {
    void operator()(libdeflate_decompressor* d) const;
  };
  std::unique_ptr<libdeflate_decompressor, InflaterFree> m_inflater;  // made at the first compressed buffer
  std::unique_ptr<ON_InflateAhead> m_inflate_ahead;                   // see InflatedAhead
  bool m_inflate_ahead_tried = false;
};

// Chunk guards: a reader or writer holds each chunk it opens in a guard, so that
// every way out (early returns included) closes the chunk and the archive's
// chunk stack stays in step with the file. End() closes it where the result
// matters. A helper that opens a chunk and checks its header returns the guard.

// Owns one chunk opened for reading until End() or its destruction closes it, exactly once.
class ON_CLASS ON_ReadChunkGuard {
 public:
  // Opens the next chunk, whatever its type code (BeginRead3dmBigChunk).
  explicit ON_ReadChunkGuard(ON_BinaryArchive& archive);
  // Opens the next chunk when it has type code expected_tcode and starts with
  // its major and minor version (BeginRead3dmChunk(expected_tcode, &major, &minor)).
  ON_ReadChunkGuard(ON_BinaryArchive& archive, unsigned int expected_tcode);
  // Takes over other's open chunk; other no longer closes it.
  ON_ReadChunkGuard(ON_ReadChunkGuard&& other) noexcept;
  ON_ReadChunkGuard(const ON_ReadChunkGuard&) = delete;
  ON_ReadChunkGuard& operator=(const ON_ReadChunkGuard&) = delete;
  ON_ReadChunkGuard& operator=(ON_ReadChunkGuard&&) = delete;
  // Closes a chunk still open. That is a way out before the chunk was read to
  // its end, so the partly-read warning is suppressed.
  ~ON_ReadChunkGuard();

  // True from a successful open until the chunk is closed.
  bool IsOpen() const { return m_open; }
  // The chunk's type code and value (its length for long chunks). A chunk that
  // failed to open leaves what the archive reported: 0, or the values of a
  // header that overran its parent.
  unsigned int Typecode() const { return m_tcode; }
  ON__INT64 Value() const { return m_value; }
  // The chunk's version, for a guard that opened a versioned chunk (else 0).
  int MajorVersion() const { return m_major_version; }
  int MinorVersion() const { return m_minor_version; }
  // Closes the chunk now and returns EndRead3dmChunk's result; false, and
  // nothing done, when the chunk is not open.
  bool End(bool bSupressPartiallyReadChunkWarning = false);

 private:
  ON_BinaryArchive* m_archive;
  bool m_open = false;
  unsigned int m_tcode = 0;
  ON__INT64 m_value = 0;
  int m_major_version = 0;
  int m_minor_version = 0;
};

// Owns one chunk opened for writing until End() or its destruction closes it, exactly once.
class ON_CLASS ON_WriteChunkGuard {
 public:
  // BeginWrite3dmChunk(tcode, value): a short chunk holds value; a long one
  // (value 0) has its length filled in when it is closed.
  ON_WriteChunkGuard(ON_BinaryArchive& archive, unsigned int tcode, int value);
  // BeginWrite3dmChunk(tcode, major_version, minor_version): a long chunk that
  // starts with its version.
  ON_WriteChunkGuard(ON_BinaryArchive& archive, unsigned int tcode, int major_version, int minor_version);
  // Takes over other's open chunk; other no longer closes it.
  ON_WriteChunkGuard(ON_WriteChunkGuard&& other) noexcept;
  ON_WriteChunkGuard(const ON_WriteChunkGuard&) = delete;
  ON_WriteChunkGuard& operator=(const ON_WriteChunkGuard&) = delete;
  ON_WriteChunkGuard& operator=(ON_WriteChunkGuard&&) = delete;
  // Closes a chunk still open (EndWrite3dmChunk).
  ~ON_WriteChunkGuard();

  // True from a successful open until the chunk is closed.
  bool IsOpen() const { return m_open; }
  // Closes the chunk now and returns EndWrite3dmChunk's result; false, and
  // nothing done, when the chunk is not open. ON_WriteChunkGuard(a, t, v).End()
  // writes a whole short chunk.
  bool End();

 private:
  ON_BinaryArchive* m_archive;
  bool m_open = false;
};

// Archive over a C stream. The stream belongs to the caller.
class ON_CLASS ON_BinaryFile : public ON_BinaryArchive {
 public:
  explicit ON_BinaryFile(ON::archive_mode mode);
  ON_BinaryFile(ON::archive_mode mode, std::FILE* fp);
  ~ON_BinaryFile() override;
  std::size_t CurrentPosition() const override;
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::size_t offset) override;
  bool AtEnd() const override;
  ON__UINT64 ArchiveSize() const override;
  // Kept for source compatibility; writes are buffered by the C stream.
  void EnableMemoryBuffer(int buffer_capacity = 16384);

 protected:
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override;

 private:
  std::FILE* m_fp = nullptr;
  ON__UINT64 m_size = 0;  // file size when reading
  ON__UINT64 m_pos = 0;
};

// Archive reading from a block of memory.
class ON_CLASS ON_Read3dmBufferArchive : public ON_BinaryArchive {
 public:
  // archive_3dm_version 0 leaves the version to be set by the reader.
  ON_Read3dmBufferArchive(std::size_t sizeof_buffer, const void* buffer, bool bCopyBuffer, int archive_3dm_version,
                          unsigned int archive_opennurbs_version);
  ~ON_Read3dmBufferArchive() override;
  const void* Buffer() const { return m_buffer; }
  std::size_t SizeOfBuffer() const { return m_sizeof_buffer; }
  std::size_t CurrentPosition() const override { return m_view_pos; }
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::size_t offset) override;
  bool AtEnd() const override { return m_view_pos >= m_sizeof_buffer; }
  ON__UINT64 ArchiveSize() const override { return m_sizeof_buffer; }

 protected:
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override { return true; }

 private:
  std::vector<unsigned char> m_copy;
  const unsigned char* m_buffer = nullptr;
  std::size_t m_sizeof_buffer = 0;
};

// Archive writing into a growing block of memory.
class ON_CLASS ON_Write3dmBufferArchive : public ON_BinaryArchive {
 public:
  // max_capacity 0 = unlimited.
  ON_Write3dmBufferArchive(std::size_t initial_capacity, std::size_t max_capacity, int archive_3dm_version,
                           unsigned int archive_opennurbs_version);
  ~ON_Write3dmBufferArchive() override;
  const void* Buffer() const { return m_buffer.data(); }
  std::size_t SizeOfArchive() const { return m_size; }
  std::vector<unsigned char> HarvestBuffer();
  std::size_t CurrentPosition() const override { return m_pos; }
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(std::size_t offset) override;
  bool AtEnd() const override { return m_pos >= m_size; }

 protected:
  std::size_t Read(std::size_t count, void* buffer) override;
  std::size_t Write(std::size_t count, const void* buffer) override;
  bool Flush() override { return true; }

 private:
  std::vector<unsigned char> m_buffer;
  std::size_t m_size = 0;
  std::size_t m_pos = 0;
  std::size_t m_max_capacity = 0;
};

// Opens a file by name ("rb"/"wb"); returns nullptr on failure.
ON_DECL std::FILE* ON_FileOpen(const wchar_t* filename, const wchar_t* mode);
ON_DECL std::FILE* ON_FileOpen(const char* filename, const char* mode);
ON_DECL int ON_FileClose(std::FILE* fp);

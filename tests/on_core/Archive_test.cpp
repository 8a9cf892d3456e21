// Binary archive: primitives, chunks, CRCs, compression, object records and bad input.
#include "opennurbs.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace oncore_test {
class TestShape;  // defined in Object_test.cpp
}

namespace {

using Bytes = std::vector<unsigned char>;

// Archive versions with 4-byte (3) and 8-byte (50) chunk values.
class ArchiveVersion : public ::testing::TestWithParam<int> {};

Bytes Harvest(ON_Write3dmBufferArchive& w) { return w.HarvestBuffer(); }

// Writes one value after another into a single stream and reads them back. The reads must repeat
// the order and types of the writes, so a new primitive has to be added at the same place in both
// halves.
TEST_P(ArchiveVersion, PrimitivesRoundTrip) {
  const int version = GetParam();
  ON_Write3dmBufferArchive w(0, 0, version, 200707180);
  // struct tm counts years from 1900 and months from zero; the fields not set here stay zero.
  struct tm t0 = {};
  t0.tm_year = 107;
  t0.tm_mon = 6;
  t0.tm_mday = 18;
  t0.tm_hour = 12;
  const ON_UUID id = ON_UuidFromString("60B5DBBD-E660-11d3-BFE4-0010830122F0");
  ON_Xform xf;
  // A skew axis and a centre away from the origin fill the matrix with uneven values, so the exact
  // comparison after reading would expose lost digits or swapped entries.
  xf.Rotation(0.7, ON_3dVector(1, 2, 3), ON_3dPoint(4, 5, 6));
  const ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 1, 1));
  const ON_Arc arc(ON_3dPoint(1, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(-1, 0, 0));
  ON_SimpleArray<ON_3fPoint> fpts;
  fpts.Append(ON_3fPoint(1.5f, 2.5f, 3.5f));
  ON_SimpleArray<int> ints;
  for (int i = -3; i < 4; ++i) ints.Append(i * 1000);
  ON_ClassArray<ON_wString> names;
  // One name has a character outside ASCII and the next is empty, which covers a zero-length
  // element inside an array.
  names.Append(L"Layer \x4e2d");
  names.Append(L"");
  ASSERT_TRUE(w.WriteBool(true));
  // 200 is above the signed char maximum of 127, so a sign extension on the way would change it.
  ASSERT_TRUE(w.WriteChar(static_cast<unsigned char>(200)));
  ASSERT_TRUE(w.WriteShort(static_cast<short>(-12345)));
  ASSERT_TRUE(w.WriteInt(-7));
  // This value does not fit in 32 bits, so both halves of the 64-bit integer matter.
  ASSERT_TRUE(w.WriteBigInt(-1234567890123LL));
  ASSERT_TRUE(w.WriteFloat(0.25f));
  ASSERT_TRUE(w.WriteDouble(ON_PI));
  // Larger than 2^31 - 1 but below 2^32: it fits in four bytes only when they are treated as
  // unsigned.
  ASSERT_TRUE(w.WriteSize(4000000000u));
  ASSERT_TRUE(w.WriteTime(t0));
  ASSERT_TRUE(w.WriteString(ON_String("ascii")));
  // This character lies outside the 16-bit range. Strings are stored as UTF-16, so it takes two
  // code units that the reader must put together again.
  ASSERT_TRUE(w.WriteString(ON_wString(L"wide \U0001F600")));
  ASSERT_TRUE(w.WriteString(ON_wString()));
  ASSERT_TRUE(w.WriteUuid(id));
  ASSERT_TRUE(w.WriteColor(ON_Color(1, 2, 3)));
  ASSERT_TRUE(w.WritePoint(ON_3dPoint(1, 2, 3)));
  ASSERT_TRUE(w.WriteVector(ON_3fVector(0.5f, 0, -1)));
  ASSERT_TRUE(w.WritePoint(ON_4dPoint(1, 2, 3, 4)));
  ASSERT_TRUE(w.WriteXform(xf));
  ASSERT_TRUE(w.WritePlane(plane));
  ASSERT_TRUE(w.WriteArc(arc));
  ASSERT_TRUE(w.WriteInterval(ON_Interval(-1, 2)));
  ASSERT_TRUE(w.WriteArray(fpts));
  ASSERT_TRUE(w.WriteArray(ints));
  ASSERT_TRUE(w.WriteArray(names));
  const Bytes bytes = Harvest(w);

  ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 200707180);
  bool b = false;
  unsigned char c = 0;
  short s = 0;
  int i = 0;
  ON__INT64 big = 0;
  float f = 0;
  double d = 0;
  std::size_t sz = 0;
  struct tm t1 = {};
  ON_String as;
  // Starts non-empty, so that reading an empty string has to clear the old content to pass.
  ON_wString ws, empty(L"x");
  ON_UUID id1;
  ON_Color col;
  ON_3dPoint p;
  ON_3fVector fv;
  ON_4dPoint hp;
  ON_Xform xf1;
  ON_Plane plane1;
  ON_Arc arc1;
  ON_Interval iv;
  ON_SimpleArray<ON_3fPoint> fpts1;
  ON_SimpleArray<int> ints1;
  ON_ClassArray<ON_wString> names1;
  // ASSERT stops at the first wrong value, because a read of the wrong size would shift the reads
  // after it and hide the cause.
  ASSERT_TRUE(r.ReadBool(&b) && b);
  ASSERT_TRUE(r.ReadChar(&c) && c == 200);
  ASSERT_TRUE(r.ReadShort(&s) && s == -12345);
  ASSERT_TRUE(r.ReadInt(&i) && i == -7);
  ASSERT_TRUE(r.ReadBigInt(&big) && big == -1234567890123LL);
  ASSERT_TRUE(r.ReadFloat(&f) && f == 0.25f);
  ASSERT_TRUE(r.ReadDouble(&d) && d == ON_PI);
  ASSERT_TRUE(r.ReadSize(&sz) && sz == 4000000000u);
  ASSERT_TRUE(r.ReadTime(t1));
  EXPECT_EQ(t1.tm_year, 107);
  EXPECT_EQ(t1.tm_mday, 18);
  ASSERT_TRUE(r.ReadString(as));
  EXPECT_EQ(as, ON_String("ascii"));
  ASSERT_TRUE(r.ReadString(ws));
  EXPECT_EQ(ws, ON_wString(L"wide \U0001F600"));
  ASSERT_TRUE(r.ReadString(empty));
  EXPECT_TRUE(empty.IsEmpty());
  ASSERT_TRUE(r.ReadUuid(id1));
  EXPECT_EQ(id1, id);
  ASSERT_TRUE(r.ReadColor(col));
  EXPECT_EQ(col, ON_Color(1, 2, 3));
  ASSERT_TRUE(r.ReadPoint(p));
  EXPECT_EQ(p, ON_3dPoint(1, 2, 3));
  ASSERT_TRUE(r.ReadVector(fv));
  EXPECT_EQ(fv, ON_3fVector(0.5f, 0, -1));
  ASSERT_TRUE(r.ReadPoint(hp));
  EXPECT_EQ(hp, ON_4dPoint(1, 2, 3, 4));
  ASSERT_TRUE(r.ReadXform(xf1));
  EXPECT_EQ(xf1, xf);
  ASSERT_TRUE(r.ReadPlane(plane1));
  EXPECT_EQ(plane1, plane);
  EXPECT_EQ(plane1.plane_equation.d, plane.plane_equation.d);
  ASSERT_TRUE(r.ReadArc(arc1));
  EXPECT_EQ(arc1.plane, arc.plane);
  EXPECT_EQ(arc1.radius, arc.radius);
  EXPECT_EQ(arc1.m_angle, arc.m_angle);
  ASSERT_TRUE(r.ReadInterval(iv));
  EXPECT_EQ(iv, ON_Interval(-1, 2));
  ASSERT_TRUE(r.ReadArray(fpts1));
  ASSERT_EQ(fpts1.Count(), 1);
  EXPECT_EQ(fpts1[0], fpts[0]);
  ASSERT_TRUE(r.ReadArray(ints1));
  ASSERT_EQ(ints1.Count(), ints.Count());
  EXPECT_EQ(ints1[0], -3000);
  ASSERT_TRUE(r.ReadArray(names1));
  ASSERT_EQ(names1.Count(), 2);
  EXPECT_EQ(names1[0], names[0]);
  EXPECT_TRUE(names1[1].IsEmpty());
  // Being exactly at the end shows that the reads consumed as many bytes as the writes produced.
  EXPECT_TRUE(r.AtEnd());
  // Nothing is left: any further read fails without touching the output.
  int extra = 77;
  EXPECT_FALSE(r.ReadInt(&extra));
  EXPECT_EQ(extra, 77);
}

TEST_P(ArchiveVersion, NestedChunksAndCrc) {
  const int version = GetParam();
  // A chunk header is a 4-byte typecode followed by a length or value, which is 4 bytes wide
  // before version 50 and 8 bytes from then on.
  const std::size_t vsize = (version >= 50) ? 8 : 4;
  ON_Write3dmBufferArchive w(0, 0, version, 200707180);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_TABLE, 0));
  // The 1 and 2 are the chunk's major and minor version. They are stored at the start of its body,
  // and the matching read overload hands them back.
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD, 1, 2));
  ASSERT_TRUE(w.WriteInt(42));
  // A short chunk keeps its value in the header where a long one keeps its length. It has no body,
  // yet it must still be ended like the others.
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD_TYPE, ON::mesh_object));  // short chunk
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0));
  ASSERT_TRUE(w.WriteString(ON_wString(L"payload")));
  // Table, record and anonymous chunk are open here; the short chunk has already been closed.
  ASSERT_EQ(w.ChunkDepth(), 3);
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.WriteDouble(2.5));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_EQ(w.ChunkDepth(), 0);
  const Bytes bytes = Harvest(w);
  // Header sizes follow the version.
  ON__UINT64 outer_len = 0;
  // The length field starts right after the 4-byte typecode. outer_len begins as zero, so copying
  // only 4 bytes on a little-endian machine leaves a correct 64-bit value.
  std::memcpy(&outer_len, bytes.data() + 4, vsize);
  // The table is the sole top-level chunk, so its length is everything but its header: the total
  // minus 8 in version 3, or minus 12 in version 50.
  EXPECT_EQ(outer_len, bytes.size() - 4 - vsize);

  // Reads the structure written above and reports whether all of it matched. The && chain skips
  // the remaining calls after a failure, while the CRC count is handed back either way.
  auto read_all = [&](const Bytes& data, int* bad_crc) {
    ON_Read3dmBufferArchive r(data.size(), data.data(), false, version, 200707180);
    unsigned int t = 0;
    ON__INT64 v = 0;
    int major = 0, minor = 0, i = 0, type = 0;
    double d = 0;
    ON_wString s;
    bool ok = r.BeginRead3dmChunk(&t, &v) && t == TCODE_OBJECT_TABLE;
    ok = ok && r.BeginRead3dmChunk(TCODE_OBJECT_RECORD, &major, &minor) && major == 1 && minor == 2;
    ok = ok && r.ReadInt(&i) && i == 42;
    ok = ok && r.BeginRead3dmChunk(&t, &type) && t == TCODE_OBJECT_RECORD_TYPE && type == ON::mesh_object;
    ok = ok && r.EndRead3dmChunk();
    ok = ok && r.BeginRead3dmChunk(&t, &v) && t == TCODE_ANONYMOUS_CHUNK;
    // Only the length is checked at this point. A damaged character must not stop the walk,
    // because the CRC is compared when the chunk ends.
    ok = ok && r.ReadString(s) && s.Length() == 7;  // content checked by the caller
    ok = ok && r.EndRead3dmChunk();
    ok = ok && r.ReadDouble(&d) && d == 2.5;
    ok = ok && r.EndRead3dmChunk();
    ok = ok && r.EndRead3dmChunk();
    ok = ok && r.AtEnd();
    *bad_crc = r.BadCRCCount();
    return ok && (s == ON_wString(L"payload"));
  };
  int bad = -1;
  ASSERT_TRUE(read_all(bytes, &bad));
  EXPECT_EQ(bad, 0);

  // A flipped byte inside the anonymous chunk is counted, not fatal.
  Bytes damaged = bytes;
  // The first three letters of "payload" as little-endian UTF-16, used to find the string without
  // working out its offset.
  const unsigned char utf16_pay[] = {'p', 0, 'a', 0, 'y', 0};
  const std::size_t payload = static_cast<std::size_t>(
      std::search(damaged.begin(), damaged.end(), std::begin(utf16_pay), std::end(utf16_pay)) - damaged.begin());
  ASSERT_LT(payload, damaged.size());
  // Turns 'p' (0x70) into 'q' (0x71). The string length and the chunk lengths stay intact, so the
  // damage reaches the CRC and nothing else.
  damaged[payload] ^= 0x01;
  int bad2 = -1;
  // The result is false because of the changed text. The count is 1, not 3, since the enclosing
  // record and table do not include a sub-chunk's bytes in their own CRC.
  EXPECT_FALSE(read_all(damaged, &bad2));
  EXPECT_EQ(bad2, 1);
}

TEST_P(ArchiveVersion, PartlyReadChunkIsSkipped) {
  const int version = GetParam();
  ON_Write3dmBufferArchive w(0, 0, version, 0);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.WriteInt(i));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.WriteInt(1234));
  const Bytes bytes = Harvest(w);
  ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 0);
  unsigned int t = 0;
  ON__INT64 v = 0;
  int i = 0;
  ASSERT_TRUE(r.BeginRead3dmBigChunk(&t, &v));
  EXPECT_EQ(r.BytesLeft(), 44u);  // ten ints and the CRC
  ASSERT_TRUE(r.ReadInt(&i));
  // Ending the chunk jumps over the nine unread ints and the CRC, 40 bytes. Without the jump the
  // next read would give 1 instead of 1234.
  ASSERT_TRUE(r.EndRead3dmChunk());
  ASSERT_TRUE(r.ReadInt(&i));
  EXPECT_EQ(i, 1234);
  // A CRC cannot be compared when part of its data was not read, and this must not be counted as a
  // mismatch.
  EXPECT_EQ(r.BadCRCCount(), 0);
}

TEST_P(ArchiveVersion, CompressedBuffers) {
  const int version = GetParam();
  std::vector<unsigned char> big(100000);
  // The pattern repeats after 13 bytes, so it compresses very well and the size check below has
  // plenty of room.
  for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<unsigned char>((k * 7) % 13);
  const unsigned char small[] = {1, 2, 3};
  ON_Write3dmBufferArchive w(0, 0, version, 0);
  ASSERT_TRUE(w.WriteCompressedBuffer(big.size(), big.data()));
  ASSERT_TRUE(w.WriteCompressedBuffer(sizeof(small), small));
  // A null pointer is acceptable with size zero.
  ASSERT_TRUE(w.WriteCompressedBuffer(0, nullptr));
  Bytes bytes = Harvest(w);
  EXPECT_LT(bytes.size(), big.size() / 10);  // really compressed

  // Reads the three buffers in order and stops at the first disagreement. The CRC flag of the
  // first one goes to the caller, who needs it for the damage cases.
  auto read_back = [&](const Bytes& data, std::vector<unsigned char>& out, int* failed_crc) {
    ON_Read3dmBufferArchive r(data.size(), data.data(), false, version, 0);
    std::size_t n = 0;
    if (!r.ReadCompressedBufferSize(&n) || n != big.size()) return false;
    out.assign(n, 0);
    if (!r.ReadCompressedBuffer(n, out.data(), failed_crc)) return false;
    unsigned char s[3] = {};
    int f2 = 0;
    if (!r.ReadCompressedBufferSize(&n) || n != 3 || !r.ReadCompressedBuffer(n, s, &f2) || f2) return false;
    if (std::memcmp(s, small, 3) != 0) return false;
    // An empty buffer is just its size: the archive is at its end without a call to
    // ReadCompressedBuffer.
    return r.ReadCompressedBufferSize(&n) && n == 0 && r.AtEnd();
  };
  std::vector<unsigned char> out;
  int failed = -1;
  ASSERT_TRUE(read_back(bytes, out, &failed));
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(out, big);

  {
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 0);
    // Skipping needs no size from the caller. Three skips must land on the end, including the one
    // over the empty buffer.
    ASSERT_TRUE(r.SeekPastCompressedBuffer());
    ASSERT_TRUE(r.SeekPastCompressedBuffer());
    ASSERT_TRUE(r.SeekPastCompressedBuffer());
    EXPECT_TRUE(r.AtEnd());
  }
  // Damage in the compressed stream is caught by the chunk CRC.
  Bytes damaged = bytes;
  damaged[20] ^= 0x55;
  EXPECT_FALSE(read_back(damaged, out, &failed));

  // A size below what the stream holds: the first bytes, flagged by the CRC.
  {
    Bytes shrunk = bytes;
    const std::size_t claimed = big.size() / 2;
    // The uncompressed size comes first in the record, in a field as wide as the version's chunk
    // length. Replacing 100000 with 50000 leaves the compressed data untouched.
    std::memcpy(shrunk.data(), &claimed, version >= 50 ? 8 : 4);
    ON_Read3dmBufferArchive r(shrunk.size(), shrunk.data(), false, version, 0);
    std::size_t n = 0;
    ASSERT_TRUE(r.ReadCompressedBufferSize(&n));
    ASSERT_EQ(n, claimed);
    std::vector<unsigned char> half(n);
    int bad_crc = 0;
    // The call succeeds and reports the mismatch through bad_crc alone, so a caller that looks
    // only at the return value would miss it. The stored CRC covers all 100000 bytes, not the
    // 50000 asked for.
    EXPECT_TRUE(r.ReadCompressedBuffer(n, half.data(), &bad_crc));
    EXPECT_EQ(bad_crc, 1);
    EXPECT_TRUE(std::equal(half.begin(), half.end(), big.begin()));
  }
}

// Reading many large compressed buffers from memory (some of them inflated
// ahead on another thread) between plain bytes that look like compressed
// buffers, one of them a whole valid one: every read gives what was written.
TEST_P(ArchiveVersion, LookAlikesAmongCompressedBuffersReadAsWritten) {
  const int version = GetParam();
  std::uint32_t state = 12345;
  // A linear congruential generator whose state is shared between calls, so buffers differ but are
  // the same in each run. Unsigned arithmetic wraps modulo 2^32, and the top byte is taken because
  // the low bits of such a generator repeat quickly.
  auto noise = [&](std::size_t n) {  // barely compressible
    std::vector<unsigned char> v(n);
    for (unsigned char& c : v) c = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    return v;
  };
  ON_Write3dmBufferArchive alike(0, 0, version, 0);
  const std::vector<unsigned char> alike_data = noise(20000);  // large enough to be inflated ahead
  ASSERT_TRUE(alike.WriteCompressedBuffer(alike_data.size(), alike_data.data()));
  // These bytes are a complete compressed buffer record. Written as plain bytes below, they look
  // genuine to anything that scans ahead.
  const Bytes valid_alike = Harvest(alike);
  Bytes broken_alike = valid_alike;
  // Inverts one byte in the middle, leaving the beginning of the record plausible and its content
  // wrong.
  broken_alike[broken_alike.size() / 2] ^= 0xFF;

  std::vector<std::vector<unsigned char>> buffers;
  ON_Write3dmBufferArchive w(0, 0, version, 0);
  for (int i = 0; i < 40; ++i) {
    buffers.push_back(noise(20000 + 100 * i));
    ASSERT_TRUE(w.WriteCompressedBuffer(buffers.back().size(), buffers.back().data()));
    // The valid copy follows buffers 1, 4, 7 and so on, the broken one follows 2, 6, 10 and so on.
    // Buffer 10 gets both, valid first, and the reading loop must use the same conditions in the
    // same order.
    if (i % 3 == 1) {
      ASSERT_TRUE(w.WriteByte(valid_alike.size(), valid_alike.data()));
    }
    if (i % 4 == 2) {
      ASSERT_TRUE(w.WriteByte(broken_alike.size(), broken_alike.data()));
    }
  }
  const Bytes bytes = Harvest(w);
  // The 40 buffers alone hold 878000 bytes and hardly shrink, so the archive clears 524288 bytes.
  // The check keeps later changes to the sizes from making the test too small.
  ASSERT_GT(bytes.size(), 512u * 1024u);

  ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 0);
  for (int i = 0; i < 40; ++i) {
    std::size_t n = 0;
    ASSERT_TRUE(r.ReadCompressedBufferSize(&n));
    ASSERT_EQ(n, buffers[i].size());
    std::vector<unsigned char> out(n);
    int bad_crc = -1;
    ASSERT_TRUE(r.ReadCompressedBuffer(n, out.data(), &bad_crc)) << "buffer " << i;
    EXPECT_EQ(bad_crc, 0);
    EXPECT_TRUE(out == buffers[i]) << "buffer " << i;
    Bytes plain;
    if (i % 3 == 1) {
      plain.resize(valid_alike.size());
      // Reading these bytes plainly must return them unchanged, even if the record they resemble
      // was already inflated in advance.
      ASSERT_TRUE(r.ReadByte(plain.size(), plain.data()));
      EXPECT_EQ(plain, valid_alike);
    }
    if (i % 4 == 2) {
      plain.resize(broken_alike.size());
      ASSERT_TRUE(r.ReadByte(plain.size(), plain.data()));
      EXPECT_EQ(plain, broken_alike);
    }
  }
  EXPECT_TRUE(r.AtEnd());
  // The broken copy was never read as a compressed buffer, so its bad content must not show up in
  // the count.
  EXPECT_EQ(r.BadCRCCount(), 0);
}

// The CRC-32 of chunks and buffers is zlib's, for every length and alignment,
// and running it piece by piece gives the CRC of the whole.
TEST(ArchiveCrc, Crc32IsZlibsAtEveryLengthAndInPieces) {
  std::vector<unsigned char> data(512);
  // The shift term changes the sequence every eight bytes, so neighbouring 8-byte words are not
  // simple copies of one another.
  for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<unsigned char>(k * 131 + (k >> 3));
  // The seed is the CRC of preceding data, so non-zero seeds stand for continuing a run. Offsets 0
  // to 7 give all alignments within an 8-byte word, and length 0 must return the seed itself.
  for (const ON__UINT32 seed : {0u, 1u, 0xDEADBEEFu})
    for (std::size_t offset = 0; offset < 8; ++offset)
      for (std::size_t n = 0; n + offset <= 200; ++n)
        ASSERT_EQ(ON_CRC32(seed, n, data.data() + offset), crc32(seed, data.data() + offset, static_cast<uInt>(n)))
            << "seed " << seed << " offset " << offset << " length " << n;
  ON__UINT32 pieces = 0;
  // The piece lengths run 1, 3, 7, 15, 31, 63, 30 and so on. The + 1 keeps a step from being zero,
  // which would loop forever, and the position advances by the old step before the new one is
  // computed. The last piece is cut to what is left.
  for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 2 % 97 + 1)
    pieces = ON_CRC32(pieces, std::min(step, data.size() - at), data.data() + at);
  EXPECT_EQ(pieces, crc32(0, data.data(), static_cast<uInt>(data.size())));
}

TEST_P(ArchiveVersion, FileArchiveRoundTrip) {
  const int version = GetParam();
  veltest::ScratchDir dir;
  const std::string path = (dir / "chunks.bin").string();
  {
    std::FILE* fp = ON_FileOpen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ON_BinaryFile w(ON::write3dm, fp);
    // A bare file does not tell the archive its version. It has to be set on both sides before the
    // first chunk, because it decides how wide the length fields are.
    w.SetArchive3dmVersion(version);
    ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_LAYER_TABLE, 0));
    ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_LAYER_RECORD, 0));
    ASSERT_TRUE(w.WriteString(ON_wString(L"Default")));
    ASSERT_TRUE(w.WriteColor(ON_Color(255, 0, 0)));
    ASSERT_TRUE(w.EndWrite3dmChunk());
    ASSERT_TRUE(w.EndWrite3dmChunk());
    ON_FileClose(fp);
  }
  std::FILE* fp = ON_FileOpen(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  ON_BinaryFile r(ON::read3dm, fp);
  r.SetArchive3dmVersion(version);
  unsigned int t = 0;
  ON__INT64 v = 0;
  ON_wString name;
  ON_Color color;
  // EXPECT from here on lets the function run to the end, where the file is closed.
  EXPECT_TRUE(r.BeginRead3dmBigChunk(&t, &v) && t == TCODE_LAYER_TABLE);
  EXPECT_TRUE(r.BeginRead3dmBigChunk(&t, &v) && t == TCODE_LAYER_RECORD);
  EXPECT_TRUE(r.ReadString(name));
  EXPECT_TRUE(r.ReadColor(color));
  EXPECT_TRUE(r.EndRead3dmChunk());
  EXPECT_TRUE(r.EndRead3dmChunk());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.BadCRCCount(), 0);
  EXPECT_EQ(name, ON_wString(L"Default"));
  EXPECT_EQ(color.Red(), 255);
  ON_FileClose(fp);
}

// Chunk guards. The archive holds chunk A (version 1.2: ten ints, then a nested
// chunk with a double) and after it chunk B (an int). ReadAUntil reads A and
// leaves at the given step; whichever way it leaves, its guards must close what
// they opened, so that the archive stands at B with no chunk open.
enum class Leave { kAfterOpening, kMidData, kInsideNested, kAfterNestedData, kAtTheEnd };

// Returns true only when both chunks were read and closed. On an early return the guards run in
// reverse order of construction, so the nested chunk closes before the one around it.
bool ReadAUntil(ON_BinaryArchive& r, Leave leave) {
  ON_ReadChunkGuard a(r, TCODE_ANONYMOUS_CHUNK);
  if (!a.IsOpen() || a.MajorVersion() != 1 || a.MinorVersion() != 2) return false;
  if (leave == Leave::kAfterOpening) return false;
  for (int k = 0; k < 10; ++k) {
    int i = -1;
    if (!r.ReadInt(&i) || i != k) return false;
    // Five ints are read at this point; the other five and the whole nested chunk remain for the
    // guard to skip.
    if (leave == Leave::kMidData && k == 4) return false;
  }
  ON_ReadChunkGuard nested(r);
  if (!nested.IsOpen() || nested.Typecode() != TCODE_ANONYMOUS_CHUNK) return false;
  if (leave == Leave::kInsideNested) return false;
  double d = 0;
  if (!r.ReadDouble(&d) || d != 2.5) return false;
  if (leave == Leave::kAfterNestedData) return false;
  // The inner chunk must end first because chunks close in nesting order. If its End fails, the
  // outer one is left to its guard.
  return nested.End() && a.End();
}

TEST_P(ArchiveVersion, ChunkGuardsCloseTheirChunksOnEveryWayOut) {
  const int version = GetParam();
  ON_Write3dmBufferArchive w(0, 0, version, 0);
  std::size_t b_offset = 0;
  {
    // The inner block decides when the guards run: all chunks have to be closed before the bytes
    // are taken from the writer.
    ON_WriteChunkGuard a(w, TCODE_ANONYMOUS_CHUNK, 1, 2);
    ASSERT_TRUE(a.IsOpen());
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(w.WriteInt(k));
    {
      ON_WriteChunkGuard nested(w, TCODE_ANONYMOUS_CHUNK, 0);
      ASSERT_TRUE(w.WriteDouble(2.5));
      // left to the guard: its chunk is closed and its length filled in on the way out
    }
    ASSERT_EQ(w.ChunkDepth(), 1);
    // Ended by hand so that the position recorded next lies after A's last byte, which is where B
    // begins.
    ASSERT_TRUE(a.End());
    b_offset = w.CurrentPosition();
    ON_WriteChunkGuard b(w, TCODE_OBJECT_RECORD, 0);
    ASSERT_TRUE(w.WriteInt(1234));
  }
  ASSERT_EQ(w.ChunkDepth(), 0);
  const Bytes bytes = Harvest(w);

  const struct {
    const char* name;
    Leave leave;
    bool read;
  } cases[] = {
      {"after opening", Leave::kAfterOpening, false},
      {"in the middle of the data", Leave::kMidData, false},
      {"inside the nested chunk", Leave::kInsideNested, false},
      {"after the nested chunk's data", Leave::kAfterNestedData, false},
      {"at the end, closing both", Leave::kAtTheEnd, true},
  };
  for (const auto& c : cases) {
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 0);
    EXPECT_EQ(ReadAUntil(r, c.leave), c.read) << c.name;
    EXPECT_EQ(r.ChunkDepth(), 0) << c.name;
    // The position must be the same for all five exits, including those with the nested chunk
    // still open or not yet opened.
    EXPECT_EQ(r.CurrentPosition(), b_offset) << c.name;
    ON_ReadChunkGuard b(r);
    int i = 0;
    EXPECT_TRUE(b.IsOpen() && b.Typecode() == TCODE_OBJECT_RECORD) << c.name;
    EXPECT_TRUE(r.ReadInt(&i) && i == 1234) << c.name;
    EXPECT_TRUE(b.End()) << c.name;
    EXPECT_TRUE(r.AtEnd()) << c.name;
    // Early exits leave data unread, which must count neither as a CRC mismatch nor as a critical
    // error.
    EXPECT_EQ(r.BadCRCCount(), 0) << c.name;
    EXPECT_EQ(r.CriticalErrorCount(), 0) << c.name;
  }
}

// Runs each of the parameterized tests above once per length width.
INSTANTIATE_TEST_SUITE_P(Versions, ArchiveVersion, ::testing::Values(3, 50));

TEST(ArchiveChunkGuard, EndReturnsWhatTheArchiveSaysAndClosesOnce) {
  ON_Write3dmBufferArchive w(0, 0, 3, 0);
  {
    ON_WriteChunkGuard a(w, TCODE_ANONYMOUS_CHUNK, 1, 0);
    ASSERT_TRUE(w.WriteInt(7));
    EXPECT_TRUE(a.End());
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(a.End()) << "a closed chunk is not closed again";
    EXPECT_EQ(w.ChunkDepth(), 0);
  }
  // The guard is a temporary, so it opens and closes the chunk within this statement. The value
  // goes into the header, and the result is a second top-level chunk after the first.
  ASSERT_TRUE(ON_WriteChunkGuard(w, TCODE_OBJECT_RECORD_TYPE, ON::mesh_object).End());  // a short chunk
  const Bytes bytes = Harvest(w);

  {
    // Opened, then closed by End: the archive's result, once.
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, 3, 0);
    ON_ReadChunkGuard a(r, TCODE_ANONYMOUS_CHUNK);
    ASSERT_TRUE(a.IsOpen());
    EXPECT_EQ(a.Value(), 16);  // the version ints, the data int and the CRC
    EXPECT_TRUE(a.End());
    EXPECT_FALSE(a.End());
    EXPECT_EQ(r.ChunkDepth(), 0);
    // Opening the next chunk right away shows that End left the archive at the byte after the
    // first one.
    ON_ReadChunkGuard type(r);
    EXPECT_TRUE(type.IsOpen() && type.Typecode() == TCODE_OBJECT_RECORD_TYPE && type.Value() == ON::mesh_object);
  }
  {
    // A chunk of another type does not open, and ending the guard does nothing.
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, 3, 0);
    ON_ReadChunkGuard wrong(r, TCODE_OBJECT_RECORD);
    EXPECT_FALSE(wrong.IsOpen());
    EXPECT_FALSE(wrong.End());
    EXPECT_EQ(r.ChunkDepth(), 0);
    // A rejected typecode leaves the header unread, so a caller can go on to try another type at
    // the same place.
    EXPECT_EQ(r.CurrentPosition(), 0u);
  }
  {
    // EndRead3dmChunk fails when the reader left the chunk backwards; End says
    // so, and the chunk is closed all the same.
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, 3, 0);
    ON_ReadChunkGuard a(r);
    ASSERT_TRUE(a.IsOpen());
    // Moves back to the header, before the chunk's data that starts at byte 8.
    ASSERT_TRUE(r.SeekFromStart(0));
    EXPECT_FALSE(a.End());
    EXPECT_EQ(r.ChunkDepth(), 0);
    EXPECT_EQ(r.CurrentPosition(), 24u);  // the end of the chunk: 8 header bytes and 16 data bytes
  }
  {
    // A moved guard closes the chunk once, from where it went.
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, 3, 0);
    ON_ReadChunkGuard from(r, TCODE_ANONYMOUS_CHUNK);
    ON_ReadChunkGuard to(std::move(from));
    // The moved-from guard is used on purpose: it must be empty, otherwise its End or its
    // destructor would close a chunk it no longer holds.
    EXPECT_FALSE(from.IsOpen());
    EXPECT_TRUE(to.IsOpen());
    EXPECT_EQ(to.MajorVersion(), 1);
    EXPECT_FALSE(from.End());
    // The failed End on the empty guard left the chunk open for its new holder.
    EXPECT_EQ(r.ChunkDepth(), 1);
    EXPECT_TRUE(to.End());
    EXPECT_EQ(r.ChunkDepth(), 0);
  }
}

TEST(ArchiveChunkGuard, WriteGuardThatFailedToOpenClosesNothing) {
  // Room for the outer chunk's header only: the inner chunk cannot start, and
  // its guard must leave the outer chunk open for its owner.
  ON_Write3dmBufferArchive w(0, 8, 3, 0);
  // Declared after the archive, so it is destroyed first; its destructor still needs the archive
  // to close the chunk.
  ON_WriteChunkGuard outer(w, TCODE_OBJECT_TABLE, 0);
  ASSERT_TRUE(outer.IsOpen());
  {
    ON_WriteChunkGuard inner(w, TCODE_OBJECT_RECORD, 0);
    EXPECT_FALSE(inner.IsOpen());
    EXPECT_FALSE(inner.End());
  }
  // Checked after the inner guard's destructor has run. Had that guard ended a chunk it never
  // opened, the depth would be 0.
  EXPECT_EQ(w.ChunkDepth(), 1);
}

// Builds a version 3 archive holding one chunk whose length field claims `claimed` bytes.
Bytes ChunkClaiming(unsigned int tcode, ON__UINT32 claimed, std::size_t actual) {
  // 8 header bytes and `actual` zero bytes of content. The two lengths are independent, which lets
  // a caller make the header promise more than there is.
  Bytes b(8 + actual, 0);
  std::memcpy(b.data(), &tcode, 4);
  std::memcpy(b.data() + 4, &claimed, 4);
  return b;
}

TEST(ArchiveBadInput, OverlongAndTruncatedChunksFailCleanly) {
  // Length beyond the end of the data.
  const Bytes over = ChunkClaiming(TCODE_ANONYMOUS_CHUNK, 0xFFFFFFF0u, 16);
  ON_Read3dmBufferArchive r(over.size(), over.data(), false, 3, 0);
  unsigned int t = 0;
  ON__INT64 v = 0;
  EXPECT_FALSE(r.BeginRead3dmBigChunk(&t, &v));
  // A failed begin opens nothing, so the caller owes no matching end.
  EXPECT_EQ(r.ChunkDepth(), 0);
  EXPECT_GT(r.CriticalErrorCount(), 0);

  // Child chunk overrunning its parent.
  ON_Write3dmBufferArchive w(0, 0, 3, 0);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_TABLE, 0));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD, 0));
  ASSERT_TRUE(w.WriteInt(1));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.WriteInt(99));  // bytes after the parent
  Bytes nested = w.HarvestBuffer();
  const ON__UINT32 grow = 100;
  ON__UINT32 child_len = 0;
  // Offset 12 is the parent's 8-byte header plus the child's 4-byte typecode. Only the child's
  // length is raised, so it now reaches past the end of its parent.
  std::memcpy(&child_len, nested.data() + 12, 4);
  child_len += grow;
  std::memcpy(nested.data() + 12, &child_len, 4);
  ON_Read3dmBufferArchive r2(nested.size(), nested.data(), false, 3, 0);
  ASSERT_TRUE(r2.BeginRead3dmBigChunk(&t, &v));
  EXPECT_FALSE(r2.BeginRead3dmBigChunk(&t, &v));
  // The parent is still open after its child was refused, and its owner remains responsible for
  // ending it.
  EXPECT_EQ(r2.ChunkDepth(), 1);

  // Truncated header.
  const unsigned char three[] = {1, 2, 3};
  // A version 50 header takes 12 bytes and 3 are available.
  ON_Read3dmBufferArchive r3(sizeof(three), three, false, 50, 0);
  EXPECT_FALSE(r3.BeginRead3dmBigChunk(&t, &v));
}

TEST(ArchiveBadInput, HugeCountsAndSizesAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    ON__UINT32 count;
  };
  // The first count would take about 8 GiB, the second is the smallest int when read as signed,
  // and the third needs 12 bytes where 8 remain, one int too many.
  const Case cases[] = {{"max positive", 0x7FFFFFFFu}, {"negative", 0x80000000u}, {"just too many", 3}};
  for (const Case& c : cases) {
    Bytes b(4 + 8);  // count and room for only two ints
    std::memcpy(b.data(), &c.count, 4);
    ON_Read3dmBufferArchive r(b.size(), b.data(), false, 3, 0);
    ON_SimpleArray<int> a;
    EXPECT_FALSE(r.ReadArray(a)) << c.name;
    // Zero capacity shows that the count was rejected before the array reserved memory for it.
    EXPECT_EQ(a.Capacity(), 0) << c.name;
  }
  // String length beyond the data.
  Bytes s(4 + 4);
  // Claims 16777215 characters with 4 bytes following.
  const ON__UINT32 len = 0x00FFFFFFu;
  std::memcpy(s.data(), &len, 4);
  ON_Read3dmBufferArchive rs(s.size(), s.data(), false, 3, 0);
  ON_wString ws;
  EXPECT_FALSE(rs.ReadString(ws));
  // Compressed size far beyond what the remaining bytes could inflate to.
  Bytes z(4 + 5);
  // Claims nearly 4 GiB from 5 remaining bytes. Deflate expands by a factor of about 1032 at best,
  // so the claim can be refused from the size alone.
  const ON__UINT32 zsize = 0xFFFFFF00u;
  std::memcpy(z.data(), &zsize, 4);
  ON_Read3dmBufferArchive rz(z.size(), z.data(), false, 3, 0);
  std::size_t n = 0;
  EXPECT_FALSE(rz.ReadCompressedBufferSize(&n));
}

TEST(ArchiveObjects, RoundTripUnknownClassAndUserData) {
  ON_Write3dmBufferArchive w(0, 0, 4, 200707180);
  // A known class with user data.
  const ON_ClassId* shape_id = ON_ClassId::ClassId("TestShape");
  ASSERT_NE(shape_id, nullptr);
  std::unique_ptr<ON_Object> shape(shape_id->Create());
  ON_Geometry* g = ON_Geometry::Cast(shape.get());
  ASSERT_NE(g, nullptr);
  ON_Xform t;
  t.Translation(1, 2, 3);
  const ON_ClassId* note_id = ON_ClassId::ClassId("TestNote");
  ASSERT_NE(note_id, nullptr);
  ON_UserData* note = ON_UserData::Cast(note_id->Create());
  // A successful attach hands the note over to the shape. The raw pointer stays usable further
  // down because the shape lives until the end of the test.
  ASSERT_TRUE(shape->AttachUserData(note));
  ASSERT_TRUE(w.WriteObject(*shape));
  // A record of a class nobody registered, written by hand.
  const ON_UUID unknown = ON_UuidFromString("11111111-2222-3333-4444-555555555555");
  // Follows the layout of an object record: a wrapping chunk that holds the class UUID, the class
  // data and an end mark, in that order.
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0));
  ASSERT_TRUE(w.WriteUuid(unknown));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0));
  ASSERT_TRUE(w.WriteDouble(1.0));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.EndWrite3dmChunk());
  // Another known object follows, to show that the reader finds its place again after the record
  // it cannot interpret.
  ASSERT_TRUE(w.WriteObject(*shape));
  const Bytes bytes = w.HarvestBuffer();

  ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, 4, 200707180);
  std::vector<ON_UUID> hooked;
  // The lambda captures nothing so that it can serve as a plain function pointer; the vector
  // reaches it through the context argument and must outlive the reads.
  r.SetSkippedClassHook([](void* ctx, const ON_UUID& id) { static_cast<std::vector<ON_UUID>*>(ctx)->push_back(id); },
                        &hooked);
  ON_Object* p = nullptr;
  ASSERT_EQ(r.ReadObject(&p), 1);
  std::unique_ptr<ON_Object> first(p);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassId(), shape_id);
  ON_UserData* ud = first->FirstUserData();
  ASSERT_NE(ud, nullptr);
  EXPECT_EQ(ud->ClassId(), note_id);
  EXPECT_EQ(ud->m_userdata_uuid, note->m_userdata_uuid);

  p = nullptr;
  // 3 is the result for an unregistered class: the record is passed over and no object is made,
  // which is different from both success (1) and a broken archive.
  EXPECT_EQ(r.ReadObject(&p), 3);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], unknown);
  EXPECT_EQ(r.SkippedObjectCount(), 1);

  ASSERT_EQ(r.ReadObject(&p), 1);  // reading goes on after the skipped record
  delete p;
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.BadCRCCount(), 0);
}

// Walks every chunk of a 3DM file. A long chunk whose data is exactly a
// sequence of chunks is entered; any other chunk is read whole, so that the
// archive checks its CRC when it ends. Old files mix data and sub-chunks in one
// chunk, which this generic walk cannot tell apart, so the test does not expect
// zero CRC errors: it expects the archive to count exactly the mismatches that
// an independent computation over the raw bytes finds for the same walk.
struct Walker {
  // Must be the same bytes that the archive reads, because positions in the archive are used as
  // offsets into this string. The two references come first so that the brace initialization in
  // the test can fill them by position.
  const std::string& bytes;
  ON_BinaryArchive& ar;
  int chunks = 0;
  int expected_bad = 0;

  ON__UINT32 U32(ON__UINT64 at) const {
    ON__UINT32 v = 0;
    // memcpy allows offsets that are not multiples of 4, which do occur in these files.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }

  // Visits the chunks between the current position, which must be the start of a header, and
  // `end`. False means that the structure could not be followed; a CRC mismatch is just counted.
  // Remaining bytes too few for a header end the loop.
  bool Walk(ON__UINT64 end, int depth) {
    const ON__UINT64 header = 4 + ar.SizeofChunkLength();
    while (ar.CurrentPosition() + header <= end) {
      unsigned int t = 0;
      ON__INT64 v = 0;
      if (!ar.BeginRead3dmBigChunk(&t, &v)) return false;
      ++chunks;
      ON_3DM_BIG_CHUNK c;
      ar.GetCurrentChunk(c);
      // The depth limit bounds the recursion. A long chunk below it is ended unread, so neither
      // count changes for it.
      if (c.m_bLongChunk && depth < 64) {
        const ON__UINT64 crc = c.m_do_crc32 ? 4 : (c.m_do_crc16 ? 2 : 0);
        if (c.Length() < crc) return false;
        const ON__UINT64 start = ar.CurrentPosition();
        // The CRC, if there is one, sits in the last bytes of the chunk and is not part of its
        // data.
        const ON__UINT64 data_end = c.m_end_offset - crc;
        // An empty body does not count as a sequence of chunks and takes the path that reads it
        // whole.
        bool tiles = data_end > start;
        ON__UINT64 pos = start;
        // A trial pass that hops from header to header without opening anything. With 8-byte
        // headers and data from 100 to 124, a long chunk of length 8 leads to 116 and a short one
        // to 124, an exact fit, so the body is entered.
        while (tiles && pos < data_end) {
          unsigned int ct = 0;
          ON__INT64 cv = 0;
          if (pos + header > data_end || !ar.BigSeekFromStart(pos) || !ar.PeekAt3dmBigChunkType(&ct, &cv)) {
            tiles = false;
            break;
          }
          const bool clong = 0 == (ct & TCODE_SHORT);
          // For a short chunk the second field is a value, not a length, so only the header is
          // stepped over.
          pos += header + (clong ? static_cast<ON__UINT64>(cv) : 0);
          // A negative length wraps in the unsigned addition above, so its sign is tested
          // separately and the position is then no longer used.
          if (clong && (cv < 0 || pos > data_end)) tiles = false;
        }
        tiles = tiles && pos == data_end;
        // The trial pass moved the archive, so it has to go back before the body is entered or
        // read.
        if (!ar.BigSeekFromStart(start)) return false;
        if (tiles) {
          // The recursion stops before the CRC, which would otherwise be taken for the start of
          // another header.
          if (!Walk(data_end, depth + 1)) return false;
        } else {
          std::vector<unsigned char> buf(static_cast<std::size_t>(data_end - start));
          if (!ar.ReadByte(buf.size(), buf.data())) return false;
        }
        // The data a chunk's CRC covers: its own bytes, not those of sub-chunks.
        const char* own = bytes.data() + start;
        // A chunk made up of sub-chunks has no bytes of its own, and its expected CRC is that of
        // empty data: with seed 0, a CRC-32 of 0.
        const std::size_t own_size = tiles ? 0 : static_cast<std::size_t>(data_end - start);
        if (c.m_do_crc32 && ON_CRC32(0, own_size, own) != U32(data_end)) ++expected_bad;
        // Continuing a CRC-16 over its own two stored bytes gives zero when they match, so the
        // stored value need not be assembled first. The seed for this kind is 1, not 0.
        if (c.m_do_crc16 && ON_CRC16(ON_CRC16(1, own_size, own), 2, bytes.data() + data_end) != 0) ++expected_bad;
      }
      if (!ar.EndRead3dmChunk()) return false;
      // At the top level the end-of-file chunk finishes the walk, and bytes after it are ignored.
      if (t == TCODE_ENDOFFILE && depth == 0) break;
    }
    return true;
  }
};

TEST(ArchiveCorpus, EveryChunkOfEveryFileWalksWithExactCrcAccounting) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  ASSERT_FALSE(files.empty());
  ON_SetErrorLogFile(nullptr);  // CRC messages of old files are expected here
  int total_chunks = 0;
  for (const auto& f : files) {
    const std::string bytes = veltest::ReadFileBytes(f);
    // 32 bytes are the 24-character signature and an 8-character version field.
    ASSERT_GE(bytes.size(), 32u) << f;
    ASSERT_EQ(bytes.compare(0, 24, "3D Geometry File Format "), 0) << f;
    // The version has to be known before the archive is built, as it sets the width of the chunk
    // lengths. atoi skips the blanks that pad the number.
    const int version = std::atoi(bytes.substr(24, 8).c_str());
    ON_Read3dmBufferArchive r(bytes.size(), bytes.data(), false, version, 0);
    // The file header is not a chunk, so the walk starts behind it.
    ASSERT_TRUE(r.SeekFromStart(32));
    Walker w{bytes, r};
    EXPECT_TRUE(w.Walk(bytes.size(), 0)) << f;
    EXPECT_GT(w.chunks, 2) << f;
    // Equality works in both directions: a missed mismatch fails just as a falsely reported one
    // does.
    EXPECT_EQ(r.BadCRCCount(), w.expected_bad) << f;
    EXPECT_EQ(r.ChunkDepth(), 0) << f;
    total_chunks += w.chunks;
  }
  ON_SetErrorLogFile(stderr);
  // A lower limit over all the files, so that walks which end too early do not pass merely because
  // their counts agree.
  EXPECT_GT(total_chunks, 1000);
}

}  // namespace

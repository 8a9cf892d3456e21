// The PRC bit-stream encodings: what the writer puts down the reader must get back, for the
// values that exercise each branch of the encodings.

#include "PRCBitReader.h"
#include "PRCBitWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Comparing bit patterns instead of values makes a lost sign of zero or a wrong last mantissa bit
// show up; == would let 0.0 and -0.0 pass as equal.
uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// The pattern is taken as it is, so an exponent field of 0x7ff gives an infinity or a NaN. Callers
// either stay below that field or filter the result.
double FromBits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

std::vector<double> InterestingDoubles() {
  std::vector<double> v = {1.0,
                           0.5,
                           -1.0,
                           2.0,
                           -2.0,
                           1000.0,
                           0.001,
                           3.141592653589793,
                           6.283185307179586,
                           90.0,
                           180.0,
                           360.0,
                           1.0 / 3.0,
                           -7.25,
                           25.8419,
                           2000.0,
                           40.0,
                           1e300,
                           -1e-300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           4.9406564584124654e-322};
  // The steps run from 2^-1074, the smallest subnormal, to 2^998. The first two, -1074 and -1037,
  // lie below the normal range, which ends at -1022.
  for (int e = -1074; e <= 1023; e += 37) v.push_back(std::ldexp(1.0, e));
  // Mantissas with repeated bytes, runs at the end, and a differing last byte.
  for (uint64_t m : {0x0001010101010101ull, 0x000f0000000000ffull, 0x0001020304050607ull, 0x000abababababab1ull,
                     0x000e0e0e0e0e0e0eull, 0x0003000000000000ull, 0x0000000000000001ull, 0x000fffffffffffffull,
                     0x0007070707070000ull, 0x0002030203020302ull})
    for (uint64_t e : {1ull, 0x3ffull, 0x7feull, 0x3e0ull}) v.push_back(FromBits((e << 52) | m));
  // Floats widened to double, as mesh coordinates arrive.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> f(-1000.0f, 1000.0f);
  for (int i = 0; i < 200; ++i) v.push_back(static_cast<double>(f(rng)));
  std::uniform_int_distribution<uint64_t> any;
  // Random 64-bit patterns spread over the whole exponent range, unlike the floats above. About
  // one in 2048 has the all-ones exponent and is dropped, because a single non-finite value fails
  // the whole writer.
  for (int i = 0; i < 500; ++i) {
    const double d = FromBits(any(rng));
    if (std::isfinite(d)) v.push_back(d);
  }
  return v;
}

}  // namespace

// All values share one stream, so they start at varying bit offsets, and a value read with the
// wrong length also throws off those after it.
TEST(PRCBitStream, DoublesRoundTripBitExactly) {
  const std::vector<double> values = InterestingDoubles();
  prc::BitWriter w;
  for (double d : values) w.WriteDouble(d);
  ASSERT_TRUE(w.Ok());
  const prc::Bytes bytes = w.Finish();
  prc::BitReader r(bytes.data(), bytes.size());
  for (double d : values) EXPECT_EQ(Bits(r.ReadDouble()), Bits(d)) << d;
  // Finish fills up the last byte, so up to 7 padding bits may remain. Eight or more would mean
  // that the reader took fewer bits than were written.
  EXPECT_LT(r.BitsLeft(), 8u);
}

// Every exponent's code, read with more than the longest code still to come
// (looked up by its first bits) and as the last thing in the stream (bit by bit).
TEST(PRCBitStream, EveryExponentDecodesMidStreamAndAtTheEnd) {
  // The loop stops before 0x7ff, the field of infinities and NaNs. Field 0 gives plain zero with
  // the first mantissa and a subnormal with the second.
  for (uint64_t e = 0; e < 0x7ff; ++e)
    for (const uint64_t mantissa : {0ull, 0x0001020304050607ull}) {  // a short encoding and a long one
      const double d = FromBits((e << 52) | mantissa);
      for (const bool last : {false, true}) {
        prc::BitWriter w;
        w.WriteDouble(d);
        // The extra value only supplies bits after the one under test; it is never read back.
        if (!last) w.WriteDouble(1.0 / 3.0);
        const prc::Bytes bytes = w.Finish();
        prc::BitReader r(bytes.data(), bytes.size());
        ASSERT_EQ(Bits(r.ReadDouble()), Bits(d)) << "exponent " << e << (last ? " at the end" : "");
      }
    }
}

TEST(PRCBitStream, ZeroIsTwoBitsAndLosesItsSign) {
  prc::BitWriter w;
  w.WriteDouble(0.0);
  w.WriteDouble(-0.0);
  EXPECT_EQ(w.BitCount(), 4u);
  const prc::Bytes bytes = w.Finish();
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], 0x50);  // 01 01 then padding
  prc::BitReader r(bytes.data(), bytes.size());
  // Both reads must give the all-zero pattern, although -0.0 went in with its top bit set. A
  // negative zero would therefore fail the bit-exact round trip above.
  EXPECT_EQ(Bits(r.ReadDouble()), 0u);
  EXPECT_EQ(Bits(r.ReadDouble()), 0u);
}

TEST(PRCBitStream, NonFiniteDoublesFailTheStream) {
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    prc::BitWriter w;
    // The valid value goes in first, so the failure can only come from the one after it.
    w.WriteDouble(1.0);
    w.WriteDouble(bad);
    EXPECT_FALSE(w.Ok());
  }
}

TEST(PRCBitStream, IntegersStringsAndBitsRoundTrip) {
  const std::vector<uint32_t> unsignedValues = {0,     1,     127,      128,       255,        256,
                                                65535, 65536, 0xffffff, 0x1000000, 0xffffffffu};
  // 128 and -128 share the low byte 0x80, and 255 and -1 share 0xff, so the encoding has to keep
  // enough of the upper bits to tell each pair apart.
  const std::vector<int32_t> signedValues = {0,
                                             1,
                                             -1,
                                             127,
                                             128,
                                             -128,
                                             -129,
                                             255,
                                             -256,
                                             32767,
                                             -32768,
                                             std::numeric_limits<int32_t>::max(),
                                             std::numeric_limits<int32_t>::min()};
  prc::BitWriter w;
  for (uint32_t u : unsignedValues) w.WriteUnsigned(u);
  for (int32_t i : signedValues) w.WriteInteger(i);
  w.WriteString("ModelFile");
  // An empty string and a null string both read back as "". Only the present flag tells them
  // apart, hence the check after each read.
  w.WriteString("");
  w.WriteNullString();
  w.WriteBits(0x5, 3);
  w.WriteByte(0xa5);
  const prc::Bytes bytes = w.Finish();

  // The stream carries no type marks, as a zero takes one bit in all, so the reads must repeat the
  // writes in the same order and with the same widths.
  prc::BitReader r(bytes.data(), bytes.size());
  for (uint32_t u : unsignedValues) EXPECT_EQ(r.ReadUnsigned(), u);
  for (int32_t i : signedValues) EXPECT_EQ(r.ReadInteger(), i);
  bool present = false;
  EXPECT_EQ(r.ReadString(&present), "ModelFile");
  EXPECT_TRUE(present);
  EXPECT_EQ(r.ReadString(&present), "");
  EXPECT_TRUE(present);
  EXPECT_EQ(r.ReadString(&present), "");
  EXPECT_FALSE(present);
  EXPECT_EQ(r.ReadBits(3), 0x5u);
  EXPECT_EQ(r.ReadByte(), 0xa5);
}

TEST(PRCBitStream, KnownEncodings) {
  // Zero is a lone 0 bit; each further byte costs a 1 bit and the byte, low byte first.
  prc::BitWriter w;
  w.WriteUnsigned(0);
  w.WriteUnsigned(0x0201);
  // The zero takes 1 bit, the two bytes of 0x0201 take 9 each and the closing 0 bit takes 1. That
  // makes 20 bits, padded to 24, hence three bytes.
  EXPECT_EQ(w.BitCount(), 1u + 9 + 9 + 1);
  const prc::Bytes bytes = w.Finish();
  // 0 | 1 00000001 | 1 00000010 | 0
  ASSERT_EQ(bytes.size(), 3u);
  // Cut into bytes from the top bit down, the stream is 01000000, 01100000 and 0100 followed by
  // four padding bits.
  EXPECT_EQ(bytes[0], 0x40);
  EXPECT_EQ(bytes[1], 0x60);
  EXPECT_EQ(bytes[2], 0x40);
}

TEST(PRCBitStream, ReadingPastTheEndFails) {
  const uint8_t one[1] = {0xff};
  prc::BitReader r(one, sizeof one);
  EXPECT_THROW(r.ReadUnsigned(), prc::PrcFormatError);  // 1 + byte needs 9 bits
  prc::BitReader s(one, sizeof one);
  // One byte cannot hold a hundred elements even at one bit each, so the count is refused before
  // an element is read.
  EXPECT_THROW(s.RequireElements(100, 1, "items"), prc::PrcFormatError);
  // Four groups of a 1 bit and a byte use 36 of the 64 bits, and the next bit announces a fifth
  // byte. Plenty of input is left, so it is the size limit of a 32-bit value that fails here and
  // not the end of the data.
  const uint8_t ones[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  prc::BitReader t(ones, sizeof ones);
  EXPECT_THROW(t.ReadUnsigned(), prc::PrcFormatError);  // more than four bytes
}

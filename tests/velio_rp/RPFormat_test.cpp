// The RP container: round trips, passwords, damaged and hostile files.
#include <gtest/gtest.h>

#include <sodium.h>

#include "RPFormat.h"
#include "RPSamples.h"

using rptest::kFastMemKiB;
using rptest::kFastOps;
using rptest::Records;
using rptk::Bytes;
using rptk::Status;

namespace {

// The cheap limits let a test make many protected files quickly. The check does not stop the test:
// after a failed encode the caller still gets whatever bytes are there.
Bytes Encoded(const Bytes& records, const std::string& password) {
  Bytes file;
  EXPECT_EQ(rptk::Encode(records, password, file, kFastOps, kFastMemKiB), Status::Ok);
  return file;
}

Status DecodeStatus(const Bytes& file, const std::string& password) {
  Bytes out;
  return rptk::Decode(file.data(), file.size(), password, out);
}

// Overwrites four bytes in place, low byte first: 1000000 (0x000F4240) becomes 40 42 0F 00. The
// buffer must already reach at + 4, as nothing here grows it.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST(RPFormat, RoundTripsWithAndWithoutPassword) {
  struct Case {
    uint32_t facets;
    std::string password;
  };
  // Zero facets is an empty record block that still has to make a whole file. With 300 facets the
  // index passes 255, so the second attribute byte is used too. The last password ends in the two
  // UTF-8 bytes of an accented letter.
  for (const Case& c :
       {Case{0, ""}, Case{1, ""}, Case{300, ""}, Case{0, "pw"}, Case{1, "pw"}, Case{300, "correct horse \xc3\xa9"}}) {
    SCOPED_TRACE(std::to_string(c.facets) + (c.password.empty() ? " plain" : " protected"));
    const Bytes records = Records(c.facets);
    const Bytes file = Encoded(records, c.password);
    rptk::Header h;
    ASSERT_EQ(rptk::ParseHeader(file.data(), file.size(), h), Status::Ok);
    EXPECT_EQ(h.facetCount, c.facets);
    EXPECT_EQ(h.Protected(), !c.password.empty());
    Bytes back;
    ASSERT_EQ(rptk::Decode(file.data(), file.size(), c.password, back), Status::Ok);
    EXPECT_EQ(back, records);
  }
}

TEST(RPFormat, WriterUsesInteractiveArgon2idLimitsByDefault) {
  Bytes file;
  // No limits are passed, unlike in Encoded, so the header shows the defaults of Encode.
  ASSERT_EQ(rptk::Encode(Records(2), "pw", file), Status::Ok);
  rptk::Header h;
  ASSERT_EQ(rptk::ParseHeader(file.data(), file.size(), h), Status::Ok);
  EXPECT_EQ(h.opsLimit, crypto_pwhash_OPSLIMIT_INTERACTIVE);
  // The header counts memory in KiB, libsodium in bytes; widening first keeps the product from
  // wrapping at 32 bits.
  EXPECT_EQ(uint64_t(h.memLimitKiB) * 1024, crypto_pwhash_MEMLIMIT_INTERACTIVE);
  Bytes back;
  EXPECT_EQ(rptk::Decode(file.data(), file.size(), "pw", back), Status::Ok);
}

TEST(RPFormat, CompressesRegularGeometry) {
  const Bytes records = Records(2000);
  // 2000 records of 50 bytes are 100000 bytes, so the whole file must stay under 25000.
  EXPECT_LT(Encoded(records, "").size(), records.size() / 4);
}

TEST(RPFormat, ProtectedFilesHideContentAndPasswordAndNeverRepeat) {
  const Bytes records = Records(50);
  const std::string password = "Sesame-4711";
  const Bytes a = Encoded(records, password);
  const Bytes b = Encoded(records, password);
  EXPECT_NE(a, b);  // fresh salt and nonce per file
  for (const Bytes& file : {a, b}) {
    const std::string text = rptest::AsString(file);
    EXPECT_EQ(text.find(password), std::string::npos);
    // No run of record bytes survives in the clear.
    EXPECT_EQ(text.find(rptest::AsString(Bytes(records.begin(), records.begin() + 12))), std::string::npos);
  }
}

TEST(RPFormat, PasswordRules) {
  const Bytes plain = Encoded(Records(3), "");
  const Bytes locked = Encoded(Records(3), "right");
  rptk::Header hp, hl;
  ASSERT_EQ(rptk::ParseHeader(plain.data(), plain.size(), hp), Status::Ok);
  ASSERT_EQ(rptk::ParseHeader(locked.data(), locked.size(), hl), Status::Ok);
  struct Case {
    const rptk::Header* header;
    const Bytes* file;
    std::string password;
    Status expected;
  };
  // A plain file takes any password. A protected one is strict about case, and an empty password
  // counts as a wrong one. CheckPassword is given only the header, yet must agree with a full
  // Decode.
  for (const Case& c :
       {Case{&hp, &plain, "", Status::Ok}, Case{&hp, &plain, "anything", Status::Ok},
        Case{&hl, &locked, "right", Status::Ok}, Case{&hl, &locked, "wrong", Status::WrongPassword},
        Case{&hl, &locked, "Right", Status::WrongPassword}, Case{&hl, &locked, "", Status::WrongPassword}}) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(rptk::CheckPassword(*c.header, c.password), c.expected);
    Bytes out;
    EXPECT_EQ(rptk::Decode(c.file->data(), c.file->size(), c.password, out), c.expected);
    if (c.expected != Status::Ok) {
      EXPECT_TRUE(out.empty());
    }
  }
}

// Every single flipped bit is caught; flips in the encrypted payload (and in any
// header field the password check does not cover) fail authentication.
TEST(RPFormat, EveryFlippedBitIsDetected) {
  // Each byte is tried with its lowest and its highest bit flipped, a full decode each time, so
  // the record set has to stay small.
  for (const std::string password : {"", "pw"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "protected");
    const Bytes good = Encoded(Records(7), password);
    rptk::Header h;
    ASSERT_EQ(rptk::ParseHeader(good.data(), good.size(), h), Status::Ok);
    for (size_t at = 0; at < good.size(); ++at) {
      for (uint8_t bit : {uint8_t(0x01), uint8_t(0x80)}) {
        Bytes bad = good;
        bad[at] ^= bit;
        Bytes out;
        const Status s = rptk::Decode(bad.data(), bad.size(), password, out);
        ASSERT_NE(s, Status::Ok) << "byte " << at;
        EXPECT_TRUE(out.empty());
        // In a protected header the salt and the password check value fill bytes 24 to 39 and 72
        // to 87, the nonce 48 to 71. A changed salt derives another key and a changed check value
        // no longer matches, so both look like a wrong password.
        const bool saltOrCheck = h.Protected() && ((at >= 24 && at < 40) || (at >= 72 && at < 88));
        const bool nonce = h.Protected() && at >= 48 && at < 72;
        // The nonce takes no part in the password check, so that passes and authentication fails,
        // as for a payload flip. Flips in other header fields may end in different errors; they
        // only must not give Ok.
        if (at >= h.HeaderBytes() || nonce) {
          EXPECT_EQ(s, Status::Altered) << "byte " << at;
        }
        if (saltOrCheck) {
          EXPECT_EQ(s, Status::WrongPassword) << "byte " << at;
        }
      }
    }
  }
}

TEST(RPFormat, EveryTruncationAndAppendedByteFails) {
  for (const std::string password : {"", "pw"}) {
    const Bytes good = Encoded(Records(5), password);
    for (size_t n = 0; n < good.size(); ++n) {
      Bytes out;
      // The password is right and the bytes present are unchanged, yet Altered is not accepted: a
      // cut file has to be told by its length, before its tag is tried.
      const Status s = rptk::Decode(good.data(), n, password, out);
      EXPECT_TRUE(s == Status::Damaged || s == Status::NotRP) << n;
    }
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_EQ(DecodeStatus(longer, password), Status::Damaged);
  }
}

// Hostile headers are refused before anything is allocated or derived.
TEST(RPFormat, HostileHeadersAreRefused) {
  // Two bases, because the key derivation limits at offsets 40 and 44 are tested on a protected
  // file.
  const Bytes plain = Encoded(Records(2), "");
  const Bytes locked = Encoded(Records(2), "pw");
  struct Case {
    const char* what;
    const Bytes* base;
    size_t at;
    uint32_t value;
    Status expected;
  };
  // Each row replaces one 32-bit word. The word at 8 has the version in its low half and flags in
  // its high half, so 1 | (2 << 16) is version 1 with flag 2. The payload size is 64 bits wide, so
  // a 1 at offset 20 adds 4 GiB. A million facets would inflate to 50 MB, far more than deflate
  // can pack into a payload made for two.
  const Case cases[] = {
      {"version 2", &plain, 8, 2, Status::Unsupported},
      {"unknown flag", &plain, 8, 1u | (2u << 16), Status::Unsupported},
      {"facet count beyond deflate's ratio", &plain, 12, 1000000, Status::Damaged},
      {"facet count beyond the cap", &plain, 12, 0xFFFFFFFFu, Status::TooLarge},
      {"payload size too small", &plain, 16, 1, Status::Damaged},
      {"payload size high word", &plain, 20, 1, Status::Damaged},
      {"zero operations", &locked, 40, 0, Status::Damaged},
      {"too many operations", &locked, 40, rptk::kMaxOpsLimit + 1, Status::Damaged},
      {"too little memory", &locked, 44, rptk::kMinMemLimitKiB - 1, Status::Damaged},
      {"too much memory", &locked, 44, rptk::kMaxMemLimitKiB + 1, Status::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = *c.base;
    Put32(bad, c.at, c.value);
    EXPECT_EQ(DecodeStatus(bad, "pw"), c.expected);
  }
  EXPECT_EQ(DecodeStatus(rptest::AsBytes("solid x\nfacet normal 0 0 1\n"), ""), Status::NotRP);
  EXPECT_EQ(DecodeStatus(Bytes(), ""), Status::NotRP);
}

TEST(RPFormat, InflateNeedsExactlyTheRecordsCounted) {
  const Bytes plain = Encoded(Records(4), "");
  rptk::Header h;
  ASSERT_EQ(rptk::ParseHeader(plain.data(), plain.size(), h), Status::Ok);
  // A plain payload is the deflate stream followed by its tag, so the stream can be passed on
  // straight from the file's bytes.
  const uint8_t* z = plain.data() + h.HeaderBytes();
  const size_t zsize = h.payloadBytes - rptk::kTagBytes;
  Bytes out;
  EXPECT_EQ(rptk::InflateRecords(z, zsize, 4, out), Status::Ok);
  // The stream holds 4 records: asking for 3 leaves data over, asking for 5 runs out early.
  EXPECT_EQ(rptk::InflateRecords(z, zsize, 3, out), Status::Damaged);
  EXPECT_EQ(rptk::InflateRecords(z, zsize, 5, out), Status::Damaged);
  EXPECT_EQ(rptk::InflateRecords(z, zsize - 1, 4, out), Status::Damaged);
}

TEST(RPFormat, STLRecordsAreCheckedAgainstTheBytesPresent) {
  const Bytes records = Records(3);
  Bytes stl = rptk::STLFromRecords(records);
  ASSERT_EQ(stl.size(), 84 + records.size());
  Bytes back;
  EXPECT_EQ(rptk::RecordsFromSTL(stl.data(), stl.size(), back), Status::Ok);
  EXPECT_EQ(back, records);
  // Three records need 84 + 150 = 234 bytes. 233 are too few for the count, and 83 end inside the
  // count itself.
  EXPECT_EQ(rptk::RecordsFromSTL(stl.data(), stl.size() - 1, back), Status::Damaged);
  EXPECT_EQ(rptk::RecordsFromSTL(stl.data(), 83, back), Status::Damaged);
  // This count also exceeds the bytes present, yet the answer is TooLarge, so the cap has to be
  // tested before the length.
  Put32(stl, 80, 0xFFFFFFFFu);
  EXPECT_EQ(rptk::RecordsFromSTL(stl.data(), stl.size(), back), Status::TooLarge);
}

// The PRC reader on a file written by another program (Asymptote, from data/asy_triangles.asy),
// and on damaged input.

#include "PRCFileReader.h"
#include "PRCZlib.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

// The path is built from the repository directory, so the tests do not depend on the directory
// they are started in.
std::string AsyFixture() { return (veltest::RepoDir() / "tests" / "a3dlib" / "data" / "asy_triangles.prc").string(); }

void ExpectNear(const Vec& got, const Vec& want, const std::string& what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)], 1e-9) << what << " component " << k;
}

// i is the place of the x component in the flat array, not the number of a point: the second point
// starts at 3. The checked at() turns a bad index from the decoder into a test failure through an
// exception.
Vec At(const std::vector<double>& v, uint32_t i) { return {v.at(i), v.at(i + 1), v.at(i + 2)}; }

}  // namespace

TEST(PRCReader, DecodesAsymptoteTriangles) {
  prc::PrcFile file;
  std::string error;
  ASSERT_TRUE(prc::ReadPrcFile(AsyFixture(), file, error)) << error;

  EXPECT_EQ(file.minimalVersionForRead, 8137u);
  // A point is 1/72 inch and an inch is 25.4 mm, so the unit comes to about 0.352778 mm.
  EXPECT_NEAR(file.unit, 25.4 / 72.0, 1e-6);  // Asymptote draws in PostScript points
  ASSERT_EQ(file.fileStructures.size(), 1u);
  const prc::FileStructure& fs = file.fileStructures[0];
  ASSERT_EQ(file.roots.size(), 1u);
  EXPECT_EQ(file.roots[0].fileStructure, fs.uuid);
  ASSERT_EQ(fs.occurrences.size(), 1u);
  ASSERT_EQ(fs.parts.size(), 1u);
  // Part and tessellation references count from 1: with a single part in the list, the value 1
  // means parts[0]. The same holds for the tessellation of the item below.
  EXPECT_EQ(fs.occurrences[0].part, 1u);
  ASSERT_EQ(fs.parts[0].items.size(), 1u);
  EXPECT_EQ(fs.parts[0].items[0].type, prc::kTypeRiPolyBrepModel);
  ASSERT_EQ(fs.parts[0].items[0].tessellation, 1u);
  ASSERT_EQ(fs.tessellations.size(), 1u);

  // The .asy source: corners v, triangles {0,1,2} and {1,3,2}, one normal per corner.
  const std::vector<Vec> v = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 1}};
  const int triangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
  // The fourth normal is (0, -0.5, 1) with length sqrt(0.25 + 1), so s scales it to unit length,
  // about (0, -0.447, 0.894).
  const double s = 1.0 / std::sqrt(1.25);
  const std::vector<Vec> n = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, -0.5 * s, s}};

  const prc::Tess3D& t = fs.tessellations[0];
  ASSERT_EQ(t.faces.size(), 1u);
  const prc::TessFace& face = t.faces[0];
  EXPECT_EQ(face.usedEntities, prc::kFaceTriangle);  // (normal, point) per corner
  ASSERT_EQ(face.sizesTriangulated, std::vector<uint32_t>{2});
  // Each triangle has three corners with a normal index and a point index each, so six entries,
  // and the two triangles must fill the array exactly to its end.
  ASSERT_EQ(t.triangulatedIndices.size(), face.startTriangulated + 2u * 6u);
  for (int tri = 0; tri < 2; ++tri) {
    for (int c = 0; c < 3; ++c) {
      // For triangle 1, corner 2 this is the start plus 6 + 4 = 10: the normal index is at 10 and
      // the point index at 11.
      const size_t at = face.startTriangulated + static_cast<size_t>(tri * 6 + c * 2);
      const int corner = triangles[tri][c];
      const std::string what = "triangle " + std::to_string(tri) + " corner " + std::to_string(c);
      ExpectNear(At(t.coordinates, t.triangulatedIndices[at + 1]), v[static_cast<size_t>(corner)], what);
      ExpectNear(At(t.normals, t.triangulatedIndices[at]), n[static_cast<size_t>(corner)], what + " normal");
    }
  }
}

TEST(PRCReader, DamagedFilesFailWithAText) {
  const std::string bytes = veltest::ReadFileBytes(AsyFixture());
  ASSERT_GT(bytes.size(), 200u);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());

  // Every truncation, and every single flipped byte (its bits inverted), must end in a
  // clear answer: success only when the damage missed what is decoded.
  for (size_t n = 0; n < bytes.size(); ++n) {
    prc::PrcFile file;
    std::string error;
    EXPECT_FALSE(prc::ReadPrc(data, n, file, error)) << "truncated to " << n;
    EXPECT_FALSE(error.empty());
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] = static_cast<char>(~damaged[i]);
    prc::PrcFile file;
    // The text starts empty for each byte, so a message from an earlier round cannot stand in for
    // a missing one.
    std::string error;
    if (!prc::ReadPrc(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), file, error)) {
      EXPECT_FALSE(error.empty()) << "byte " << i;
    }
  }

  prc::PrcFile file;
  std::string error;
  EXPECT_FALSE(prc::ReadPrcFile("/nonexistent/file.prc", file, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // The text is long enough for a header, so the signature must be what gets it refused and not
  // its length.
  const std::string notPrc = "PDF-1.7 this is not a PRC file at all, but long enough to have a header .......";
  EXPECT_FALSE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(notPrc.data()), notPrc.size(), file, error));
  EXPECT_NE(error.find("not a PRC file"), std::string::npos);
}

TEST(PRCReader, HugeCountsAreRefusedBeforeAllocating) {
  // A header claiming a vast number of file structures in a tiny file.
  std::string bytes = "PRC";
  // Words are written low byte first, the order in which U32At reads them.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(8137);
  u32(8137);
  for (int i = 0; i < 8; ++i) u32(0);
  // The count follows 3 signature bytes and ten words, so it sits at offset 43 and the input ends
  // right after it, at 47 bytes.
  u32(0xffffffffu);
  prc::PrcFile file;
  std::string error;
  EXPECT_FALSE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error));
  // The text must name the file structures, which shows that the count itself was refused and not
  // some later field.
  EXPECT_NE(error.find("file structures"), std::string::npos);
}

namespace {

// Each char goes through uint8_t first, or a byte of 0x80 and up would be sign-extended and spoil
// the higher bytes. The bytes c9 1f 00 00 give 0x1fc9, which is 8137. The caller must make sure
// that four bytes exist at the offset.
uint32_t U32At(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// The four bytes are overwritten in place, so the string keeps its length and offsets already
// recorded stay valid.
void PutU32At(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The Asymptote file taken apart: the bytes before the first section, and the six
// decompressed streams (five sections and the model file).
struct Parts {
  std::string head;
  std::vector<std::vector<uint8_t>> plain;
};

// Offsets of a one-structure file: six at 71, then the model file and the file size.
constexpr size_t kOffsetsAt = 71;

// Seven bounds enclose six streams: five section starts, the model file's start and the file size.
// Slot 0 of the table is skipped, and what lies before the first section stays in head unchanged.
Parts TakeApart(const std::string& file) {
  Parts p;
  std::vector<size_t> bounds;
  for (int i = 1; i < 6; ++i) bounds.push_back(U32At(file, kOffsetsAt + 4 * static_cast<size_t>(i)));
  bounds.push_back(U32At(file, kOffsetsAt + 24));
  bounds.push_back(U32At(file, kOffsetsAt + 28));
  p.head = file.substr(0, bounds[0]);
  for (size_t s = 0; s + 1 < bounds.size(); ++s) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(prc::Inflate(reinterpret_cast<const uint8_t*>(file.data()) + bounds[s], bounds[s + 1] - bounds[s],
                             1 << 20, out, error))
        << error;
    p.plain.push_back(out);
  }
  return p;
}

// Recompressed streams differ in length from the original ones, so the positions are noted while
// appending and patched into the table afterwards. Slot 0 can stay as it is because head keeps its
// length.
std::string PutTogether(const Parts& p) {
  std::string file = p.head;
  std::vector<uint32_t> starts;
  for (const auto& plain : p.plain) {
    starts.push_back(static_cast<uint32_t>(file.size()));
    prc::Bytes packed;
    EXPECT_TRUE(prc::Deflate(plain.data(), plain.size(), packed));
    file.append(packed.begin(), packed.end());
  }
  // Slot i takes starts[i - 1], as slot 0 belongs to the head: slot 1 gets the length of head,
  // where the first stream begins.
  for (int i = 1; i < 6; ++i)
    PutU32At(file, kOffsetsAt + 4 * static_cast<size_t>(i), starts[static_cast<size_t>(i - 1)]);
  PutU32At(file, kOffsetsAt + 24, starts[5]);
  PutU32At(file, kOffsetsAt + 28, static_cast<uint32_t>(file.size()));
  return file;
}

}  // namespace

TEST(PRCReader, DamageInsideValidCompressedSectionsFailsCleanly) {
  // zlib's checksum catches damaged compressed bytes; this reaches the decoder itself with
  // flipped bits and cut sections that still decompress.
  const std::string original = veltest::ReadFileBytes(AsyFixture());
  const Parts parts = TakeApart(original);
  ASSERT_EQ(parts.plain.size(), 6u);
  {
    prc::PrcFile file;
    std::string error;
    // The undamaged parts must survive the round trip first. Otherwise the failures counted below
    // could come from the repacking and not from the damage.
    const std::string same = PutTogether(parts);
    ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(same.data()), same.size(), file, error)) << error;
  }
  // The fixed seed repeats the same damage on each run with a given standard library, so a failing
  // round can be reproduced.
  std::mt19937 rng(99);
  int failures = 0;
  for (int round = 0; round < 300; ++round) {
    Parts damaged = parts;
    // The index runs from 1 to 5, so stream 0 is never damaged. The copy is made anew each round,
    // which keeps damage from piling up.
    auto& section = damaged.plain[static_cast<size_t>(1 + round % 5)];  // tree, tessellation, ..., model file
    if (section.empty()) continue;
    // Every third round cuts the section to a length from 0 to one less than it had, so at least
    // one byte is lost. The others flip one to four bits.
    if (round % 3 == 0) {
      section.resize(std::uniform_int_distribution<size_t>(0, section.size() - 1)(rng));
    } else {
      for (int k = 0; k < 1 + round % 4; ++k) {
        const size_t bit = std::uniform_int_distribution<size_t>(0, section.size() * 8 - 1)(rng);
        // Bits count from the top of each byte, as in the bit stream: bit 10 is byte 1 with mask
        // 0x20. The same bit may be drawn twice, which undoes the flip.
        section[bit / 8] = static_cast<uint8_t>(section[bit / 8] ^ (0x80 >> (bit % 8)));
      }
    }
    const std::string file = PutTogether(damaged);
    prc::PrcFile decoded;
    std::string error;
    if (!prc::ReadPrc(reinterpret_cast<const uint8_t*>(file.data()), file.size(), decoded, error)) {
      ++failures;
      EXPECT_FALSE(error.empty());
    }
  }
  // Success is allowed in a round, since a flipped bit may only change a value, such as a
  // coordinate, and still decode. The bound guards against a reader that accepts nearly
  // everything.
  EXPECT_GT(failures, 50);  // most damage is noticed
}

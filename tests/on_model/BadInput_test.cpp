// Damaged and hostile input: Read fails cleanly, never crashes, hangs or
// allocates more than the bytes present. Also runs the fuzz seeds once.
#include "FuzzReadModel.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace onmodel_test;

namespace {

bool ReadBytes(const std::string& bytes, ONX_Model& model) {
  ON_Read3dmBufferArchive archive(bytes.size(), bytes.data(), false, 0, 0);
  return model.Read(archive, NULL);
}

// A small valid version 4 file made by our own writer.
std::string SmallFile(int version) {
  ONX_Model model;
  AddLayer(model, L"L");
  ON_Mesh* mesh = new ON_Mesh();
  mesh->m_V.Append(ON_3fPoint(0.f, 0.f, 0.f));
  mesh->m_V.Append(ON_3fPoint(1.f, 0.f, 0.f));
  mesh->m_V.Append(ON_3fPoint(0.f, 1.f, 0.f));
  ON_MeshFace f;
  f.vi[0] = 0;
  f.vi[1] = 1;
  f.vi[2] = 2;
  f.vi[3] = 2;
  mesh->m_F.Append(f);
  ONX_Model_Object& o = model.m_object_table.AppendNew();
  o.m_object = mesh;
  o.m_bDeleteObject = true;
  o.m_attributes.m_uuid = NewUuid();
  model.m_properties.m_Notes.m_notes = L"notes";
  ON_Write3dmBufferArchive out(0, 0, version, ON_VERSION);
  EXPECT_TRUE(model.Write(out, version));
  return std::string(static_cast<const char*>(out.Buffer()), out.SizeOfArchive());
}

TEST(BadInput, FuzzSeedsRunOnce) {
  VEL_REQUIRE_CORPUS();
  for (const auto& file : veltest::CorpusFiles("3dm", {".3dm"})) {
    const std::string bytes = veltest::ReadFileBytes(file);
    EXPECT_TRUE(VelFuzzReadModel(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) << file;
  }
}

TEST(BadInput, EmptyAndForeignBytesFail) {
  for (const std::string& bytes :
       {std::string(), std::string("3D Geometry"), std::string(4096, 'x'),
        std::string("3D Geometry File Format        0"), std::string("3D Geometry File Format       7X")}) {
    ONX_Model model;
    EXPECT_FALSE(ReadBytes(bytes, model)) << bytes.substr(0, 40);
  }
}

TEST(BadInput, MissingFileFails) {
  ONX_Model model;
  EXPECT_FALSE(model.Read("/nonexistent/folder/file.3dm"));
  EXPECT_FALSE(model.Read(static_cast<const char*>(nullptr)));
}

// Every truncation of a valid file fails (the end mark is gone).
TEST(BadInput, EveryTruncationFails) {
  const std::string good = SmallFile(4);
  {
    ONX_Model model;
    ASSERT_TRUE(ReadBytes(good, model));
  }
  for (std::size_t n = 0; n + 1 < good.size(); n += (n < 200 ? 1 : 7)) {
    ONX_Model model;
    EXPECT_FALSE(ReadBytes(good.substr(0, n), model)) << "length " << n;
  }
}

// Corrupting the chunk lengths: overruns, huge values, negative values.
TEST(BadInput, DamagedChunkLengthsFail) {
  const std::string good = SmallFile(4);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const std::size_t first_chunk = 32;  // the comment block after the header
  const Case cases[] = {
      {"comment overruns file", [&](std::string& b) { std::memcpy(&b[first_chunk + 4], "\xF0\xFF\xFF\x7F", 4); }},
      {"comment length negative", [&](std::string& b) { std::memcpy(&b[first_chunk + 4], "\xFE\xFF\xFF\xFF", 4); }},
      {"comment type changed", [&](std::string& b) { b[first_chunk] = 0x7F; }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    ONX_Model model;
    EXPECT_FALSE(ReadBytes(bytes, model)) << c.name;
  }
}

// A CRC mismatch is counted, not fatal: damage the CRC that ends the layer record.
TEST(BadInput, CrcErrorsAreCountedNotFatal) {
  std::string bytes = SmallFile(4);
  const unsigned int tcode = TCODE_LAYER_RECORD;
  const std::string key(reinterpret_cast<const char*>(&tcode), 4);
  const std::size_t at = bytes.find(key);
  ASSERT_NE(at, std::string::npos);
  unsigned int length = 0;
  std::memcpy(&length, &bytes[at + 4], 4);
  ASSERT_LT(at + 8 + length, bytes.size());
  bytes[at + 8 + length - 1] ^= 0x5A;  // last byte of the stored CRC
  ONX_Model model;
  EXPECT_TRUE(ReadBytes(bytes, model));
  EXPECT_GT(model.m_crc_error_count, 0);
  EXPECT_EQ(model.m_layer_table.Count(), 1);
}

// Flipping every byte in turn must never crash; most flips fail the read.
TEST(BadInput, SingleByteDamageNeverCrashes) {
  const std::string good = SmallFile(3);
  for (std::size_t i = 32; i < good.size(); ++i) {
    std::string bytes = good;
    bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    ONX_Model model;
    ReadBytes(bytes, model);
  }
}

// Damage inside version 1 legacy curves and shells: the read may lose the
// object or fail, but never crashes or hangs.
TEST(BadInput, DamagedVersion1LegacyRecordsNeverCrash) {
  VEL_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    unsigned int stuff_tcode;
  };
  for (const Case& c :
       {Case{"v1_three_curves.3dm", TCODE_LEGACY_CRVSTUFF}, Case{"v1_five_solids.3dm", TCODE_LEGACY_SHLSTUFF}}) {
    const std::string good = veltest::ReadFileBytes(veltest::CorpusDir() / "3dm" / "v1" / c.file);
    const std::string key(reinterpret_cast<const char*>(&c.stuff_tcode), 4);
    const std::size_t at = good.find(key);
    ASSERT_NE(at, std::string::npos) << c.file;
    for (std::size_t i = at; i < good.size() && i < at + 600; i += 3) {
      std::string bytes = good;
      bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
      ONX_Model model;
      ReadBytes(bytes, model);
    }
    for (std::size_t n = at; n < good.size() && n < at + 600; n += 5) {
      ONX_Model model;
      ReadBytes(good.substr(0, n), model);
    }
  }
}

}  // namespace

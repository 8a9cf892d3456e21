// Damaged extrusion records: the object is refused cleanly and, inside a
// model, everything else is still read.
#include "ExtrusionTestSupport.h"
#include "FuzzReadModel.h"
#include "TestFiles.h"
#include "TestMeshes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace onext_test;

namespace {

const int kVersion = 60;

std::vector<unsigned char> UuidBytes(const ON_UUID& id) {
  std::vector<unsigned char> b(16);
  std::memcpy(b.data(), &id, 16);  // the file's layout is the little-endian struct
  return b;
}

template <typename Bytes>
std::size_t Find(const Bytes& bytes, const std::vector<unsigned char>& what, std::size_t from = 0) {
  for (std::size_t i = from; i + what.size() <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], what.data(), what.size()) == 0) return i;
  return std::string::npos;
}

std::vector<unsigned char> IntBytes(std::int32_t v) {
  std::vector<unsigned char> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

// A two-profile extrusion with a render mesh, its profile count written as a
// marker so the tests can find it.
const std::int32_t kCountMarker = 0x13572468;
std::vector<unsigned char> MarkedRecord(std::size_t* count_offset) {
  std::unique_ptr<ON_Extrusion> e = BoxWithHole();
  e->SetMesh(ON::render_mesh, new ON_Mesh(veltest::Triangle(0.0)));
  e->m_profile_count = kCountMarker;
  std::vector<unsigned char> bytes = WriteRecord(*e, kVersion);
  *count_offset = Find(bytes, IntBytes(kCountMarker));
  return bytes;
}

struct RecordCase {
  const char* name;
  std::function<void(std::vector<unsigned char>&, std::size_t count_offset)> damage;
  bool readable;  // true: the record still reads as an extrusion
};

}  // namespace

TEST(ExtrusionDamagedRecord, RecordTable) {
  const ON_UUID poly = ON_CLASS_ID(ON_PolyCurve);
  auto set_count = [](std::int32_t n) {
    return [n](std::vector<unsigned char>& b, std::size_t at) { std::memcpy(&b[at], &n, 4); };
  };
  auto replace_profile_class = [poly](const ON_UUID& id) {
    return [poly, id](std::vector<unsigned char>& b, std::size_t) {
      const std::size_t at = Find(b, UuidBytes(poly));
      ASSERT_NE(std::string::npos, at);
      std::memcpy(&b[at], &id, 16);
    };
  };
  const std::vector<RecordCase> cases = {
      {"sound", set_count(2), true},
      {"huge profile count", set_count(0x7fffffff), false},
      {"negative profile count", set_count(-1), false},
      {"zero profile count", set_count(0), false},
      {"profile count above the profiles present", set_count(3), false},
      {"profile of an unknown class", replace_profile_class(ON_UuidFromString("01234567-89AB-CDEF-0123-456789ABCDEF")),
       false},
      {"profile that is a point", replace_profile_class(ON_CLASS_ID(ON_Point)), false},
      {"truncated in the path", [](std::vector<unsigned char>& b, std::size_t at) { b.resize(at - 60); }, false},
      {"truncated in the mesh cache", [](std::vector<unsigned char>& b, std::size_t at) { b.resize(at + 20); }, false},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t at = 0;
    std::vector<unsigned char> bytes = MarkedRecord(&at);
    ASSERT_NE(std::string::npos, at);
    c.damage(bytes, at);
    int rc = -1;
    std::unique_ptr<ON_Object> back = ReadRecord(bytes, kVersion, &rc);
    const ON_Extrusion* e = ON_Extrusion::Cast(back.get());
    if (c.readable) {
      ASSERT_EQ(1, rc);
      ASSERT_NE(nullptr, e);
      EXPECT_TRUE(e->IsValid());
      EXPECT_NE(nullptr, e->Mesh(ON::render_mesh));
    } else {
      EXPECT_NE(1, rc);
      EXPECT_EQ(nullptr, back);
    }
  }
}

// Every byte of a record overwritten in turn: reading may fail, and whatever
// is read can be measured and turned into a brep without harm.
TEST(ExtrusionDamagedRecord, EveryByteOverwritten) {
  std::unique_ptr<ON_Extrusion> e = BoxWithHole();
  e->SetMesh(ON::render_mesh, new ON_Mesh(veltest::Triangle(0.0)));
  const std::vector<unsigned char> sound = WriteRecord(*e, kVersion);
  int read = 0;
  for (std::size_t i = 0; i < sound.size(); ++i) {
    for (unsigned char value : {0x00, 0xFF, 0x7F}) {
      std::vector<unsigned char> bytes = sound;
      if (bytes[i] == value) continue;
      bytes[i] = value;
      int rc = -1;
      std::unique_ptr<ON_Object> back = ReadRecord(bytes, kVersion, &rc);
      if (const ON_Extrusion* e = ON_Extrusion::Cast(back.get())) {
        ++read;
        e->BoundingBox();
        if (e->IsValid()) {
          std::unique_ptr<ON_Brep> brep(e->BrepForm());
          if (brep) {
            EXPECT_TRUE(brep->IsValid());
          }
        }
      }
    }
  }
  std::printf("%zu record bytes, %d damaged variants still read\n", sound.size(), read);
}

// Inside a real model: one extrusion record damaged three ways; the model is
// read, that object alone is left out and counted.
TEST(ExtrusionDamagedRecord, ModelKeepsTheRest) {
  VEL_REQUIRE_CORPUS();
  const veltest::fs::path file = veltest::CorpusDir() / "3dm" / "v5" / "v5_extrusions.3dm";
  if (!veltest::fs::exists(file)) GTEST_SKIP() << file << " missing";
  const std::string sound = veltest::ReadFileBytes(file);
  ONX_Model reference;
  ASSERT_TRUE(reference.Read(file.string().c_str()));
  int extrusions = 0;
  for (int i = 0; i < reference.m_object_table.Count(); ++i)
    if (ON_Extrusion::Cast(reference.m_object_table[i].m_object)) ++extrusions;
  ASSERT_GT(extrusions, 1);

  // Layout (version 5+ chunks: 4-byte code, 8-byte length): class uuid chunk
  // data (uuid, CRC), the class data chunk header, the extrusion's chunk
  // header and version ints, the profile's object chunk, then 155 bytes of
  // path, interval, up, miter flags and normals, path domain and transposed flag.
  const std::size_t uuid_at = Find(sound, UuidBytes(ON_CLASS_ID(ON_Extrusion)));
  ASSERT_NE(std::string::npos, uuid_at);
  const std::size_t ext_chunk = uuid_at + 16 + 4 + 12;
  const std::size_t profile_chunk = ext_chunk + 12 + 8;
  std::int64_t profile_len = 0;
  std::memcpy(&profile_len, &sound[profile_chunk + 4], 8);
  ASSERT_GT(profile_len, 0);
  const std::size_t count_at = profile_chunk + 12 + static_cast<std::size_t>(profile_len) + 155;
  std::int32_t count = 0;
  std::memcpy(&count, &sound[count_at], 4);
  ASSERT_TRUE(count == 1 || count == 2) << "layout not as expected, count " << count;

  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
      {"huge profile count",
       [&](std::string& b) {
         std::int32_t n = 0x7fffffff;
         std::memcpy(&b[count_at], &n, 4);
       }},
      {"profile of an unknown class", [&](std::string& b) { std::memset(&b[profile_chunk + 12 + 12], 0x5A, 16); }},
      {"record truncated inside its chunk",
       [&](std::string& b) {
         // The extrusion's own chunk claims 40 bytes: its data ends in the profile.
         std::int64_t len = 40;
         std::memcpy(&b[ext_chunk + 4], &len, 8);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::string bytes = sound;
    c.second(bytes);
    ON_Read3dmBufferArchive archive(bytes.size(), bytes.data(), false, 0, 0);
    ONX_Model model;
    ASSERT_TRUE(model.Read(archive));
    EXPECT_EQ(reference.m_object_table.Count() - 1, model.m_object_table.Count());
    EXPECT_EQ(1, model.m_damaged_object_count);
    int left = 0;
    for (int i = 0; i < model.m_object_table.Count(); ++i)
      if (ON_Extrusion::Cast(model.m_object_table[i].m_object)) ++left;
    EXPECT_EQ(extrusions - 1, left);
    EXPECT_EQ(reference.m_layer_table.Count(), model.m_layer_table.Count());
  }
}

// The extrusion seeds of the model fuzzer (files rhino3dm wrote), each read
// once through the fuzz entry, whole and cut short.
TEST(ExtrusionDamagedRecord, FuzzSeedsReplay) {
  const veltest::fs::path dir = veltest::RepoDir() / "fuzz" / "seeds" / "3dm";
  int seeds = 0;
  for (const auto& entry : veltest::fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = veltest::ReadFileBytes(entry.path());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_TRUE(VelFuzzReadModel(data, bytes.size()));
    for (std::size_t cut = 1; cut < bytes.size(); cut += 97) VelFuzzReadModel(data, cut);
    ++seeds;
  }
  EXPECT_GE(seeds, 2);
}

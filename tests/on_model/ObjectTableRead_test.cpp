// A large object table read from memory is read on two cores. Whatever the
// damage and wherever it lies, the model, the log, the counts and the kernel's
// messages must be those of reading the same bytes as a stream, record by record.
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace onmodel_test;

namespace {

// 240 meshes of random points: an object table of about 1 MB, version 4 (4-byte
// chunk lengths).
std::string LargeTableFile() {
  ONX_Model model;
  AddLayer(model, L"L");
  // The fixed seed gives the same points on each run; only the ids differ.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  for (int m = 0; m < 240; ++m) {
    auto mesh = std::make_unique<ON_Mesh>();
    for (int i = 0; i < 150; ++i) mesh->m_V.Append(ON_3fPoint(u(rng), u(rng), u(rng)));
    // Joins each three neighbouring vertices, so 150 vertices give 148 triangles, the last from
    // 147, 148 and 149.
    for (int i = 0; i + 2 < 150; ++i) mesh->SetTriangle(i, i, i + 1, i + 2);
    ONX_Model_Object& o = model.m_object_table.AppendNew();
    // The entry takes over the mesh, and the flag below makes it responsible for freeing it.
    o.m_object = mesh.release();
    o.m_bDeleteObject = true;
    o.m_attributes.m_uuid = NewUuid();
  }
  ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
  EXPECT_TRUE(model.Write(out, 4));
  // The size is passed explicitly because the archive holds zero bytes, at which a plain C string
  // would end.
  return std::string(static_cast<const char*>(out.Buffer()), out.SizeOfArchive());
}

// Where each object record starts.
std::vector<std::size_t> ObjectRecords(const std::string& bytes) {
  const unsigned int tcode = TCODE_OBJECT_RECORD;
  // Finds the first record by the bytes of its type code, then steps from chunk to chunk. A chunk
  // is a 4-byte type code, a 4-byte length and the data, so a record at 1000 with length 92 leads
  // to 1100. The walk ends at the first chunk of another type.
  std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&tcode), 4));
  std::vector<std::size_t> records;
  while (at != std::string::npos && at + 8 <= bytes.size() && std::memcmp(&bytes[at], &tcode, 4) == 0) {
    records.push_back(at);
    unsigned int length = 0;
    std::memcpy(&length, &bytes[at + 4], 4);
    at += 8 + length;
  }
  return records;
}

unsigned int LengthAt(const std::string& bytes, std::size_t at) {
  unsigned int v = 0;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}

// Changes only the stored length and moves no data, so a reader that trusts it looks for the next
// chunk in the wrong place.
void SetLengthAt(std::string& bytes, std::size_t at, unsigned int v) { std::memcpy(&bytes[at], &v, 4); }

// Everything a read shows.
struct Outcome {
  bool ok = false;
  std::string log, messages;
  int crc_errors = 0, critical_errors = 0, damaged = 0, skipped = 0;
  std::vector<std::vector<unsigned char>> objects;
  std::vector<std::string> ids;
};

Outcome Read(const std::string& bytes, bool from_memory) {
  Outcome r;
  std::FILE* messages = std::tmpfile();
  // The error log file is a global setting, so messages are captured for this read alone and the
  // setting goes back to stderr afterwards.
  ON_SetErrorLogFile(messages);
  ON_wString log;
  ON_TextLog text(log);
  ONX_Model model;
  // Presents the same bytes as a FILE, so the two ways of reading differ only in the archive
  // class. The mode is read-only, so the const_cast leads to no write.
  std::FILE* fp = from_memory ? nullptr : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  std::unique_ptr<ON_BinaryArchive> archive;
  if (from_memory)
    archive = std::make_unique<ON_Read3dmBufferArchive>(bytes.size(), bytes.data(), false, 0, 0);
  else
    archive = std::make_unique<ON_BinaryFile>(ON::read3dm, fp);
  r.ok = model.Read(*archive, &text);
  r.crc_errors = archive->BadCRCCount();
  r.critical_errors = archive->CriticalErrorCount();
  // The counts are taken first because they live in the archive, and the archive goes before
  // fclose because it reads through fp.
  archive.reset();
  if (fp) std::fclose(fp);
  // Must come before messages is closed, or later errors would go to a closed file.
  ON_SetErrorLogFile(stderr);
  std::rewind(messages);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, messages)) > 0;) r.messages.append(chunk, n);
  std::fclose(messages);

  r.log = Utf8(log);
  r.damaged = model.m_damaged_object_count;
  r.skipped = model.m_skipped_object_count;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& o = model.m_object_table[i];
    // Writing each object out again gives bytes that can be compared whatever its class. An entry
    // without an object still adds an element, so positions match the table.
    ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
    if (o.m_object) out.WriteObject(*o.m_object);
    const auto* p = static_cast<const unsigned char*>(out.Buffer());
    r.objects.emplace_back(p, p + out.SizeOfArchive());
    // Room for the 36 characters of a uuid and the terminator.
    char id[37];
    r.ids.push_back(ON_UuidToString(o.m_attributes.m_uuid, id));
  }
  return r;
}

}  // namespace

TEST(ObjectTableRead, TwoCoresGiveWhatReadingInTurnGives) {
  const std::string good = LargeTableFile();
  const std::vector<std::size_t> records = ObjectRecords(good);
  ASSERT_EQ(records.size(), 240u);
  ASSERT_GT(records.back() - records.front(), std::size_t{600} << 10) << "too small to be split";
  // With 240 records of similar size, 60 and 180 lie near the middle of each half, away from the
  // point where the table would be split.
  const std::size_t first_half = records[60], second_half = records[180];

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  // Offsets follow the chunk layout: the length is at +4 and the data starts at +8, so +8 + length
  // - 1 is the record's last byte, in its CRC, and +8 + length is the first byte of the next
  // chunk. At +12 lies the length of the class chunk nested in the record. The length 0x00F00000
  // is 15,728,640 bytes, far more than the whole file of about 1 MB.
  const Case cases[] = {
      {"intact", [](std::string&) {}},
      {"object data, second half", [&](std::string& b) { b[second_half + LengthAt(b, second_half + 4) / 2] ^= 0x5A; }},
      {"record CRC, second half", [&](std::string& b) { b[second_half + 8 + LengthAt(b, second_half + 4) - 1] ^= 1; }},
      {"record one byte longer, second half",
       [&](std::string& b) { SetLengthAt(b, second_half + 4, LengthAt(b, second_half + 4) + 1); }},
      {"record overruns the table, second half", [&](std::string& b) { SetLengthAt(b, second_half + 4, 0x00F00000); }},
      {"class chunk overruns its record, second half",
       [&](std::string& b) { SetLengthAt(b, second_half + 12, LengthAt(b, second_half + 4) + 64); }},
      {"end of table missing", [&](std::string& b) { b[records.back() + 8 + LengthAt(b, records.back() + 4)] ^= 0x7F; }},
      {"object data, first half", [&](std::string& b) { b[first_half + LengthAt(b, first_half + 4) / 2] ^= 0x5A; }},
      {"record overruns the table, first half", [&](std::string& b) { SetLengthAt(b, first_half + 4, 0x00F00000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy, so damage does not add up from one case to the next.
    std::string bytes = good;
    c.damage(bytes);
    const Outcome memory = Read(bytes, true);
    const Outcome stream = Read(bytes, false);
    EXPECT_EQ(memory.ok, stream.ok);
    EXPECT_EQ(memory.log, stream.log);
    EXPECT_EQ(memory.messages, stream.messages);
    EXPECT_EQ(memory.crc_errors, stream.crc_errors);
    EXPECT_EQ(memory.critical_errors, stream.critical_errors);
    EXPECT_EQ(memory.damaged, stream.damaged);
    EXPECT_EQ(memory.skipped, stream.skipped);
    EXPECT_EQ(memory.ids, stream.ids);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(memory.objects.size(), stream.objects.size());
    // Comparing inside EXPECT_TRUE makes a failure report the index rather than the objects'
    // bytes.
    for (std::size_t i = 0; i < memory.objects.size(); ++i) EXPECT_TRUE(memory.objects[i] == stream.objects[i]) << i;
    // Two reads that fail alike would also be equal, so the intact file is checked against known
    // results as well.
    if (std::string(c.name) == "intact") {
      EXPECT_TRUE(memory.ok);
      EXPECT_EQ(memory.objects.size(), 240u);
      EXPECT_EQ(memory.log, "");
    }
  }
}

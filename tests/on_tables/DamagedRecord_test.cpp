// Damaged records: every byte of a record is overwritten in turn and the
// record read again. Reading may fail but must stay inside the bytes given.
#include "TablesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using ontables_test::MakeUuid;
using ontables_test::ReadRecord;
using ontables_test::WriteRecord;

namespace {

// Feeds broken records to the reader of many object classes. Samples lists one small object per
// case; the tests turn it into bytes with WriteRecord, change or cut those bytes and pass them to
// ReadRecord, with rc showing whether an object was read. DamagedRecords runs for archive versions
// 2 and 4 and keeps the error log silent meanwhile. A last test forges one huge element count in a
// block definition.
struct Sample {
  std::string name;
  std::function<std::unique_ptr<ON_Object>()> make;
};

// Each make call builds a new object, so no state passes between tests or versions. Arrays and
// strings are filled in many samples, because an empty array would put no elements in the record
// to be damaged.
std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  samples.push_back({"layer", [] {
                       auto l = std::make_unique<ON_Layer>();
                       l->SetLayerName(L"Layer 01");
                       l->m_layer_id = MakeUuid(1);
                       return std::unique_ptr<ON_Object>(std::move(l));
                     }});
  samples.push_back({"attributes", [] {
                       auto a = std::make_unique<ON_3dmObjectAttributes>();
                       a->m_uuid = MakeUuid(2);
                       a->m_name = L"n";
                       a->AddToGroup(3);
                       ON_DisplayMaterialRef dmr;
                       // One default entry is enough to give m_dmref a count other than zero.
                       a->m_dmref.Append(dmr);
                       return std::unique_ptr<ON_Object>(std::move(a));
                     }});
  samples.push_back({"idef", [] {
                       auto d = std::make_unique<ON_InstanceDefinition>();
                       d->SetName(L"block");
                       d->m_object_uuid.Append(MakeUuid(3));
                       d->m_object_uuid.Append(MakeUuid(4));
                       return std::unique_ptr<ON_Object>(std::move(d));
                     }});
  samples.push_back({"material", [] {
                       auto m = std::make_unique<ON_Material>();
                       m->SetMaterialName(L"steel");
                       return std::unique_ptr<ON_Object>(std::move(m));
                     }});
  samples.push_back({"linetype", [] {
                       auto l = std::make_unique<ON_Linetype>();
                       l->SetLinetypeName(L"dash");
                       l->AppendSegment(ON_LinetypeSegment());
                       return std::unique_ptr<ON_Object>(std::move(l));
                     }});
  samples.push_back({"hatch", [] {
                       auto h = std::make_unique<ON_HatchPattern>();
                       h->SetFillType(ON_HatchPattern::ftLines);
                       ON_HatchLine line;
                       // The dash list lies inside a hatch line, which lies inside the pattern, so
                       // counts on two levels are exercised.
                       line.m_dashes.Append(1.0);
                       h->AddHatchLine(line);
                       return std::unique_ptr<ON_Object>(std::move(h));
                     }});
  samples.push_back({"bitmap", [] {
                       auto b = std::make_unique<ON_WindowsBitmap>();
                       // With 8 bits per pixel the bitmap has a colour table of 256 entries
                       // besides its 3 by 2 pixels.
                       b->Create(3, 2, 8);
                       return std::unique_ptr<ON_Object>(std::move(b));
                     }});
  samples.push_back({"embedded", [] {
                       auto b = std::make_unique<ON_EmbeddedBitmap>();
                       b->Create(40);
                       return std::unique_ptr<ON_Object>(std::move(b));
                     }});
  samples.push_back({"history", [] {
                       auto h = std::make_unique<ON_HistoryRecord>();
                       h->m_descendants.Append(MakeUuid(5));
                       return std::unique_ptr<ON_Object>(std::move(h));
                     }});
  // This sample and the other one-line ones hold nothing but the defaults of their constructors.
  samples.push_back({"font", [] { return std::unique_ptr<ON_Object>(new ON_Font); }});
  samples.push_back({"dimstyle", [] { return std::unique_ptr<ON_Object>(new ON_DimStyle); }});
  samples.push_back({"light", [] { return std::unique_ptr<ON_Object>(new ON_Light); }});
  samples.push_back({"mapping", [] { return std::unique_ptr<ON_Object>(new ON_TextureMapping); }});
  samples.push_back({"leader2", [] {
                       auto l = std::make_unique<ON_Leader2>();
                       l->AddPoint(ON_2dPoint(1, 2));
                       l->AddPoint(ON_2dPoint(3, 4));
                       l->SetUserText(L"x");
                       return std::unique_ptr<ON_Object>(std::move(l));
                     }});
  samples.push_back({"angular2", [] {
                       auto a = std::make_unique<ON_AngularDimension2>();
                       a->SetAngle(1.0);
                       a->SetRadius(2.0);
                       return std::unique_ptr<ON_Object>(std::move(a));
                     }});
  samples.push_back({"text1", [] {
                       auto t = std::make_unique<ON_TextEntity>();
                       t->SetUserText(L"old");
                       return std::unique_ptr<ON_Object>(std::move(t));
                     }});
  samples.push_back({"textdot", [] {
                       auto d = std::make_unique<ON_TextDot>();
                       d->SetTextString(L"dot");
                       return std::unique_ptr<ON_Object>(std::move(d));
                     }});
  samples.push_back({"iref", [] { return std::unique_ptr<ON_Object>(new ON_InstanceRef); }});
  return samples;
}

// Damaged records make the archive report CRC and layout errors; they are
// expected here, so the error log is silenced.
class DamagedRecords : public ::testing::TestWithParam<int> {
 protected:
  // TearDown runs even when an ASSERT ends the test early, so the log is back on stderr for the
  // tests that follow.
  void SetUp() override { ON_SetErrorLogFile(nullptr); }
  void TearDown() override { ON_SetErrorLogFile(stderr); }
};

TEST_P(DamagedRecords, OverwrittenBytesNeverReadOutOfBounds) {
  const int version = GetParam();
  for (const Sample& sample : Samples()) {
    const std::unique_ptr<ON_Object> original = sample.make();
    const std::vector<unsigned char> bytes = WriteRecord(*original, version);
    ASSERT_FALSE(bytes.empty()) << sample.name;
    int rc = 0;
    // The untouched record must read with rc 1 first. Otherwise the damaged copies might all be
    // refused for a reason that has nothing to do with the damage.
    ASSERT_TRUE(ReadRecord(bytes, version, &rc)) << sample.name;
    EXPECT_EQ(rc, 1) << sample.name;
    // As the top byte of a little-endian 32-bit count, 0x7F gives at least 2130706432, 0xFF gives
    // a negative number and 0x00 a small or zero one, so both ends of the range are tried.
    for (const unsigned char value : {0x00, 0x7F, 0xFF}) {
      for (std::size_t i = 0; i < bytes.size(); i++) {
        // Starts from the good bytes each time, so exactly one byte differs from the original.
        std::vector<unsigned char> damaged = bytes;
        // The byte already has this value, so the copy would be the undamaged record again.
        if (damaged[i] == value) continue;
        damaged[i] = value;
        // The result is not checked, since a changed byte may or may not make the read fail. What
        // counts is that the call comes back; a bad memory access would show as a crash or in a
        // memory checker.
        ReadRecord(damaged, version, &rc);
      }
    }
  }
}

TEST_P(DamagedRecords, TruncatedRecordsFail) {
  const int version = GetParam();
  for (const Sample& sample : Samples()) {
    const std::vector<unsigned char> bytes = WriteRecord(*sample.make(), version);
    // Tries each length from 0, an empty buffer, up to one byte short of the whole record.
    for (std::size_t n = 0; n < bytes.size(); n++) {
      std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      // Set anew for each length, so a 1 from an earlier read cannot be mistaken for this result.
      int rc = -1;
      ReadRecord(part, version, &rc);
      EXPECT_NE(rc, 1) << sample.name << " cut at " << n;
    }
  }
}

// The generator names the runs V2 and V4; test names may hold letters and digits but no blanks or
// signs such as a dot.
INSTANTIATE_TEST_SUITE_P(Versions, DamagedRecords, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "V" + std::to_string(info.param); });

TEST(DamagedCounts, HugeCountsAreRefusedBeforeAllocation) {
  ON_SetErrorLogFile(nullptr);
  // an instance definition claiming a billion member ids in a tiny record
  ON_Write3dmBufferArchive out(0, 0, 4, ontables_test::kOpenNURBSVersion);
  // A default definition has a nil uuid and no members, which puts 16 + 4 = 20 zero bytes in a row
  // into the record.
  ON_InstanceDefinition idef;
  ASSERT_TRUE(out.WriteObject(idef));
  std::vector<unsigned char> bytes = out.HarvestBuffer();
  // the member count follows the chunk version byte and the 16-byte uuid
  // inside the class data; find it as the first 0 count after the uuid
  const unsigned char zero_uuid_then_count[20] = {};
  auto it = std::search(bytes.begin(), bytes.end(), zero_uuid_then_count, zero_uuid_then_count + 20);
  ASSERT_NE(it, bytes.end());
  // Skips the 16 uuid bytes to reach the count: a match at offset 50 would put the count in bytes
  // 66 to 69.
  const std::size_t at = static_cast<std::size_t>(it - bytes.begin()) + 16;
  // The four bytes 00 CA 9A 3B, lowest first, form 0x3B9ACA00, which is 1000000000. At 16 bytes
  // per uuid that many members would need 16 GB, far more than the record holds.
  bytes[at] = 0x00;
  bytes[at + 1] = 0xCA;
  bytes[at + 2] = 0x9A;
  bytes[at + 3] = 0x3B;
  int rc = -1;
  ReadRecord(bytes, 4, &rc);
  ON_SetErrorLogFile(stderr);
  // Only failure is required. The starting value -1 also passes if the read stops before it sets
  // rc.
  EXPECT_NE(rc, 1);
}

}  // namespace

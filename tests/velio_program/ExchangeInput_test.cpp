// Damaged STEP and IGES files through the programs: cut short, cut in half,
// bits flipped. Each conversion ends with a reason or a result, never a crash,
// a hang or a partial file.
#include <gtest/gtest.h>

#include <random>

#include "FuzzExchange.h"
#include "ProgramRun.h"
#include "opennurbs.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Half, Tenth, SecondHalf, FlipBody, Empty };

struct DamageCase {
  const char* name;
  Damage damage;
  bool mustFail;  // flipped bits may leave a file that still reads
};

std::string Damaged(const std::string& bytes, Damage damage, unsigned seed) {
  switch (damage) {
    case Damage::Half: return bytes.substr(0, bytes.size() / 2);
    case Damage::Tenth: return bytes.substr(0, bytes.size() / 10);
    case Damage::SecondHalf: return bytes.substr(bytes.size() / 2);
    case Damage::Empty: return std::string();
    case Damage::FlipBody: {
      // Fifty flipped bits past the header, where the entities are.
      std::string out = bytes;
      std::mt19937 random(seed);
      const size_t from = std::min<size_t>(2000, out.size() / 4);
      std::uniform_int_distribution<size_t> at(from, out.size() - 1);
      std::uniform_int_distribution<int> bit(0, 6);
      for (int i = 0; i < 50; ++i) out[at(random)] ^= static_cast<char>(1 << bit(random));
      return out;
    }
  }
  return bytes;
}

TEST(ExchangeInput, DamagedFilesEndWithAReasonOrAResultNeverACrash) {
  VEL_REQUIRE_CORPUS();
  const DamageCase damages[] = {
      {"half", Damage::Half, true},
      {"tenth", Damage::Tenth, true},
      {"second-half", Damage::SecondHalf, true},
      {"empty", Damage::Empty, true},
      {"flip-1", Damage::FlipBody, false},
      {"flip-2", Damage::FlipBody, false},
      {"flip-3", Damage::FlipBody, false},
  };
  const fs::path sources[] = {veltest::CorpusDir() / "step/cadquery__red_cube_blue_cylinder.step",
                              veltest::CorpusDir() / "step/occt__trj3_s1-db-214.stp",
                              veltest::CorpusDir() / "iges/BUC50025.igs"};
  veltest::ScratchDir dir;
  unsigned seed = 1;
  for (const fs::path& source : sources) {
    const std::string bytes = veltest::ReadFileBytes(source);
    for (const DamageCase& d : damages) {
      const std::string name = std::string(d.name) + "-" + source.filename().string();
      SCOPED_TRACE(name);
      veltest::WriteFileBytes(dir / name, Damaged(bytes, d.damage, seed++));
      const veltest::ProgramRun run =
          veltest::RunIn(dir.path(), veltest::Program("velio") + " convert " + name + " out.3dm");
      ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << "\n" << run.err;
      if (d.mustFail) {
        EXPECT_EQ(run.status, 1) << run.out;
      }
      if (run.status == 1) {
        // The error text, and on the next line the reader's reason.
        const std::string head = "velio: " + name + ": Unable to read ";
        ASSERT_EQ(run.err.rfind(head, 0), 0u) << run.err;
        const size_t reason = run.err.find("\n  ");
        ASSERT_NE(reason, std::string::npos) << run.err;
        EXPECT_GT(run.err.size(), reason + 4) << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.3dm"));
      } else {
        EXPECT_NE(run.out.find("  wrote "), std::string::npos) << run.out;
        EXPECT_TRUE(fs::exists(dir / "out.3dm"));
        fs::remove(dir / "out.3dm");
      }
      for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind(".velio-", 0), 0u) << "a staging folder is left";
    }
  }
  // meshgate reads in its own process: the same damage ends with the reason, no document.
  const veltest::ProgramRun shown = veltest::RunIn(
      dir.path(), veltest::Program("meshgate") + " flip-1-cadquery__red_cube_blue_cylinder.step -o out.pdf");
  ASSERT_TRUE(shown.status == 0 || shown.status == 1) << shown.err;
  EXPECT_EQ(fs::exists(dir / "out.pdf"), shown.status == 0);
  const veltest::ProgramRun cut =
      veltest::RunIn(dir.path(), veltest::Program("meshgate") + " half-occt__trj3_s1-db-214.stp -o cut.pdf");
  EXPECT_EQ(cut.status, 1) << cut.err;
  EXPECT_NE(cut.err.find("Unable to read STEP file\n  the STEP reader cannot read the file: "), std::string::npos)
      << cut.err;
  EXPECT_FALSE(fs::exists(dir / "cut.pdf"));
}

// The fuzz target's seeds, damaged each in its own way, read in this process:
// each is refused, none crashes.
TEST(ExchangeInput, FuzzSeedsRunOnce) {
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(veltest::RepoDir() / "fuzz/seeds/exchange")) {
    const std::string bytes = veltest::ReadFileBytes(entry.path());
    EXPECT_FALSE(VelFuzzExchange(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
}

// An assembly file into 3DM through velio: blocks by default, plain objects
// with --flatten or into version 2 (which holds no blocks); the same breps
// either way once the blocks are expanded.
TEST(ExchangeAssembly, BlocksByDefaultPlainObjectsWhenFlattenedOrIntoVersion2) {
  VEL_REQUIRE_CORPUS();
  const fs::path step = veltest::CorpusDir() / "step/cadquery__nested.step";
  struct Case {
    const char* options;
    bool blocks;
  };
  const Case cases[] = {{"", true}, {" --flatten", false}, {" --version 2", false}};
  veltest::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const fs::path out = dir / "nested.3dm";
    const veltest::ProgramRun run =
        veltest::RunIn(dir.path(), veltest::Program("velio") + " convert " + veltest::Quote(step) + " " +
                                       veltest::Quote(out) + c.options);
    ASSERT_EQ(run.status, 0) << run.err;
    ONX_Model model;
    ASSERT_TRUE(model.Read(out.c_str()));
    int breps = 0, instances = 0;
    for (int i = 0; i < model.m_object_table.Count(); ++i) {
      breps += ON_Brep::Cast(model.m_object_table[i].m_object) != nullptr;
      instances += ON_InstanceRef::Cast(model.m_object_table[i].m_object) != nullptr;
    }
    if (c.blocks) {
      EXPECT_GT(model.m_idef_table.Count(), 0);
      EXPECT_GT(instances, 0);
      EXPECT_NE(run.out.find("block definition"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(model.m_idef_table.Count(), 0);
      EXPECT_EQ(instances, 0);
      EXPECT_EQ(breps, 4);  // every placed box an object of its own
    }
  }
}

}  // namespace

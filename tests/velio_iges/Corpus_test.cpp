// Every corpus IGES file against Open CASCADE's reader, and our 3DM files
// against rhino3dm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FuzzIGES.h"
#include "IgesFixture.h"
#include "OcctIges.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> IgesFiles() { return veltest::CorpusFiles("iges", {".igs", ".iges"}); }

// Within 1e-9 of the larger magnitude (taken as at least 1).
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// What we expect written for one Open CASCADE entry at the top level of the
// directory: points and lines that are neither 2D parametric nor physically dependent.
bool WrittenAtTopLevel(const occtiges::Entry& e) {
  return (e.type == 110 || e.type == 116) && e.use != 5 && e.subordinate != 1;
}

// Whether an entry reads other entries and so may write points and lines of
// theirs in its place (checked by the tests of those entities).
bool Refers(const occtiges::Entry& e) {
  static const int kTypes[] = {102, 108, 118, 120, 122, 130, 140, 141, 142, 143, 144, 202, 204,
                               206, 208, 210, 216, 218, 220, 222, 228, 230, 408, 412, 414};
  return e.use != 5 && e.subordinate != 1 &&
         std::find(std::begin(kTypes), std::end(kTypes), e.type) != std::end(kTypes);
}

// Whether the points and lines written at the top level are exactly the top-level ones.
bool OnlyTopLevelPointsAndLines(const occtiges::File& occt) {
  return std::none_of(occt.entries.begin(), occt.entries.end(), Refers);
}

std::string LayerOf(const occtiges::Entry& e) {
  return e.level >= 1 && e.level <= 255 ? std::to_string(e.level) : std::string("0");
}

// Colour number to red, green, blue packed with red in the low byte.
unsigned int RgbOf(int color) {
  const unsigned int table[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  return color >= 1 && color <= 7 ? table[color - 1] : 0xFFFFFFu;
}

TEST(Corpus, DirectoryEntriesEqualOpenCascades) {
  VEL_REQUIRE_CORPUS();
  const auto files = IgesFiles();
  ASSERT_EQ(files.size(), 48u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const occtiges::File occt = occtiges::Read(file.string());
    igestest::Probe probe;
    const int loaded = probe.Load(veltest::ReadFileBytes(file));
    if (!occt.loaded) {
      // Nothing to compare with: ours must fail cleanly or read it.
      if (!loaded) {
        EXPECT_STREQ(VelIGES::GetError(), "Invalid IGES file");
      }
      continue;
    }
    ASSERT_EQ(loaded, 1) << VelIGES::GetError();
    const auto ours = probe.Directory();
    ASSERT_EQ(ours.size(), occt.entries.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "entry " << 2 * i + 1);
      const occtiges::Entry& theirs = occt.entries[i];
      EXPECT_EQ(ours[i].type, theirs.type);
      EXPECT_EQ(ours[i].form, theirs.form);
      // A negative level or colour points to a definition entity.
      EXPECT_EQ(ours[i].level < 0 ? -1 : ours[i].level, theirs.level);
      EXPECT_EQ(ours[i].color < 0 ? -1 : ours[i].color, theirs.color);
      EXPECT_EQ(ours[i].matrix, theirs.matrix);
      EXPECT_EQ(ours[i].subordinate, theirs.subordinate);
      EXPECT_EQ(ours[i].use, theirs.use);
    }
  }
}

// Converts every corpus file into `dir`; returns the file names written, by input.
std::map<std::string, fs::path> ConvertAll(const veltest::ScratchDir& dir) {
  std::map<std::string, fs::path> written;
  for (const fs::path& file : IgesFiles()) {
    const fs::path out = dir / (file.stem().string() + ".3dm");
    VelIGES reader;
    const int result = reader.IGESTo3DM(file.c_str(), out.c_str(), 4);
    EXPECT_EQ(result, 1) << file.filename() << ": " << VelIGES::GetError();
    if (fs::exists(out)) written[file.string()] = out;
  }
  return written;
}

TEST(Corpus, PointsAndLinesEqualOpenCascades) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const auto written = ConvertAll(dir);
  std::size_t compared = 0, skipped = 0;
  for (const fs::path& file : IgesFiles()) {
    SCOPED_TRACE(file.filename().string());
    const occtiges::File occt = occtiges::Read(file.string());
    ASSERT_TRUE(written.count(file.string()));
    if (!OnlyTopLevelPointsAndLines(occt)) continue;
    ONX_Model model;
    ASSERT_TRUE(model.Read(written.at(file.string()).c_str(), nullptr));
    std::vector<igestest::WrittenObject> ours;
    for (const auto& o : igestest::Objects(model))
      if (o.kind == "point" || o.kind == "line") ours.push_back(o);
    std::vector<const occtiges::Entry*> expected;
    for (const auto& e : occt.entries)
      if (WrittenAtTopLevel(e)) expected.push_back(&e);
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i].points.size(), expected[i]->points.size()) << "object " << i;
      // Where Open CASCADE reports that it could not read the entity, its
      // coordinates are no reference (bug27069: comments across records).
      if (expected[i]->failed) {
        ++skipped;
        continue;
      }
      for (std::size_t k = 0; k < ours[i].points.size(); ++k)
        for (int c = 0; c < 3; ++c)
          EXPECT_PRED2(Near, ours[i].points[k][c], expected[i]->points[k][c]) << "object " << i << " point " << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0u);
  std::printf("compared %zu points and lines with Open CASCADE; %zu that it could not read were not\n", compared,
              skipped);
}

// Reads every point and line of `occt`'s file on its own (also those that only
// their parents, such as composite curves, boundaries and subfigures, make us
// read), each with its own matrix, layer and colour, into the 3DM file `out`.
// Returns the entries written, in order.
std::vector<const occtiges::Entry*> WriteEveryPointAndLine(const fs::path& file, const occtiges::File& occt,
                                                           const fs::path& out) {
  std::vector<const occtiges::Entry*> written;
  igestest::Probe probe;
  EXPECT_EQ(probe.Load(veltest::ReadFileBytes(file)), 1);
  EXPECT_EQ(Vel3DM::WriteStart(), 1);
  for (std::size_t i = 0; i < occt.entries.size(); ++i) {
    const occtiges::Entry& e = occt.entries[i];
    if ((e.type != 110 && e.type != 116) || e.use == 5) continue;
    probe.m_bReadDependents = 1;
    EXPECT_EQ(probe.ReadDirectoryRecord(static_cast<int>(2 * i + 1), 0, 0, 0, 0, 1), 1) << "entry " << 2 * i + 1;
    written.push_back(&e);
  }
  EXPECT_EQ(Vel3DM::WriteEnd(out.c_str(), 4, nullptr), 1);
  return written;
}

TEST(Corpus, EveryPointAndLineEqualsOpenCascades) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  std::size_t compared = 0;
  for (const fs::path& file : IgesFiles()) {
    SCOPED_TRACE(file.filename().string());
    const occtiges::File occt = occtiges::Read(file.string());
    if (!occt.loaded) continue;
    const fs::path out = dir / "all.3dm";
    const auto expected = WriteEveryPointAndLine(file, occt, out);
    ONX_Model model;
    ASSERT_TRUE(model.Read(out.c_str(), nullptr));
    const auto ours = igestest::Objects(model);
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i].points.size(), expected[i]->points.size()) << "object " << i;
      if (expected[i]->failed) continue;
      for (std::size_t k = 0; k < ours[i].points.size(); ++k)
        for (int c = 0; c < 3; ++c)
          EXPECT_PRED2(Near, ours[i].points[k][c], expected[i]->points[k][c]) << "object " << i << " point " << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 200u);
  std::printf("compared %zu points and lines, dependent ones included, with Open CASCADE\n", compared);
}

// What rhino3dm lists of each 3DM file: whether it opened, and its objects.
struct RhinoListing {
  std::map<std::string, bool> opened;
  std::map<std::string, std::vector<std::vector<std::string>>> objects;
};

RhinoListing ListWithRhino3dm(const std::vector<fs::path>& files, const veltest::ScratchDir& dir) {
  RhinoListing listing;
  std::string command = "node '" + (veltest::RepoDir() / "tests/velio_iges/rhino_iges_objects.js").string() + "'";
  for (const fs::path& f : files) command += " '" + f.string() + "'";
  command += " > '" + (dir / "rhino.txt").string() + "'";
  if (std::system(command.c_str()) != 0) return listing;
  std::ifstream in(dir / "rhino.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
    if (f.size() >= 3 && f[0] == "FILE") listing.opened[current = f[1]] = f[2] == "1";
    if (!f.empty() && f[0] == "OBJ") listing.objects[current].push_back(f);
  }
  return listing;
}

// Checks rhino3dm's objects of one file against the entries they come from:
// kind, layer named after the level, colour from the colour number.
void ExpectLayersAndColours(const std::vector<std::vector<std::string>>& all,
                            const std::vector<const occtiges::Entry*>& expected) {
  // The curves of other entities are not listed here.
  std::vector<std::vector<std::string>> read;
  for (const auto& f : all)
    if (f.size() > 1 && (f[1] == "point" || f[1] == "line")) read.push_back(f);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const auto& f = read[i];
    const occtiges::Entry& e = *expected[i];
    ASSERT_GE(f.size(), 7u);
    EXPECT_EQ(f[1], e.type == 116 ? "point" : "line") << "object " << i;
    EXPECT_EQ(f[2], LayerOf(e)) << "object " << i;
    const unsigned int rgb = std::stoul(f[4]) + 256u * std::stoul(f[5]) + 65536u * std::stoul(f[6]);
    if (e.color == 1) {
      EXPECT_EQ(f[3], "0") << "object " << i;  // from its black layer
    } else {
      EXPECT_EQ(f[3], "1") << "object " << i;
      EXPECT_EQ(rgb, RgbOf(e.color)) << "object " << i;
    }
  }
}

// rhino3dm reads the files we write, with each point and line on the layer and
// in the colour its directory entry gives: the conversions of the corpus files,
// and files of every point and line of each.
TEST(Corpus, Rhino3dmReadsOurFilesWithLayersAndColours) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const auto converted = ConvertAll(dir);
  std::vector<fs::path> files;
  std::map<std::string, std::vector<const occtiges::Entry*>> expected;
  std::vector<occtiges::File> readers;
  std::set<std::string> openOnly;
  readers.reserve(IgesFiles().size());
  for (const fs::path& in : IgesFiles()) {
    readers.push_back(occtiges::Read(in.string()));
    const occtiges::File& occt = readers.back();
    if (!occt.loaded || !converted.count(in.string())) continue;
    const fs::path& top = converted.at(in.string());
    files.push_back(top);
    // Every file must open; the objects are checked where the top level alone writes them.
    if (!OnlyTopLevelPointsAndLines(occt)) openOnly.insert(top.string());
    for (const auto& e : occt.entries)
      if (WrittenAtTopLevel(e)) expected[top.string()].push_back(&e);
    const fs::path every = dir / (in.stem().string() + ".every.3dm");
    expected[every.string()] = WriteEveryPointAndLine(in, occt, every);
    files.push_back(every);
  }
  const RhinoListing listing = ListWithRhino3dm(files, dir);
  ASSERT_EQ(listing.opened.size(), files.size()) << "rhino3dm did not run: run scripts/setup.sh";
  std::size_t checked = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    ASSERT_TRUE(listing.opened.at(f.string()));
    if (openOnly.count(f.string())) continue;
    const auto found = listing.objects.find(f.string());
    static const std::vector<std::vector<std::string>> kNone;
    ExpectLayersAndColours(found == listing.objects.end() ? kNone : found->second, expected[f.string()]);
    checked += expected[f.string()].size();
  }
  EXPECT_GT(checked, 200u);
}

// The fuzz target's seeds (the corpus files) run through it once.
TEST(Corpus, FuzzSeedsRunOnce) {
  VEL_REQUIRE_CORPUS();
  std::vector<fs::path> seeds = IgesFiles();
  // Small files with every entity type that has a reader.
  for (const auto& entry : fs::directory_iterator(veltest::RepoDir() / "fuzz/seeds/iges"))
    seeds.push_back(entry.path());
  for (const fs::path& file : seeds) {
    const std::string bytes = veltest::ReadFileBytes(file);
    EXPECT_TRUE(VelFuzzIGES(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) << file;
  }
}

}  // namespace

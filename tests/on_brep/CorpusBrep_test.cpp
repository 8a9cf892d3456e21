// Reads every brep and surface object of the 3DM corpus through the archive alone
// (object table records and Rhino 1 legacy shells and faces).
#include "TestFiles.h"
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FileTally {
  int breps = 0;
  int breps_with_render_mesh = 0;
  int invalid_breps = 0;
  int failed_reads = 0;
  std::map<std::string, int> surfaces;  // top-level surface objects by class
  // Per brep: face, loop, trim, edge and vertex counts, sorted.
  std::vector<std::vector<int>> shapes;
};

// Skips chunks until one of the wanted type turns up. On true that chunk is still open, and the
// caller must end it after reading. False means that no further chunk could be begun or that one
// could not be closed.
bool BeginStuff(ON_BinaryArchive& ar, unsigned int stuff_tcode) {
  for (;;) {
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    if (!ar.BeginRead3dmBigChunk(&tcode, &value)) return false;
    if (tcode == stuff_tcode) return true;
    if (!ar.EndRead3dmChunk(true)) return false;
  }
}

void Count(const ON_Object* obj, FileTally& tally) {
  // Objects that are neither a brep nor a surface, such as curves, are left uncounted. An invalid
  // brep still counts as a brep and adds its shape.
  if (const ON_Brep* brep = ON_Brep::Cast(obj)) {
    ++tally.breps;
    bool has_mesh = false;
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) has_mesh = has_mesh || brep->m_F[fi].m_render_mesh != nullptr;
    tally.breps_with_render_mesh += has_mesh ? 1 : 0;
    tally.shapes.push_back(
        {brep->m_F.Count(), brep->m_L.Count(), brep->m_T.Count(), brep->m_E.Count(), brep->m_V.Count()});
    if (!brep->IsValid()) ++tally.invalid_breps;
  } else if (const ON_Surface* s = ON_Surface::Cast(obj)) {
    ++tally.surfaces[s->ClassId()->ClassName()];
  }
}

FileTally ReadBreps(const std::string& bytes) {
  FileTally tally;
  // The file starts with 32 bytes: 24 of fixed text and 8 for the version, padded with blanks on
  // the left. std::stoi skips the blanks, so seven blanks and a 3 give 3.
  if (bytes.size() < 32 || bytes.compare(0, 24, "3D Geometry File Format ") != 0) {
    ++tally.failed_reads;
    return tally;
  }
  const int version = std::stoi(bytes.substr(24, 8));
  ON_Read3dmBufferArchive ar(bytes.size(), bytes.data(), false, version, 0);
  if (!ar.SeekFromStart(32)) {
    ++tally.failed_reads;
    return tally;
  }
  for (;;) {
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    if (!ar.BeginRead3dmBigChunk(&tcode, &value)) break;
    if (tcode == TCODE_PROPERTIES_TABLE) {
      unsigned int t = 0;
      ON__INT64 v = 0;
      while (ar.BeginRead3dmBigChunk(&t, &v)) {
        // The archive was opened with 0 for this version, so the stored value has to be set before
        // the object table is reached.
        if (t == TCODE_PROPERTIES_OPENNURBS_VERSION) ar.SetArchiveOpenNURBSVersion(static_cast<unsigned int>(v));
        ar.EndRead3dmChunk(true);
        // The end mark is closed before leaving the loop, so the call at the bottom of the outer
        // loop closes the table itself.
        if (t == TCODE_ENDOFTABLE) break;
      }
    } else if (tcode == TCODE_OBJECT_TABLE) {
      unsigned int t = 0;
      ON__INT64 v = 0;
      while (ar.BeginRead3dmBigChunk(&t, &v)) {
        if (t == TCODE_OBJECT_RECORD) {
          unsigned int rt = 0;
          ON__INT64 rv = 0;
          // The record type chunk comes first, then the object.
          if (ar.BeginRead3dmBigChunk(&rt, &rv) && ar.EndRead3dmChunk(true)) {
            ON_Object* obj = nullptr;
            // A result of 1 is a good read and 0 a failure. Other results are counted as neither,
            // and the holder frees whatever was made.
            const int rc = ar.ReadObject(&obj);
            std::unique_ptr<ON_Object> holder(obj);
            if (rc == 1)
              Count(obj, tally);
            else if (rc == 0)
              ++tally.failed_reads;
          }
        }
        // Closes the record even if parts of it were not read, such as what follows the object, so
        // the next record starts at the right place.
        ar.EndRead3dmChunk(true);
        if (t == TCODE_ENDOFTABLE) break;
      }
    } else if (tcode == TCODE_LEGACY_SHL || tcode == TCODE_LEGACY_FAC) {
      const bool shell = tcode == TCODE_LEGACY_SHL;
      if (BeginStuff(ar, shell ? TCODE_LEGACY_SHLSTUFF : TCODE_LEGACY_FACSTUFF)) {
        std::unique_ptr<ON_Brep> brep(shell ? ON_ReadV1LegacyShellStuff(ar) : ON_ReadV1LegacyFaceStuff(ar));
        if (brep)
          Count(brep.get(), tally);
        else
          ++tally.failed_reads;
        // This ends the inner chunk that BeginStuff left open. The shell or face chunk around it
        // is ended at the bottom of the loop, and that order must be kept.
        ar.EndRead3dmChunk(true);
      } else {
        ++tally.failed_reads;
      }
    }
    if (!ar.EndRead3dmChunk(true) || tcode == TCODE_ENDOFFILE) break;
  }
  std::sort(tally.shapes.begin(), tally.shapes.end());
  return tally;
}

TEST(CorpusBreps, EveryBrepAndSurfaceReads) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  ASSERT_FALSE(files.empty());
  FileTally total;
  std::ostringstream problems;
  for (const auto& f : files) {
    const FileTally t = ReadBreps(veltest::ReadFileBytes(f));
    total.breps += t.breps;
    total.breps_with_render_mesh += t.breps_with_render_mesh;
    total.invalid_breps += t.invalid_breps;
    total.failed_reads += t.failed_reads;
    for (const auto& [name, n] : t.surfaces) total.surfaces[name] += n;
    // Only files with trouble are listed, so the message points straight at them when a total is
    // off.
    if (t.invalid_breps || t.failed_reads)
      problems << f.filename().string() << ": breps " << t.breps << " invalid " << t.invalid_breps << " failed reads "
               << t.failed_reads << "\n";
  }
  // Figures rhino3dm reports for the same files.
  EXPECT_EQ(total.breps, 952) << problems.str();
  EXPECT_EQ(total.breps_with_render_mesh, 35);
  int surfaces = 0;
  for (const auto& [name, n] : total.surfaces) surfaces += (name == "ON_NurbsSurface") ? n : 0;
  EXPECT_EQ(surfaces, 5);
  EXPECT_EQ(total.invalid_breps, 0) << problems.str();
}

TEST(CorpusBreps, OlderFormatsGiveTheTopologyOfTheVersion3File) {
  // The same models saved by Rhino 1, 2 and 3: the Rhino 1 shells and faces and the
  // Rhino 2 brep layout are rebuilt here (vertices, flags), the version 3 files
  // carry Rhino's own topology.
  VEL_REQUIRE_CORPUS();
  const std::set<std::string> differing_files = {
      "v1_Camera.3dm",      // Rhino 3 dropped a short edge from two breps when saving
      "v2_Camera.3dm",      // the same
      "v2_HumanHead1.3dm",  // holds 20 of the model's 22 breps
  };
  const auto root = veltest::CorpusDir() / "3dm";
  int compared = 0;
  for (const auto& v3 : veltest::CorpusFiles("3dm/v3", {".3dm"})) {
    // Drops the "v3_" prefix: v3_Camera.3dm gives Camera.3dm, which is then looked up as
    // v1/v1_Camera.3dm and v2/v2_Camera.3dm.
    const std::string model = v3.filename().string().substr(3);
    const FileTally reference = ReadBreps(veltest::ReadFileBytes(v3));
    if (reference.breps == 0) continue;
    for (const std::string older : {"v1", "v2"}) {
      const auto path = root / older / (older + "_" + model);
      // Not all models exist in each older format, so a missing file is passed over and not
      // counted.
      if (!std::filesystem::exists(path) || differing_files.count(path.filename().string())) continue;
      const FileTally t = ReadBreps(veltest::ReadFileBytes(path));
      EXPECT_EQ(t.shapes, reference.shapes) << path.filename();
      ++compared;
    }
  }
  // Files are skipped in several places above, so this lower bound keeps the test from passing
  // when little or nothing was compared.
  EXPECT_GE(compared, 30);
}

}  // namespace

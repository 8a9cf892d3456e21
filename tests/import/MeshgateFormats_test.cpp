// meshgate with models in the other formats the library reads: their meshes
// reach the 3D PDF exactly as the library's readers give them.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "ImportFixture.h"
#include "PRCFileReader.h"
#include "PdfContents.h"
#include "VelIO80.h"

namespace importtest {
namespace {

// A model in one format, with the library call that gives the meshes it is expected to have.
struct FormatCase {
  const char* name;
  std::string file;  // relative to the corpus, or made by `make` in the scratch folder
  std::function<bool(const fs::path& file, ON_ClassArray<ON_Mesh>&)> read;
};

// Runs the program in `dir` through the shell and returns its exit status, or -1 if it did not
// exit normally. The arguments are pasted in as they are, so callers quote paths that may hold
// spaces. Input comes from /dev/null, so nothing can wait for a key.
int RunMeshgate(const fs::path& dir, const std::string& args, std::string& output) {
  const std::string command = "cd '" + dir.string() + "' && '" + (veltest::BinDir() / "meshgate").string() + "' " +
                              args + " < /dev/null > out.txt 2>&1";
  const int raw = std::system(command.c_str());
  output = veltest::ReadFileBytes(dir / "out.txt");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Reads out.pdf and out.prc, so the run before it must have used these names. A fatal failure here
// leaves only this function; the caller's loop goes on with the next format.
void ExpectPdfHolds(const fs::path& dir, const ON_ClassArray<ON_Mesh>& meshes) {
  int triangles = 0;
  const std::vector<double> corners = ExpectedCorners(meshes, triangles);
  std::string output;
  EXPECT_TRUE(QpdfChecks(veltest::ReadFileBytes(dir / "out.pdf"), output)) << output;
  const std::string prcBytes = veltest::ReadFileBytes(dir / "out.prc");
  prc::PrcFile prcFile;
  std::string error;
  ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(prcBytes.data()), prcBytes.size(), prcFile, error))
      << error;
  ASSERT_EQ(prcFile.fileStructures.size(), 1u);
  ASSERT_EQ(prcFile.fileStructures[0].tessellations.size(), 1u);
  const prc::Tess3D& tess = prcFile.fileStructures[0].tessellations[0];
  EXPECT_EQ(tess.coordinates.size(), corners.size());
  EXPECT_EQ(FirstDifference(tess.coordinates, corners), -1);
}

TEST(MeshgateFormats, StlObjAndRpModelsBecomeTheirTrianglesInThePdf) {
  VEL_REQUIRE_CORPUS();
  const fs::path stl = veltest::CorpusDir() / "stl/Spider_binary.stl";
  const FormatCase cases[] = {
      {"stl", stl.string(), [](const fs::path& f, auto& m) { return VelSTL::STLToMesh(f.c_str(), m) == 1; }},
      {"obj", (veltest::CorpusDir() / "obj/spider.obj").string(),
       [](const fs::path& f, auto& m) { return VelOBJ::OBJToMesh(f.c_str(), m) == 1; }},
      {"rp", "", [](const fs::path& f, auto& m) { return VelRP::RPToMesh(f.c_str(), m, "", 0, nullptr) == 1; }},
  };
  // Each format gets a fresh folder, so output left by an earlier one cannot make a later one
  // pass.
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    veltest::ScratchDir dir;
    fs::path model = c.file;
    if (model.empty()) {  // an RP file made from the STL model
      ON_ClassArray<ON_Mesh> meshes;
      ASSERT_EQ(VelSTL::STLToMesh(stl.c_str(), meshes), 1);
      // The corpus path is empty for this format, so its model is written by the library from the
      // STL meshes and then read back like the others.
      model = dir / "spider.rp";
      ASSERT_EQ(VelRP::MeshToRP(meshes, model.c_str(), ""), 1) << VelRP::GetError();
    }
    ON_ClassArray<ON_Mesh> meshes;
    // The reference comes from the library's own reader in this process. The test therefore shows
    // that the program passes the meshes on unchanged, not that the reader is right.
    ASSERT_TRUE(c.read(model, meshes));
    ASSERT_GT(meshes.Count(), 0);
    std::string output;
    // The PRC file is kept beside the PDF so that its coordinates can be read directly.
    ASSERT_EQ(RunMeshgate(dir.path(), "'" + model.string() + "' -o out.pdf --prc out.prc", output), 0) << output;
    ExpectPdfHolds(dir.path(), meshes);
  }
}

TEST(MeshgateFormats, AnUnreadableModelOrAFormatWithoutMeshesFails) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "notes.txt", "1 2 3\n");
  std::string output;
  // A format that gives no meshes is refused with status 2; a model of a known format that cannot
  // be read, as below, gives 1. In both cases the output names the file and no PDF is left.
  EXPECT_EQ(RunMeshgate(dir.path(), "notes.txt -o out.pdf", output), 2) << output;
  EXPECT_NE(output.find("notes.txt"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  veltest::WriteFileBytes(dir / "missing.obj", "");
  fs::remove(dir / "missing.obj");
  EXPECT_EQ(RunMeshgate(dir.path(), "missing.obj -o out.pdf", output), 1) << output;
  EXPECT_NE(output.find("missing.obj"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
}

}  // namespace
}  // namespace importtest

// The meshgate program as users run it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PRCFileReader.h"
#include "opennurbs.h"
#include "PdfContents.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the program does not exit normally, which no expected status equals.
struct ProgramRun {
  int status = -1;
  std::string output;  // both streams
};

// `environment` goes in front of the program as NAME=value, so the shell sets it for this run only
// and the test's own environment stays as it was. Arguments are not quoted here; paths go through
// Quote first.
ProgramRun Meshgate(const std::string& args, const fs::path& dir, const std::string& environment = "") {
  const std::string command = "cd '" + dir.string() + "' && " + environment + " '" +
                              (veltest::BinDir() / "meshgate").string() + "' " + args + " < /dev/null > out.txt 2>&1";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = veltest::ReadFileBytes(dir / "out.txt");
  return run;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// qpdf exits with 0 only when it finds neither errors nor warnings. Where it is not installed the
// shell's own status is not 0 either, so the check fails instead of passing unnoticed.
bool QpdfChecks(const fs::path& pdf) {
  return std::system(("qpdf --check " + Quote(pdf) + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(MeshgateProgram, WritesThePdfThePrcAndThePoster) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_example_file.3dm";
  const ProgramRun run = Meshgate(Quote(model) + " -o out.pdf --prc out.prc --png out.png", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"out.pdf", "out.prc", "out.png"}) {
    ASSERT_TRUE(fs::is_regular_file(dir / name)) << name;
    EXPECT_GT(fs::file_size(dir / name), 0u) << name;
  }
  EXPECT_TRUE(QpdfChecks(dir / "out.pdf"));
  const std::string prc = veltest::ReadFileBytes(dir / "out.prc");
  EXPECT_EQ(prc.substr(0, 3), "PRC");
  // The PRC bytes are searched for as they are, so this also requires the PDF to store that stream
  // without compression.
  EXPECT_NE(veltest::ReadFileBytes(dir / "out.pdf").find(prc), std::string::npos) << "the PDF does not hold the PRC";
  // A PNG file starts with a byte that is not a letter, and the three letters follow it.
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.png").substr(1, 3), "PNG");
  EXPECT_NE(run.output.find("triangles"), std::string::npos) << run.output;
}

// Needs no corpus: with no model named, the program takes the sample that comes with it.
TEST(MeshgateProgram, ConvertsTheBundledSampleWithoutAModel) {
  veltest::ScratchDir dir;
  const ProgramRun run = Meshgate("-o sample.pdf", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(QpdfChecks(dir / "sample.pdf"));
}

TEST(MeshgateProgram, FailsWithThePlugInsMessage) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "notes.3dm", "these are notes, not a model\n");
  // A file that is no model and one that does not exist must give the same message, and neither
  // may leave a PDF.
  for (const char* model : {"notes.3dm", "missing.3dm"}) {
    SCOPED_TRACE(model);
    const ProgramRun run = Meshgate(std::string(model) + " -o out.pdf", dir.path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Unable to read 3DM file"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  }
}

TEST(MeshgateProgram, RefusesBadMesherOptionsWithStatus2) {
  veltest::ScratchDir dir;
  // A tolerance must be a whole, finite number above 0 with a point for decimals; an angle must be
  // above 0, and 90.5 is already too large. 1e999 does not fit a double. Either option together
  // with --meshes-only is refused in both orders, because nothing is meshed then.
  const char* const kBad[] = {
      "--tolerance abc",
      "--tolerance 0",
      "--tolerance -1",
      "--tolerance 1,5",
      "--tolerance nan",
      "--angle 0",
      "--angle 90.5",
      "--angle ten",
      "--angle 1e999",
      "--meshes-only --tolerance 0.1",
      "--angle 10 --meshes-only",
      "--tolerance",  // takes the model's name as its value
  };
  for (const char* args : kBad) {
    // model.3dm is not made, so status 2 shows that the options are judged before the model is
    // read.
    const ProgramRun run = Meshgate(std::string(args) + " model.3dm -o out.pdf", dir.path());
    EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.pdf")) << args;
  }
}

// What the PRC file meshgate kept holds.
struct KeptPrc {
  bool read = false;
  std::vector<double> coordinates;
  size_t triangles = 0;
  bool coloured = false;
};

// Adds up every face of every tessellation and joins their coordinates in file order, so two files
// can be compared as wholes. One face with vertex colours is enough for `coloured`. A file that
// cannot be read is recorded as a failure, and the caller still gets a result.
KeptPrc ReadKeptPrc(const fs::path& file) {
  KeptPrc kept;
  const std::string bytes = veltest::ReadFileBytes(file);
  prc::PrcFile prcFile;
  std::string error;
  kept.read = prc::ReadPrc(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), prcFile, error);
  EXPECT_TRUE(kept.read) << file << ": " << error;
  for (const prc::FileStructure& structure : prcFile.fileStructures)
    for (const prc::Tess3D& tess : structure.tessellations) {
      kept.coordinates.insert(kept.coordinates.end(), tess.coordinates.begin(), tess.coordinates.end());
      for (const prc::TessFace& face : tess.faces) {
        for (uint32_t n : face.sizesTriangulated) kept.triangles += n;
        kept.coloured = kept.coloured || face.hasVertexColours;
      }
    }
  return kept;
}

TEST(MeshgateProgram, ShowsTheWholeModelOfABrepModelAndOnlyItsMeshesWhenAsked) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_my_brep.3dm";  // breps, no mesh objects

  // Without --meshes-only the breps are meshed by the program, so a model with no mesh objects
  // still gives triangles.
  const ProgramRun whole = Meshgate(Quote(model) + " -o whole.pdf --prc whole.prc", dir.path());
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_TRUE(QpdfChecks(dir / "whole.pdf"));
  const KeptPrc shown = ReadKeptPrc(dir / "whole.prc");
  EXPECT_GT(shown.triangles, 0u);
  EXPECT_TRUE(shown.coloured) << "the objects' colours are missing";
  EXPECT_NE(whole.output.find("  wrote "), std::string::npos) << whole.output;
  EXPECT_NE(whole.output.find("objects meshed: "), std::string::npos) << whole.output;
  // The output goes to a file here, so the escape sequence that clears a terminal line must not
  // appear in it.
  EXPECT_EQ(whole.output.find("\033[K"), std::string::npos) << "a progress line where there is no terminal";

  // Import as it is: a model without mesh objects gives an empty document,
  // made only when asked for; otherwise the program says why and fails.
  const ProgramRun refused = Meshgate(Quote(model) + " --meshes-only -o meshes.pdf", dir.path());
  // The output has its own name, so the PDF of the first run cannot be mistaken for one written
  // here.
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("nothing to write; left out: "), std::string::npos) << refused.output;
  EXPECT_FALSE(fs::exists(dir / "meshes.pdf"));
  const ProgramRun meshes =
      Meshgate(Quote(model) + " --meshes-only --allow-empty -o meshes.pdf --prc meshes.prc", dir.path());
  ASSERT_EQ(meshes.status, 0) << meshes.output;
  EXPECT_TRUE(QpdfChecks(dir / "meshes.pdf"));
  // The empty document is still a valid PDF with a readable PRC file, only with no triangles in
  // it.
  EXPECT_EQ(ReadKeptPrc(dir / "meshes.prc").triangles, 0u);
  EXPECT_EQ(meshes.output.find("not meshed"), std::string::npos) << meshes.output;
}

TEST(MeshgateProgram, MeshesOnlyWritesThePrcImportWroteBefore) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  // The runs share one folder and overwrite its files; the status is asserted before reading, so a
  // failed run is not judged by the files of the one before.
  for (const importtest::PrcBefore& b : importtest::kPrcBefore) {
    SCOPED_TRACE(b.model);
    // The library's fixed identifiers, through the program's environment.
    const ProgramRun fixed =
        Meshgate("--meshes-only --allow-empty " + Quote(veltest::CorpusDir() / b.model) + " -o out.pdf --prc out.prc",
                 dir.path(),
                 "VEL_A3D_FIXED_UUIDS=1");
    ASSERT_EQ(fixed.status, 0) << fixed.output;
    const std::string prc = veltest::ReadFileBytes(dir / "out.prc");
    const std::string plain = importtest::PlainPrcSections(prc);
    // The length is compared as well as the fingerprint, so a failure tells a change in size from
    // a change in content.
    EXPECT_EQ(plain.size(), b.plainBytes);
    EXPECT_EQ(importtest::Fingerprint(plain), b.plainFingerprint);
  }
}

TEST(MeshgateProgram, MeshObjectsKeepTheirTrianglesAndGainTheirColours) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_my_mesh.3dm";  // one mesh object
  // The same model is run both ways, so the two PRC files can differ only in what the option
  // changes.
  const ProgramRun whole = Meshgate(Quote(model) + " -o whole.pdf --prc whole.prc", dir.path());
  ASSERT_EQ(whole.status, 0) << whole.output;
  const ProgramRun meshes = Meshgate(Quote(model) + " --meshes-only -o meshes.pdf --prc meshes.prc", dir.path());
  ASSERT_EQ(meshes.status, 0) << meshes.output;
  const KeptPrc a = ReadKeptPrc(dir / "whole.prc"), b = ReadKeptPrc(dir / "meshes.prc");
  EXPECT_GT(a.triangles, 0u);
  // Compared exactly, with no tolerance: a mesh object is passed on as it is, so each coordinate
  // must be the same double in the same place.
  EXPECT_EQ(a.coordinates, b.coordinates);
  EXPECT_TRUE(a.coloured);
  EXPECT_FALSE(b.coloured);
  EXPECT_NE(whole.output.find("1 mesh objects"), std::string::npos) << whole.output;
  EXPECT_NE(whole.output.find("  wrote 1 mesh ("), std::string::npos) << whole.output;
}

}  // namespace

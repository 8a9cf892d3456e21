// The meshgate program as users run it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;  // both streams
};

ProgramRun Meshgate(const std::string& args, const fs::path& dir) {
  const std::string command = "cd '" + dir.string() + "' && '" + (veltest::BinDir() / "meshgate").string() + "' " +
                              args + " < /dev/null > out.txt 2>&1";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = veltest::ReadFileBytes(dir / "out.txt");
  return run;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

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
  EXPECT_NE(veltest::ReadFileBytes(dir / "out.pdf").find(prc), std::string::npos) << "the PDF does not hold the PRC";
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.png").substr(1, 3), "PNG");
  EXPECT_NE(run.output.find("triangles"), std::string::npos) << run.output;
}

TEST(MeshgateProgram, ConvertsTheBundledSampleWithoutAModel) {
  veltest::ScratchDir dir;
  const ProgramRun run = Meshgate("-o sample.pdf", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(QpdfChecks(dir / "sample.pdf"));
}

TEST(MeshgateProgram, FailsWithThePlugInsMessage) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "notes.3dm", "these are notes, not a model\n");
  for (const char* model : {"notes.3dm", "missing.3dm"}) {
    SCOPED_TRACE(model);
    const ProgramRun run = Meshgate(std::string(model) + " -o out.pdf", dir.path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Unable to read 3DM file"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  }
}

}  // namespace

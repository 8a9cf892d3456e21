// velio's command line: refused pairs, usage errors, outputs that are never
// left half-written, and interrupts.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

#include "ProgramRun.h"

namespace {

using veltest::fs::path;
namespace fs = std::filesystem;

// A binary STL of `triangles` facets, written directly.
void WriteBinaryStl(const path& file, std::uint32_t triangles) {
  std::ofstream out(file, std::ios::binary);
  char header[80] = "velio test";
  out.write(header, 80);
  out.write(reinterpret_cast<const char*>(&triangles), 4);
  std::vector<char> facets(50 * std::size_t(65536));
  for (std::uint32_t done = 0; done < triangles;) {
    const std::uint32_t n = std::min<std::uint32_t>(65536, triangles - done);
    for (std::uint32_t i = 0; i < n; ++i) {
      float f[12] = {0, 0, 1, float(done + i), 0, 0, float(done + i) + 1, 0, 0, float(done + i), 1, 0};
      std::memcpy(&facets[50 * i], f, 48);
      facets[50 * i + 48] = facets[50 * i + 49] = 0;
    }
    out.write(facets.data(), 50 * std::streamsize(n));
    done += n;
  }
}

std::vector<std::string> Listing(const path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Blocks until velio's staging folder in `dir` holds a file, told by inotify
// (`watch` already watches `dir` for creations); false when nothing happens
// for 30 s.
bool WaitForStagedFile(const path& dir, int watch) {
  alignas(inotify_event) char buf[4096];
  std::optional<path> staging;
  for (;;) {
    if (staging && !fs::is_empty(*staging)) return true;
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return false;
    const ssize_t n = read(watch, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (!staging && e->len && std::string(e->name).rfind(".velio-", 0) == 0) {
        staging = dir / e->name;
        inotify_add_watch(watch, staging->c_str(), IN_CREATE);  // then is_empty covers a file made meanwhile
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

struct RefusedPair {
  const char* in;
  const char* out;
  const char* reason;  // part of the one-line reason
};

TEST(VelioCommandLine, RefusesPairsTheLibraryCannotDoWithTheirReason) {
  const RefusedPair pairs[] = {
      {"a.stl", "a.igs", "stl to iges"}, {"a.dxf", "a.3dm", "dxf to 3dm"},   {"a.igs", "a.txt", "iges to txt"},
      {"a.stl", "a.txt", "stl to txt"},  {"a.txt", "a.obj", "txt to obj"},   {"a.obj", "a.xyz", "obj to txt"},
      {"a.3dm", "a.stp", "3dm to step"}, {"a.step", "a.pts", "step to txt"},
  };
  for (const RefusedPair& p : pairs) {
    veltest::ScratchDir dir;
    veltest::WriteFileBytes(dir / p.in, "x");
    const veltest::ProgramRun run =
        veltest::RunIn(dir.path(), veltest::Program("velio") + " convert " + p.in + " " + p.out);
    EXPECT_EQ(run.status, 2) << p.in << " -> " << p.out;
    EXPECT_NE(run.err.find(p.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(dir / p.out));
  }
}

TEST(VelioCommandLine, UsageErrorsExitWithTwo) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "a.stl", "x");
  veltest::WriteFileBytes(dir / "b.stl", "x");
  fs::create_directory(dir / "out");
  const char* commands[] = {
      "convert a.stl",                        // no output
      "convert a.stl a.unknown",              // no format for the output
      "convert a.stl b.stl c.3dm",            // several inputs without --to and -d
      "convert a.stl a.3dm --version 5",      // not a 3DM version written
      "convert a.stl a.3dm --to nothing",     // unknown format
      "convert a.stl a.stl --to 3dm -d out",  // two inputs into one output
      "frobnicate",
  };
  for (const char* command : commands) {
    const veltest::ProgramRun run = veltest::RunIn(dir.path(), veltest::Program("velio") + " " + command);
    EXPECT_EQ(run.status, 2) << command << "\n" << run.err;
    EXPECT_FALSE(run.err.empty()) << command;
  }
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"a.stl", "b.stl", "out"}));
}

TEST(VelioCommandLine, HelpShowsExamples) {
  veltest::ScratchDir dir;
  const veltest::ProgramRun run = veltest::RunIn(dir.path(), veltest::Program("velio") + " convert --help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("velio convert part.stl part.3dm"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

TEST(VelioCommandLine, AFailedConversionNamesTheFileAndKeepsTheOldOutput) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "broken.3dm", "not a model");
  veltest::WriteFileBytes(dir / "broken.stl", "old output");
  const veltest::ProgramRun run =
      veltest::RunIn(dir.path(), veltest::Program("velio") + " convert broken.3dm broken.stl");
  EXPECT_EQ(run.status, 1);
  // The library's text, and on the next line the reader's reason.
  EXPECT_NE(run.err.find("broken.3dm: Unable to read 3DM file\n  the file is shorter than a 3DM header (at byte "),
            std::string::npos)
      << run.err;
  EXPECT_EQ(veltest::ReadFileBytes(dir / "broken.stl"), "old output");
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"broken.3dm", "broken.stl"}));
}

// The library's IGES reader (--classic) says beside its error text where and
// why it stopped: a B-spline curve whose counts call for far more parameters
// than its entry holds.
TEST(VelioCommandLine, AFailedClassicIgesConversionSaysWhereAndWhy) {
  const auto record = [](std::string body, char section, int sequence) {
    body.resize(72, ' ');
    const std::string number = std::to_string(sequence);
    return body + section + std::string(7 - number.size(), ' ') + number + "\n";
  };
  const std::string iges = record("damaged curve", 'S', 1) + record("1H,,1H;;", 'G', 1) +
                           record("     126       1       0       0       0       0       0       000000000", 'D', 1) +
                           record("     126       0       0       1       0", 'D', 2) +
                           record("126,999999,1,0,0,1,0,0.,0.,1.,1.;", 'P', 1) +
                           record("S      1G      1D      2P      1", 'T', 1);
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "curve.igs", iges);
  const veltest::ProgramRun run =
      veltest::RunIn(dir.path(), veltest::Program("velio") + " convert curve.igs curve.3dm --classic");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("curve.igs: IGES file has errors\n  parameter data of entity 126 at D entry 1 (line 5): "
                         "its counts call for 5000010 parameters, 10 present"),
            std::string::npos)
      << run.err;
}

// A protected RP file made and read back with the password from a file; the
// password shows up in no output, message or file name.
TEST(VelioCommandLine, RpRoundTripWithAPasswordFile) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const std::string secret = "velio-Secret-4711";
  veltest::WriteFileBytes(dir / "password.txt", secret + "\n");
  const std::string stl = veltest::Quote(veltest::CorpusDir() / "stl/Spider_binary.stl");
  const std::string velio = veltest::Program("velio");
  veltest::ProgramRun run =
      veltest::RunIn(dir.path(), velio + " convert " + stl + " spider.rp --password-file password.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  run = veltest::RunIn(dir.path(), velio + " convert spider.rp back.stl --binary --password-file password.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(veltest::ReadFileBytes(dir / "back.stl").size(),
            veltest::ReadFileBytes(veltest::CorpusDir() / "stl/Spider_binary.stl").size());

  // Without the password: refused, nothing written.
  run = veltest::RunIn(dir.path(), velio + " convert spider.rp nopass.stl");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("spider.rp: Invalid password"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "nopass.stl"));
  // Asked for, but there is no terminal to ask on.
  run = veltest::RunIn(dir.path(), velio + " convert spider.rp asked.stl --ask-password");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(dir / "asked.stl"));

  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().filename() == "password.txt") continue;
    EXPECT_EQ(veltest::ReadFileBytes(e.path()).find(secret), std::string::npos) << e.path();
  }
  EXPECT_EQ(run.out.find(secret), std::string::npos);
  EXPECT_EQ(run.err.find(secret), std::string::npos);
}

// SIGINT in the middle of a long conversion: the old output stays as it was
// and nothing of the new one is left.
TEST(VelioCommandLine, AnInterruptLeavesNoPartialOutput) {
  veltest::ScratchDir dir;
  WriteBinaryStl(dir / "big.stl", 2'000'000);
  veltest::WriteFileBytes(dir / "big.obj", "old output");
  const std::string velio = (veltest::BinDir() / "velio").string();
  const int watch = inotify_init1(IN_CLOEXEC);  // before the child starts, so no creation is missed
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    freopen("/dev/null", "w", stdout);
    execl(velio.c_str(), velio.c_str(), "convert", "big.stl", "big.obj", static_cast<char*>(nullptr));
    _exit(98);
  }
  // Wait until the conversion has started writing, then interrupt it.
  const bool started = WaitForStagedFile(dir.path(), watch);
  EXPECT_TRUE(started) << "the conversion never started writing";
  close(watch);
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(veltest::ReadFileBytes(dir / "big.obj"), "old output");
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"big.obj", "big.stl"}));
}

}  // namespace

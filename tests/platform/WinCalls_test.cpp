/*
 * Exercises Windows-style calls on a POSIX system: loading libraries and looking up entries,
 * module names, path splitting and joining, deleting files, starting an opener program, and
 * repainting a window. The loading tests tell library copies apart by the number that Where gets
 * back from the loaded file. The opener tests write small shell scripts into a scratch folder,
 * name one in VEL_OPENER, and read the log it leaves behind. The current folder belongs to the
 * whole process, so it is changed through a scoped object.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClassLib.h"
#include "TestFiles.h"
#include "WinCalls.h"
#include "ScopedEnv.h"

namespace {

namespace fs = veltest::fs;

// Runs a test body in another current folder and comes back.
class CurrentFolder {
 public:
  // The member is initialised before the body runs, so saved_ holds the folder from before the
  // change.
  explicit CurrentFolder(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  // Also runs when a failed ASSERT leaves the test early, so later tests do not start in the wrong
  // folder.
  ~CurrentFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

using EnvVar = veltest::ScopedEnv;

// Both types must match the extern "C" functions of the test library exactly, because the cast
// from GetProcAddress checks nothing.
typedef int (*WhereFn)();
typedef int (*AddFn)(int, int);

// Gives 1 for the program folder's copy and 2 for the decoy. A library without the entry gives -1,
// so it cannot pass for either.
int Where(HMODULE lib) {
  auto fn = reinterpret_cast<WhereFn>(GetProcAddress(lib, "VelTestLibWhere"));
  return fn ? fn() : -1;
}

// The decoy has its own name and lies in a subfolder, so a search for VelTestLib in the program
// folder does not meet it.
fs::path Decoy() { return veltest::BinDir() / "testdata" / "libVelTestLibDecoy.so"; }

// Three spellings must reach the one file libVelTestLib.so: the prefix and suffix are supplied,
// .dll is dropped, and the all-capitals name has to match without regard to case.
TEST(LibraryLoading, BareDllNameLoadsTheProgramFoldersLibrary) {
  for (const char* name : {"VelTestLib.dll", "VELTESTLIB.DLL", "VelTestLib"}) {
    SCOPED_TRACE(name);
    HMODULE lib = LoadLibraryExA(name, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(lib, nullptr) << GetLastLoadErrorText();
    EXPECT_EQ(Where(lib), 1);
    auto add = reinterpret_cast<AddFn>(GetProcAddress(lib, "VelTestLibAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(lib, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    // Only the expected side goes through canonical, so GetModuleFileNameA itself must return an
    // absolute path with links resolved.
    EXPECT_EQ(fs::path(path), fs::canonical(veltest::BinDir() / "libVelTestLib.so"));
    // Asked while the library is still loaded; the lookup has to accept the same spellings as the
    // load did.
    EXPECT_EQ(GetModuleHandleA(name), lib);
    EXPECT_TRUE(FreeLibrary(lib));
  }
}

TEST(LibraryLoading, NeverFromTheCurrentFolder) {
  // Stops with the missing path in the message if the decoy was not built, before the copies below
  // depend on it.
  ASSERT_TRUE(fs::exists(Decoy())) << Decoy();
  veltest::ScratchDir scratch;
  fs::copy_file(Decoy(), scratch / "libVelTestLib.so");
  fs::copy_file(Decoy(), scratch / "libVelCwdOnly.so");
  fs::copy_file(Decoy(), scratch / "VelCwdOnly2.so");
  // Declared after scratch and so destroyed before it: the process leaves the folder before the
  // folder is removed.
  CurrentFolder cwd(scratch.path());

  HMODULE lib = LoadLibraryA("VelTestLib.dll");
  ASSERT_NE(lib, nullptr) << GetLastLoadErrorText();
  EXPECT_EQ(Where(lib), 1) << "the copy in the current folder was loaded";
  FreeLibrary(lib);

  // The folder holds libVelCwdOnly.so, which this name would map to. The next load covers the form
  // without the lib prefix, and the one after it the exact file name.
  EXPECT_EQ(LoadLibraryA("VelCwdOnly.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryExA("VelCwdOnly2.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
  EXPECT_EQ(LoadLibraryA("libVelCwdOnly.so"), nullptr);

  // A name with a folder is a path: taken as given, also relative to here.
  HMODULE explicitDecoy = LoadLibraryA("./libVelCwdOnly.so");
  ASSERT_NE(explicitDecoy, nullptr) << GetLastLoadErrorText();
  // The answer 2 also shows that the copies can be loaded, so the refusals above come from the
  // search and not from a broken file.
  EXPECT_EQ(Where(explicitDecoy), 2);
  FreeLibrary(explicitDecoy);
}

TEST(LibraryLoading, BadArgumentsFail) {
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  // Nothing is left as a name once the extension is taken off.
  EXPECT_EQ(LoadLibraryA(".dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("NoSuchLibraryAnywhere.dll"), nullptr);
  EXPECT_NE(std::string(GetLastLoadErrorText()), "");
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(ModuleNames, ProgramAndLibraries) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  // On Linux this link leads to the running executable, which gives a second source for the
  // program's path.
  EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe"));
  char again[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(program, again, MAX_PATH), 0u);
  EXPECT_STREQ(path, again);

  // Truncated like Windows: size-1 characters and the end, the size returned.
  char small[5];
  // Five bytes hold four characters and the terminator, so a path starting with /home/ would leave
  // "/hom". A result equal to the buffer size is how a caller notices the cut.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
  EXPECT_EQ(std::string(small), std::string(path).substr(0, 4));

  // A library linked in is found by its file name; a module of that name
  // that is not loaded is not (the help file then falls back to the program's folder).
  HMODULE winCalls = GetModuleHandleA("libWinCalls.so");
  ASSERT_NE(winCalls, nullptr);
  // Needs WinCalls linked as a shared library: the address of _splitpath then lies inside
  // libWinCalls.so, and both lookups must agree on the handle.
  EXPECT_EQ(GetModuleHandleFromAddress(reinterpret_cast<const void*>(&_splitpath)), winCalls);
  EXPECT_EQ(GetModuleHandleA("Meshgate.api"), nullptr);
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(path), again, MAX_PATH), 0u);  // not a module
}

// Joining dir, fname and ext gives path back in every row. There is no drive column because the
// drive is expected empty throughout.
struct SplitCase {
  const char* path;
  const char* dir;
  const char* fname;
  const char* ext;
};

// The folder ends at the last separator of either kind, and the extension starts at the last dot
// after it. So archive.tar.gz splits into archive.tar and .gz, while the dots in
// /dir.with.dots/name do not count.
TEST(SplitPath, MsvcSemanticsWithBothSeparators) {
  const SplitCase cases[] = {
      {"/opt/acrobat/plug_ins/Meshgate.api", "/opt/acrobat/plug_ins/", "Meshgate", ".api"},
      {"C:\\Program Files\\Adobe\\Meshgate.api", "C:\\Program Files\\Adobe\\", "Meshgate", ".api"},
      {"mixed/sep\\x.y", "mixed/sep\\", "x", ".y"},
      {"file", "", "file", ""},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"/dir.with.dots/name", "/dir.with.dots/", "name", ""},
      {"/home/u/.hidden", "/home/u/", "", ".hidden"},
      {"/a/b/", "/a/b/", "", ""},
      {"name.", "", "name", "."},
      {"", "", "", ""},
      {"/", "/", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[_MAX_DRIVE] = "?";
    char dir[_MAX_DIR];
    char fname[_MAX_FNAME];
    char ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
}

TEST(SplitPath, NullOutputsAndOverlongParts) {
  char fname[_MAX_FNAME];
  _splitpath("/x/y/z.txt", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ(fname, "z");

  // The folder part has 402 characters and the name 300. Each is cut to its buffer size less one
  // for the terminator, and the cuts must not disturb the extension.
  std::string longDir = "/" + std::string(400, 'd') + "/";
  std::string longName = std::string(300, 'n') + ".e";
  char dir[_MAX_DIR];
  char ext[_MAX_EXT];
  _splitpath((longDir + longName).c_str(), nullptr, dir, fname, ext);
  EXPECT_EQ(std::string(dir), longDir.substr(0, _MAX_DIR - 1));
  EXPECT_EQ(std::string(fname), std::string(_MAX_FNAME - 1, 'n'));
  EXPECT_STREQ(ext, ".e");

  char path[_MAX_PATH];
  // The slash after the folder and the dot before chm are both missing here and must be added.
  _makepath(path, "", "/opt/help", "Meshgate", "chm");
  EXPECT_STREQ(path, "/opt/help/Meshgate.chm");
}

TEST(Unlink, RemovesFiles) {
  veltest::ScratchDir scratch;
  veltest::WriteFileBytes(scratch / "VelTemp.prc", "x");
  EXPECT_EQ(_unlink((scratch / "VelTemp.prc").c_str()), 0);
  EXPECT_FALSE(fs::exists(scratch / "VelTemp.prc"));
  EXPECT_EQ(_unlink((scratch / "VelTemp.prc").c_str()), -1);
}

// An opener script that writes each argument it gets on its own line.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so no log exists until that test's opener has run.
  void SetUp() override {
    log_ = scratch_ / "opener.log";
    // "$@" keeps an argument with blanks whole, and > empties the log first, so it holds the last
    // run only. The log path stands in single quotes and must not contain one itself.
    WriteScript(scratch_ / "opener", "printf '%s\\n' \"$@\" > '" + log_.string() + "'\nexit 0\n");
    WriteScript(scratch_ / "failing-opener", "exit 4\n");
  }

  void WriteScript(const fs::path& file, const std::string& body) {
    veltest::WriteFileBytes(file, "#!/bin/sh\n" + body);
    // Without the execute permission the script could not be started as a program.
    fs::permissions(file, fs::perms::owner_all);
  }

  // A missing log gives an empty list. An argument containing a line break would show up as two
  // entries.
  std::vector<std::string> LoggedArgs() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // ShellExecute returns a number dressed as a handle, and values above 32 mean success.
  static bool Succeeded(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

  veltest::ScratchDir scratch_;
  fs::path log_;
};

// Blanks and a semicolon occur in both folder and file name, so passing the path unquoted through
// a shell would split it.
TEST_F(ShellExecuteTest, PathWithBlanksAndSemicolonIsOneArgument) {
  fs::create_directories(scratch_ / "help dir; v1");
  fs::path file = scratch_ / "help dir; v1" / "Mesh Gate; help.chm";
  veltest::WriteFileBytes(file, "chm");
  EnvVar opener("VEL_OPENER", (scratch_ / "opener").string());

  HINSTANCE result = ShellExecuteA(nullptr, "open", file.c_str(), "", nullptr, SW_SHOW);
  EXPECT_TRUE(Succeeded(result)) << reinterpret_cast<INT_PTR>(result);
  // The log is read straight after the call, so ShellExecuteA must not return before the opener
  // has finished. The empty parameter string adds no argument.
  EXPECT_EQ(LoggedArgs(), std::vector<std::string>{file.string()});

  // Parameters follow the file; double quotes group.
  result = ShellExecuteA(nullptr, nullptr, file.c_str(), "-a \"b c\"", nullptr, SW_SHOWNORMAL);
  EXPECT_TRUE(Succeeded(result));
  EXPECT_EQ(LoggedArgs(), (std::vector<std::string>{file.string(), "-a", "b c"}));

  // A relative file is taken in the given folder.
  fs::remove(log_);
  result = ShellExecuteA(nullptr, "open", "Mesh Gate; help.chm", nullptr, (scratch_ / "help dir; v1").c_str(), SW_SHOW);
  EXPECT_TRUE(Succeeded(result));
  // The opener receives the name as written, not joined to the folder.
  EXPECT_EQ(LoggedArgs(), std::vector<std::string>{"Mesh Gate; help.chm"});
}

TEST_F(ShellExecuteTest, FailuresReturn32OrLess) {
  fs::path file = scratch_ / "Meshgate.chm";
  veltest::WriteFileBytes(file, "chm");
  {
    EnvVar opener("VEL_OPENER", (scratch_ / "opener").string());
    // The one failure here with an exact code; the others only have to stay at 32 or below.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", (scratch_ / "missing.chm").c_str(), "", nullptr, SW_SHOW)),
              SE_ERR_FNF);
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", nullptr, "", nullptr, SW_SHOW)), 32);
    // The file exists, so it is the verb that makes this call fail.
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", file.c_str(), "", nullptr, SW_SHOW)), 32);
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "Meshgate.chm", "", "/no/such/dir", SW_SHOW)),
              32);
    EXPECT_FALSE(fs::exists(log_)) << "the opener ran for a failed call";
  }
  {
    EnvVar opener("VEL_OPENER", (scratch_ / "no-such-opener").string());
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), "", nullptr, SW_SHOW)), 32);
  }
  {
    // A bare name, unlike the full path above, has to be looked up on PATH.
    EnvVar opener("VEL_OPENER", "vel-opener-that-is-not-on-path");
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), "", nullptr, SW_SHOW)), 32);
  }
  {
    // This opener does start but exits with 4, so its exit status must be collected and count as a
    // failure.
    EnvVar opener("VEL_OPENER", (scratch_ / "failing-opener").string());
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), "", nullptr, SW_SHOW)), 32);
  }
}

TEST(Windows, InvalidateRectReachesTheWindowObject) {
  CWnd wnd;
  EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
  HWND h = wnd.CreateHandle();
  EXPECT_TRUE(InvalidateRect(h, nullptr, TRUE));
  EXPECT_EQ(wnd.GetInvalidateCount(), 1);
  wnd.DestroyHandle();
  // The CWnd is still alive, yet its old handle must no longer be accepted.
  EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
}

}  // namespace

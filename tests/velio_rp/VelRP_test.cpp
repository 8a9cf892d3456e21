// VelRP: meshes to RP files and back through the toolkit, passwords, damaged
// files, missing toolkits, and the private temporary folder.
#include <gtest/gtest.h>

#include "ScopedEnv.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ClassLib.h"
#include "TestFiles.h"
#include "ToolkitSwap.h"
#include "UIDriver.h"
#include "VelRP.h"

namespace fs = std::filesystem;

namespace {

using Triangle = std::array<float, 9>;

// The triangles of a mesh as single-precision corners (quads split as the STL
// writer splits them), sorted so that meshes can be compared as sets.
std::vector<Triangle> Triangles(const ON_Mesh& source) {
  // Splitting quads changes the mesh, so it is done on a copy and the caller's mesh keeps its
  // quads.
  ON_Mesh mesh(source);
  if (mesh.QuadCount() > 0) mesh.ConvertQuadsToTriangles();
  std::vector<Triangle> out;
  for (int i = 0; i < mesh.FaceCount(); ++i) {
    Triangle t{};
    for (int k = 0; k < 3; ++k) {
      const ON_3fPoint& p = mesh.m_V[mesh.m_F[i].vi[k]];
      t[3 * k] = p.x;
      t[3 * k + 1] = p.y;
      t[3 * k + 2] = p.z;
    }
    out.push_back(t);
  }
  // Sorting drops the order of the faces, but the order of the corners within a face still counts:
  // the same triangle starting at another corner compares as different.
  std::sort(out.begin(), out.end());
  return out;
}

// A tetrahedron at `offset`, with coordinates that single precision rounds.
ON_Mesh Tetra(double offset) {
  ON_Mesh m;
  const double c[4][3] = {{0.1, 0.2, 0.3}, {1.3, 0.2, 0.3}, {0.1, 1.7, 0.3}, {0.1, 0.2, 2.9}};
  // The index passed is the current vertex count, so each call adds one vertex. The offset moves x
  // in full and z by a third: for offset 10 the first corner is at (10.1, 0.2, 3.63...).
  for (const auto& p : c) m.SetVertex(m.VertexCount(), ON_3dPoint(p[0] + offset, p[1], p[2] + offset / 3));
  m.SetTriangle(0, 0, 2, 1);
  m.SetTriangle(1, 0, 1, 3);
  m.SetTriangle(2, 1, 2, 3);
  m.SetTriangle(3, 0, 3, 2);
  return m;
}

// Two quads and a triangle: the quads are written as two triangles each.
ON_Mesh WithQuads() {
  ON_Mesh m;
  // Lays out a grid of 3 by 2 vertices. i / 3 is an integer division made before the product, so i
  // = 4 gives x = 1 * 0.7, y = 1 * 1.1 and z = 0.04.
  for (int i = 0; i < 6; ++i) m.SetVertex(i, ON_3dPoint(i % 3 * 0.7, i / 3 * 1.1, 0.01 * i));
  m.SetQuad(0, 0, 1, 4, 3);
  m.SetQuad(1, 1, 2, 5, 4);
  m.SetTriangle(2, 0, 4, 5);
  return m;
}

std::vector<Triangle> Joined(const std::vector<ON_Mesh>& meshes) {
  std::vector<Triangle> all;
  for (const ON_Mesh& m : meshes) {
    std::vector<Triangle> t = Triangles(m);
    all.insert(all.end(), t.begin(), t.end());
  }
  // Each part is sorted by itself, but the parts may overlap, so the whole needs sorting again to
  // compare equal to Triangles() of one merged mesh.
  std::sort(all.begin(), all.end());
  return all;
}

using veltest::ScopedEnv;

// Gives each test its own scratch folder, points the "temp" variable at a subfolder of it, and
// installs a scripted driver in place of a real user interface. Tests queue the answers they need,
// call VelRP, and then check what was shown. The check in TearDown runs after each test, so a
// temporary file left behind fails the test even if its own expectations hold.
class VelRPTest : public ::testing::Test {
 protected:
  // The variable already names this folder, since members are constructed before SetUp runs, but
  // the folder itself exists only from here on.
  void SetUp() override { fs::create_directory(temp_); }
  // Whatever happened, the temporary folder is left as it was found.
  void TearDown() override {
    std::string left;
    // The walk is recursive, so the message names the files inside a leftover folder as well as
    // the folder.
    for (const auto& e : fs::recursive_directory_iterator(temp_)) left += e.path().string() + "\n";
    EXPECT_TRUE(left.empty()) << "left in the temporary folder:\n" << left;
  }

  CString RP(const std::string& name) const { return CString((scratch_ / name).string().c_str()); }
  std::vector<ShownUI> Prompts() const { return ui_.ShownOf(ShownUI::Kind::Password); }

  // Writes `mesh` protected with `password` and checks that it worked.
  CString Written(const ON_Mesh& mesh, const std::string& name, const char* password) {
    // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
    // function that returns one.
    const CString file = RP(name);
    EXPECT_EQ(VelRP::MeshToRP(mesh, file, password), 1) << VelRP::GetError().GetString();
    return file;
  }

  // The order of these members matters, as they are initialized from top to bottom: temp_ is built
  // from scratch_, tempText_ from temp_, tempVar_ from tempText_, and install_ refers to ui_.
  // Destruction runs the other way, so install_ goes before the driver it refers to.
  veltest::ScratchDir scratch_;
  const fs::path temp_ = scratch_ / "temp";
  const std::string tempText_ = temp_.string();
  ScopedEnv tempVar_{"temp", tempText_};
  ScriptedUIDriver ui_;
  ScopedUIDriver install_{ui_};
};

}  // namespace

TEST_F(VelRPTest, RoundTripKeepsTheTrianglesWithAndWithoutPassword) {
  // An empty password means an unprotected file.
  for (const char* password : {"", "open sesame"}) {
    SCOPED_TRACE(*password ? "protected" : "plain");
    for (const ON_Mesh& mesh : {Tetra(0), WithQuads()}) {
      const CString file = Written(mesh, "single.rp", password);
      ON_Mesh back = Tetra(50);  // replaced, not added to
      ASSERT_EQ(VelRP::RPToMesh(file, back, password, 0, nullptr), 1) << VelRP::GetError().GetString();
      EXPECT_EQ(Triangles(back), Triangles(mesh));
    }

    // Lists: one mesh per shell on the way back, in file order.
    ON_ClassArray<ON_Mesh> two;
    // The two solids are 10 apart in x and about 1.2 wide, so they share no vertex and come back
    // as two shells.
    two.Append(Tetra(0));
    two.Append(Tetra(10));
    const CString file = RP("list.rp");
    ASSERT_EQ(VelRP::MeshToRP(two, file, password), 1) << VelRP::GetError().GetString();
    ON_ClassArray<ON_Mesh> shells;
    ASSERT_EQ(VelRP::RPToMesh(file, shells, password, 0, nullptr), 1);
    ASSERT_EQ(shells.Count(), 2);
    EXPECT_EQ(Triangles(shells[0]), Triangles(two[0]));
    EXPECT_EQ(Triangles(shells[1]), Triangles(two[1]));
    ON_Mesh merged;
    ASSERT_EQ(VelRP::RPToMesh(file, merged, password, 0, nullptr), 1);
    // Reading the same file into a single mesh puts both shells into it, 8 triangles in all.
    EXPECT_EQ(Triangles(merged), Joined({two[0], two[1]}));

    ON_ClassArray<ON_Mesh> one;
    one.Append(WithQuads());
    ASSERT_EQ(VelRP::MeshToRP(one, file, password), 1);
    // The file still held two tetrahedra and merged still held their 8 triangles. Both must be
    // replaced, so that just the 5 triangles of WithQuads (2 * 2 + 1) remain.
    ASSERT_EQ(VelRP::RPToMesh(file, merged, password, 0, nullptr), 1);
    EXPECT_EQ(Triangles(merged), Triangles(one[0]));
  }
  EXPECT_TRUE(ui_.Shown().empty());
}

TEST_F(VelRPTest, EmptyMeshesMakeAnEmptyFile) {
  const CString file = Written(ON_Mesh(), "empty.rp", "");
  // Starts with four faces, so a count of 0 afterwards shows that reading an empty file clears the
  // mesh and does not just leave it alone.
  ON_Mesh back = Tetra(0);
  ASSERT_EQ(VelRP::RPToMesh(file, back, "", 0, nullptr), 1);
  EXPECT_EQ(back.FaceCount(), 0);
  ON_ClassArray<ON_Mesh> none;
  ASSERT_EQ(VelRP::MeshToRP(none, file, ""), 1);
  ON_ClassArray<ON_Mesh> shells;
  ASSERT_EQ(VelRP::RPToMesh(file, shells, "", 0, nullptr), 1);
  EXPECT_EQ(shells.Count(), 0);
}

TEST_F(VelRPTest, PasswordRules) {
  const ON_Mesh mesh = Tetra(0);
  const CString locked = Written(mesh, "locked.rp", "right");
  const CString plain = Written(mesh, "plain.rp", "");
  // The prompt carries the file's path exactly as the caller passed it.
  const CString prompt = "Password for " + locked;
  enum Answer { None, Type, Cancel };
  struct Case {
    const char* what;
    CString file;
    const char* password;
    int ask;
    Answer answer;
    const char* typed;
    int result;
    std::string error;
    bool prompted;
  };
  // The columns that decide the outcome are password and ask. A fitting password never leads to a
  // prompt, whatever ask is. An unfitting one fails at once with ask 0, and with ask 1 the user
  // gets one prompt, whose answer is then final.
  const Case cases[] = {
      {"fitting, ask 0", locked, "right", 0, None, "", 1, "", false},
      {"fitting, ask 1: not asked", locked, "right", 1, None, "", 1, "", false},
      {"unprotected takes any password", plain, "whatever", 1, None, "", 1, "", false},
      {"wrong, ask 0", locked, "wrong", 0, None, "", 0, "Invalid password", false},
      {"empty, ask 0", locked, "", 0, None, "", 0, "Invalid password", false},
      {"wrong, ask 1, right answer", locked, "wrong", 1, Type, "right", 1, "", true},
      {"wrong, ask 1, cancelled", locked, "", 1, Cancel, "", 0, "Operation cancelled", true},
      // The answer is used as typed; the toolkit then refuses it.
      {"wrong, ask 1, wrong answer", locked, "wrong", 1, Type, "still wrong", 0,
       std::string(locked.GetString()) + ": wrong password", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool list : {false, true}) {
      SCOPED_TRACE(list ? "list" : "single");
      // Drops what the previous run showed, so that the counts below belong to this run alone.
      ui_.Clear();
      if (c.answer == Type) ui_.PushPasswordAnswer(c.typed);
      if (c.answer == Cancel) ui_.PushPasswordCancel();
      // Clears the message of the previous run. The cases that succeed expect an empty error, so
      // success must not set one either.
      VelRP::SetError("");
      CString password = c.password;
      int result = 0;
      size_t count = 0;
      if (list) {
        ON_ClassArray<ON_Mesh> meshes;
        meshes.Append(Tetra(7));
        result = VelRP::RPToMesh(c.file, meshes, password, c.ask, nullptr);
        count = size_t(meshes.Count());
        // The list form adds to the list: the mesh already there plus the one shell read makes 2.
        // The single form below replaces its mesh instead.
        EXPECT_EQ(count, c.result ? 2u : 1u);  // untouched on failure
      } else {
        ON_Mesh out = WithQuads();
        result = VelRP::RPToMesh(c.file, out, password, c.ask, nullptr);
        EXPECT_EQ(Triangles(out), c.result ? Triangles(mesh) : Triangles(WithQuads()));
      }
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(std::string(VelRP::GetError().GetString()), c.error);
      EXPECT_EQ(password, c.password);  // what the user typed is not handed back
      const std::vector<ShownUI> prompts = Prompts();
      EXPECT_EQ(ui_.Shown().size(), prompts.size());  // nothing else is ever shown
      // Must be an ASSERT, since prompts[0] is read next. It also shows that a wrong answer is not
      // followed by a second prompt.
      ASSERT_EQ(prompts.size(), c.prompted ? 1u : 0u);
      if (c.prompted) {
        EXPECT_EQ(prompts[0].caption, "RP Password");
        EXPECT_EQ(prompts[0].text, prompt);
      }
    }
  }
}

// A flipped byte anywhere in the encrypted part, or a cut, is caught by the
// toolkit: its message stands and the caller's mesh is left alone.
TEST_F(VelRPTest, TamperedAndTruncatedFilesYieldNoMesh) {
  const CString locked = Written(Tetra(0), "locked.rp", "pw");
  const CString plain = Written(Tetra(0), "plain.rp", "");
  const std::string lockedBytes = veltest::ReadFileBytes(locked.GetString());
  const std::string plainBytes = veltest::ReadFileBytes(plain.GetString());
  const std::string altered = ": damaged or altered RP file (integrity check failed)";
  const std::string truncated = ": damaged or truncated RP file";
  struct Case {
    const char* what;
    std::string bytes;
    size_t flip;  // npos: none
    size_t keep;  // bytes kept
    const char* password;
    std::string error;
  };
  // One value serves both columns: as flip it means that no byte is changed, and as keep it makes
  // substr return the whole text.
  const size_t n = std::string::npos;
  // Each case either flips a byte or cuts the file, not both, and passes the password the file was
  // written with. The error can therefore come only from the damage. The middle position is
  // halfway between offset 88 and the end of the file.
  const Case cases[] = {
      {"first encrypted byte", lockedBytes, 88, n, "pw", altered},
      {"middle encrypted byte", lockedBytes, (88 + lockedBytes.size()) / 2, n, "pw", altered},
      {"tag's last byte", lockedBytes, lockedBytes.size() - 1, n, "pw", altered},
      {"facet count in the header", lockedBytes, 12, n, "pw", altered},
      {"nonce", lockedBytes, 60, n, "pw", altered},
      {"plain payload", plainBytes, 30, n, "", altered},
      {"protected, truncated", lockedBytes, n, lockedBytes.size() - 10, "pw", truncated},
      {"plain, truncated", plainBytes, n, 30, "", truncated},
  };
  const CString file = RP("bad.rp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes.substr(0, c.keep);
    // An exclusive or with a nonzero mask always changes the byte, whatever its value was;
    // assigning a fixed value might not.
    if (c.flip != n) bytes[c.flip] ^= 0x04;
    veltest::WriteFileBytes(file.GetString(), bytes);
    ON_Mesh out = WithQuads();
    // Asking is allowed here, so the check after the loop that nothing was shown proves that
    // damage is not taken for a wrong password.
    EXPECT_EQ(VelRP::RPToMesh(file, out, c.password, 1, nullptr), 0);
    EXPECT_EQ(std::string(VelRP::GetError().GetString()), file.GetString() + c.error);
    EXPECT_EQ(Triangles(out), Triangles(WithQuads()));
  }
  EXPECT_TRUE(ui_.Shown().empty());
}

TEST_F(VelRPTest, MissingToolkitOrEntryPoint) {
  // Written before any swap, because it needs the real toolkit.
  const CString existing = Written(Tetra(0), "existing.rp", "pw");
  struct Case {
    const char* what;
    const char* substitute;  // null: no toolkit at all
    std::string readError;
    std::string writeError;  // empty: the spy's report, checked below
  };
  const std::string loading = "Error loading RPToolkit.dll";
  // The last case fails in two different ways. Reading needs IsPasswordValid and stops at the
  // lookup. Writing does not, so it reaches the substitute's ConvertFile, which returns 0 and puts
  // its own report in the message.
  const Case cases[] = {
      {"no toolkit", nullptr, loading, loading},
      {"no ConvertFile", "libRPToolkitNoConvert.so", "Error locating function ConvertFile() in RPToolkit.dll",
       "Error locating function ConvertFile() in RPToolkit.dll"},
      {"no IsPasswordValid", "libRPToolkitNoCheck.so", "Error locating function IsPasswordValid() in RPToolkit.dll",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so the real toolkit is back before the next case makes its
    // own swap.
    ScopedToolkit toolkit = c.substitute ? ScopedToolkit::Substitute(c.substitute) : ScopedToolkit::Missing();
    ON_Mesh mesh;
    EXPECT_EQ(VelRP::RPToMesh(existing, mesh, "pw", 1, nullptr), 0);
    EXPECT_EQ(std::string(VelRP::GetError().GetString()), c.readError);
    ON_ClassArray<ON_Mesh> meshes;
    EXPECT_EQ(VelRP::RPToMesh(existing, meshes, "pw", 1, nullptr), 0);
    EXPECT_EQ(std::string(VelRP::GetError().GetString()), c.readError);
    EXPECT_EQ(meshes.Count(), 0);

    const CString out = RP("new.rp");
    EXPECT_EQ(VelRP::MeshToRP(Tetra(0), out, "pw"), 0);
    if (!c.writeError.empty()) {
      EXPECT_EQ(std::string(VelRP::GetError().GetString()), c.writeError);
    }
    // The failed reads left the list empty, so it now holds exactly these two meshes for the list
    // form of writing.
    meshes.Append(Tetra(1));
    meshes.Append(Tetra(5));
    EXPECT_EQ(VelRP::MeshToRP(meshes, out, "pw"), 0);
    // Neither of the two failed writes may leave a file at the destination.
    EXPECT_FALSE(fs::exists(out.GetString()));
    if (!c.writeError.empty()) {
      EXPECT_EQ(std::string(VelRP::GetError().GetString()), c.writeError);
    }
  }
  EXPECT_TRUE(ui_.Shown().empty());
}

// The stand-in without IsPasswordValid reports the folder of the STL it is
// handed: a new folder of the temporary folder that only this user may enter,
// gone again when the call returns.
TEST_F(VelRPTest, TemporarySTLLivesInAPrivateFolder) {
  // The substitute's ConvertFile always returns 0 and hands back its findings as the error
  // message, which makes the short-lived folder visible to the test.
  ScopedToolkit spy = ScopedToolkit::Substitute("libRPToolkitNoCheck.so");
  const std::string tmpdir = (scratch_ / "tmpdir").string();
  fs::create_directory(tmpdir);
  struct Case {
    const char* what;
    const std::string* temp;
    const std::string* tmpdirValue;
    std::string parent;
  };
  const Case cases[] = {
      {"temp", &tempText_, &tmpdir, tempText_},
      {"TMPDIR when temp is not set", nullptr, &tmpdir, tmpdir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overrides the fixture's own setting of the same variable for this pass.
    ScopedEnv temp("temp", c.temp ? c.temp->c_str() : nullptr);
    ScopedEnv tmp("TMPDIR", c.tmpdirValue ? c.tmpdirValue->c_str() : nullptr);
    // 0 is the wanted result here, as the substitute reports and does not convert.
    ASSERT_EQ(VelRP::MeshToRP(Tetra(0), RP("x.rp"), ""), 0);
    const std::string report = VelRP::GetError().GetString();
    // 700 is the octal mode: the owner may read, write and enter, and nobody else may do anything.
    // What follows "velrp-" differs from run to run, so only the start of the report is compared.
    const std::string head = "folder 700 " + c.parent + "/velrp-";
    ASSERT_EQ(report.substr(0, head.size()), head) << report;
    // Cutting the 11 characters of "folder 700 " leaves the path of the folder.
    EXPECT_FALSE(fs::exists(report.substr(std::string("folder 700 ").size())));
    // TearDown looks only into temp_, so leftovers in the TMPDIR folder have to be caught here.
    EXPECT_TRUE(fs::is_empty(c.parent));
  }
}

TEST_F(VelRPTest, PlantedFileAtTheOldFixedPathIsNeitherFollowedNorRemoved) {
  const std::string victim = (scratch_ / "victim.txt").string();
  veltest::WriteFileBytes(victim, "keep me");
  const fs::path planted = temp_ / "VelTemp.stl";
  // If the writer used this fixed name, it would go through the link and overwrite the victim, or
  // remove the link when tidying up. The checks below cover both.
  fs::create_symlink(victim, planted);
  const CString file = Written(Tetra(0), "a.rp", "pw");
  ON_Mesh mesh;
  EXPECT_EQ(VelRP::RPToMesh(file, mesh, "pw", 0, nullptr), 1);
  EXPECT_EQ(veltest::ReadFileBytes(victim), "keep me");
  // is_symlink looks at the link itself and not at its target, so it shows that the planted entry
  // was not replaced by a plain file.
  EXPECT_TRUE(fs::is_symlink(planted));
  // Removes the link and not the victim. Without this, TearDown would report it as left over.
  fs::remove(planted);
}

TEST_F(VelRPTest, OtherFailuresSayWhy) {
  // No private folder can be made: the temporary folder is missing.
  {
    const std::string missing = (scratch_ / "no-such-folder").string();
    // Confined to this block, so that the later cases have a usable temporary folder again.
    ScopedEnv temp("temp", missing);
    EXPECT_EQ(VelRP::MeshToRP(Tetra(0), RP("x.rp"), ""), 0);
    EXPECT_EQ(std::string(VelRP::GetError().GetString()),
              "Unable to create a temporary folder in " + missing + " (No such file or directory)");
  }
  // A missing file is reported as missing, not as a wrong password.
  ON_Mesh mesh;
  EXPECT_EQ(VelRP::RPToMesh(RP("missing.rp"), mesh, "", 0, nullptr), 0);
  EXPECT_EQ(std::string(VelRP::GetError().GetString()), "Cannot open " + std::string(RP("missing.rp").GetString()));
  // The destination cannot be created: the toolkit says so.
  const CString nowhere = RP("no/such/folder/x.rp");
  // The temporary folder is fine this time, so the failure comes at the conversion. TearDown then
  // checks that the temporary STL is gone after a failed conversion too.
  EXPECT_EQ(VelRP::MeshToRP(Tetra(0), nowhere, "pw"), 0);
  EXPECT_EQ(std::string(VelRP::GetError().GetString()), "Cannot create " + std::string(nowhere.GetString()));
  EXPECT_TRUE(ui_.Shown().empty());
}

// The password shows up nowhere: not in a file, a message, a prompt or the
// program's output, on the paths that succeed and on those that fail.
TEST_F(VelRPTest, PasswordAppearsNowhere) {
  // Both passwords contain "Secret", so the last check also finds a piece of one that was cut
  // short at either end.
  const std::string secret = "Xyzzy-Secret-77";
  const std::string typed = "Typed-Secret-88";
  std::string seen;
  // Only EXPECT checks are used until the captures are collected, so a failure in between cannot
  // leave the test early with the output still captured.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    const CString file = Written(Tetra(0), "secret.rp", secret.c_str());
    ON_ClassArray<ON_Mesh> two;
    two.Append(Tetra(0));
    two.Append(Tetra(9));
    EXPECT_EQ(VelRP::MeshToRP(two, RP("two.rp"), secret.c_str()), 1);
    ON_Mesh mesh;
    EXPECT_EQ(VelRP::RPToMesh(file, mesh, secret.c_str(), 0, nullptr), 1);
    EXPECT_EQ(VelRP::RPToMesh(file, mesh, (secret + "x").c_str(), 0, nullptr), 0);
    seen += VelRP::GetError().GetString();
    ui_.PushPasswordAnswer(typed.c_str());
    // The empty password does not fit, so the user is asked. The wrong answer yields the "wrong
    // password" message that is searched for at the end.
    EXPECT_EQ(VelRP::RPToMesh(file, mesh, "", 1, nullptr), 0);  // a wrong answer, refused by the toolkit
    seen += VelRP::GetError().GetString();
    ui_.PushPasswordAnswer(secret.c_str());
    // Here the two strings change roles: the wrong one is the argument and the right one is typed.
    // Each has then been both passed in and typed at a prompt.
    EXPECT_EQ(VelRP::RPToMesh(file, mesh, typed.c_str(), 1, nullptr), 1);
    std::string bytes = veltest::ReadFileBytes(file.GetString());
    bytes[bytes.size() - 3] ^= 1;
    veltest::WriteFileBytes(RP("bad.rp").GetString(), bytes);
    EXPECT_EQ(VelRP::RPToMesh(RP("bad.rp"), mesh, secret.c_str(), 0, nullptr), 0);
    seen += VelRP::GetError().GetString();
    EXPECT_EQ(VelRP::MeshToRP(Tetra(0), RP("no/folder/x.rp"), secret.c_str()), 0);
    seen += VelRP::GetError().GetString();
    {
      ScopedToolkit none = ScopedToolkit::Missing();
      EXPECT_EQ(VelRP::MeshToRP(Tetra(0), RP("y.rp"), secret.c_str()), 0);
      seen += VelRP::GetError().GetString();
    }
    // The console prompt, without a terminal to answer on.
    const fs::path consoleLog = scratch_ / "console.txt";
    std::FILE* out = std::fopen(consoleLog.c_str(), "w");
    // Reading from /dev/null gives end of input at once, which the console driver treats as a
    // cancelled prompt.
    const int in = open("/dev/null", O_RDONLY);
    {
      // The inner block ends the driver's life before the stream and the descriptor it uses are
      // closed.
      ConsoleUIDriver console(in, out);
      ScopedUIDriver install(console);
      EXPECT_EQ(VelRP::RPToMesh(file, mesh, typed.c_str(), 1, nullptr), 0);
      EXPECT_EQ(std::string(VelRP::GetError().GetString()), "Operation cancelled");
    }
    // Closing flushes the stream, so the whole console text is in the file when the folder is
    // searched below.
    std::fclose(out);
    close(in);
  }
  seen += testing::internal::GetCapturedStdout();
  seen += testing::internal::GetCapturedStderr();
  for (const ShownUI& s : ui_.Shown()) seen += std::string(s.caption.GetString()) + s.text.GetString();
  // temp_ lies inside this folder, so the search covers the RP files, the console log and anything
  // left in the temporary folder.
  for (const auto& e : fs::recursive_directory_iterator(scratch_.path())) {
    if (e.is_regular_file()) seen += veltest::ReadFileBytes(e.path());
  }
  EXPECT_NE(seen.find("wrong password"), std::string::npos);             // the search did see the messages
  EXPECT_NE(seen.find("RP Password: Password for"), std::string::npos);  // and the console
  EXPECT_EQ(seen.find(secret), std::string::npos);
  EXPECT_EQ(seen.find(typed), std::string::npos);
  EXPECT_EQ(seen.find("Secret"), std::string::npos);
}

// At a terminal (a pseudo-terminal here) the prompt is shown and what the user
// types is not echoed; the answer opens the file.
TEST_F(VelRPTest, ConsolePromptDoesNotEchoThePassword) {
  const std::string secret = "Pty-Secret-55";
  const CString file = Written(Tetra(0), "tty.rp", secret.c_str());
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test program.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // The stream gets its own duplicate of the descriptor, because fclose closes it. The original
  // stays open for the driver's input and is closed separately.
  std::FILE* out = fdopen(dup(slave), "w");
  std::string screen;
  // The user waits for the prompt (echo is off by then), types, and keeps reading.
  std::thread user([&] {
    bool typed = false;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // Waits up to 30 seconds for output before the password is typed. After that, 200 ms of
      // silence means that the program has finished writing, and the thread ends.
      if (poll(&p, 1, typed ? 200 : 30000) <= 0) return;
      char buf[256];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return;
      screen.append(buf, size_t(n));
      // Searches all the text so far and not just the last read, as the prompt may arrive in
      // pieces.
      if (!typed && screen.find("password: ") != std::string::npos) {
        const std::string line = secret + "\n";
        typed = write(master, line.data(), line.size()) == ssize_t(line.size());
      }
    }
  });
  int result = 0;
  {
    ConsoleUIDriver console(slave, out);
    ScopedUIDriver install(console);
    ON_Mesh mesh;
    result = VelRP::RPToMesh(file, mesh, "", 1, nullptr);
    EXPECT_EQ(Triangles(mesh), Triangles(Tetra(0)));
  }
  // Pushes out buffered text while the thread may still be reading.
  std::fflush(out);
  // Must come before screen is read and before master is closed, since the thread uses both.
  user.join();
  std::fclose(out);
  close(slave);
  close(master);
  EXPECT_EQ(result, 1) << VelRP::GetError().GetString();
  EXPECT_NE(screen.find("RP Password: Password for " + std::string(file.GetString())), std::string::npos) << screen;
  EXPECT_EQ(screen.find(secret), std::string::npos) << "the password was echoed:\n" << screen;
}

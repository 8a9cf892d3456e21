// Import from the user's point of view: what is shown, what the host opens,
// what the 3D library loader sees, and what is left in the temporary folder.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "A3DLoads.h"
#include "Document3D.h"
#include "ImportFixture.h"
#include "PRCFileReader.h"

namespace importtest {
namespace {

const char* const kRead3dm = "Unable to read 3DM file";
const char* const kLoadLibrary = "Unable to load Acrobat 3D Library (A3DLIB.DLL)";

enum class Input { Cancel, NotA3dm, Missing, NoMeshes, QuadAndTriangle };

// One row of the table: the input and the state of the library, then what the user and the loader
// must see.
struct Case {
  const char* name;
  Input input;
  bool hideLibrary = false;
  const char* a3dVersion = nullptr;  // VEL_A3D_VERSION
  bool initFails = false;            // VEL_A3D_INIT_FAIL
  std::vector<std::string> messages;
  size_t triangles = 0;  // of the one document, when no message is expected
  // Whether at least one attempt to load is expected. A hidden library still counts, since the
  // attempt is made and refused.
  bool loadsLibrary = false;
};

// Googletest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The rows also pin the order of the steps: a missing or foreign file ends the command before the
// library is asked for, while a model that can be read but has no meshes still needs the library.
const Case kCases[] = {
    {"Cancelled", Input::Cancel, false, nullptr, false, {}, 0, false},
    {"NotA3dmFile", Input::NotA3dm, false, nullptr, false, {kRead3dm}, 0, false},
    {"MissingFile", Input::Missing, false, nullptr, false, {kRead3dm}, 0, false},
    {"ModelWithoutMeshes", Input::NoMeshes, false, nullptr, false, {}, 0, true},
    {"QuadAndTriangle", Input::QuadAndTriangle, false, nullptr, false, {}, 3, true},
    // Without the library the 3DM file is read first: a bad file says so and
    // the library is never asked for.
    {"NoLibraryGoodModel", Input::QuadAndTriangle, true, nullptr, false, {kLoadLibrary}, 0, true},
    {"NoLibraryModelWithoutMeshes", Input::NoMeshes, true, nullptr, false, {kLoadLibrary}, 0, true},
    {"NoLibraryMissingFile", Input::Missing, true, nullptr, false, {kRead3dm}, 0, false},
    {"NoLibraryNotA3dmFile", Input::NotA3dm, true, nullptr, false, {kRead3dm}, 0, false},
    {"LibraryMajorVersion3",
     Input::QuadAndTriangle,
     false,
     "3.0",
     false,
     {"Incompatible Acrobat 3D Library [Invalid major version]"},
     0,
     true},
    {"LibraryNegativeMinorVersion",
     Input::QuadAndTriangle,
     false,
     "2.-1",
     false,
     {"Incompatible Acrobat 3D Library [Invalid minor version]"},
     0,
     true},
    {"LibraryInitialisationFails",
     Input::QuadAndTriangle,
     false,
     nullptr,
     true,
     {"Unable to initialize the Acrobat 3D Library"},
     0,
     true},
};

class ImportCases : public ImportTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Makes the input file where one is needed and returns the path to answer the dialog with; no
  // value means the user cancels. The missing file is named but not made.
  std::optional<fs::path> Prepare(Input input) {
    switch (input) {
      case Input::Cancel: return std::nullopt;
      case Input::NotA3dm:
        veltest::WriteFileBytes(files_ / "text.3dm", "solid cube\nendsolid cube\n");
        return files_ / "text.3dm";
      case Input::Missing: return files_ / "missing.3dm";
      case Input::NoMeshes: WriteModel(files_ / "point.3dm", {}); return files_ / "point.3dm";
      case Input::QuadAndTriangle: WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)}); return files_ / "two.3dm";
    }
    // No listed input gets here; the return covers a value outside the enumeration.
    return std::nullopt;
  }
};

TEST_P(ImportCases, ShowsItsMessageOpensItsDocumentAndLeavesNothingBehind) {
  const Case& c = GetParam();
  const std::optional<fs::path> file = Prepare(c.input);
  // Both variables are set before the command runs and put back when the test ends, so one row
  // does not affect the next.
  ScopedEnv version("VEL_A3D_VERSION", c.a3dVersion);
  ScopedEnv initFail("VEL_A3D_INIT_FAIL", c.initFails ? "1" : nullptr);
  const HostResources before = ResourcesOf(*host_);
  {
    // The library is shown again when this block ends, even if an exception leaves it, so later
    // tests in the same process can load it. The class in A3DLoads.h hides unconditionally,
    // whereas here the row decides.
    struct Unhide {
      ~Unhide() { HideA3DLibrary(false); }
    } unhide;
    HideA3DLibrary(c.hideLibrary);
    Import(file);
  }

  // Fatal, because the lines below use the first entry. The dialog must come first in every row,
  // also when it is cancelled.
  ASSERT_FALSE(ui_.Shown().empty());
  const ShownUI& dialog = ui_.Shown().front();
  EXPECT_EQ(dialog.kind, ShownUI::Kind::FileDialog);
  EXPECT_TRUE(dialog.openDialog);
  EXPECT_EQ(dialog.defaultExt, CString("3dm"));
  EXPECT_EQ(dialog.filter, CString("Rhinoceros 3DM Files (*.3dm)|*.3dm||"));
  EXPECT_EQ(dialog.flags, 6u);

  EXPECT_EQ(Messages(), c.messages);
  // One for the file dialog plus one for each message: a cancelled import shows 1 thing, a failed
  // one 2.
  EXPECT_EQ(ui_.Shown().size(), 1 + c.messages.size()) << "something else was shown";
  // Only whether the library was asked for is compared; the number of attempts may vary.
  EXPECT_EQ(A3DLoadAttempts() > 0, c.loadsLibrary) << A3DLoadAttempts() << " attempts";

  // A cancelled import shows no message either, so the empty list alone does not mean success. A
  // model without meshes does give a document.
  const size_t documents = (c.input != Input::Cancel && c.messages.empty()) ? 1 : 0;
  ASSERT_EQ(host_->OpenedDocuments().size(), documents);
  ASSERT_EQ(host_->Documents().size(), documents);
  if (documents) {
    const acrohost::OpenDocumentCall& call = host_->OpenedDocuments().front();
    EXPECT_EQ(call.tempTitle, "Model");
    EXPECT_TRUE(call.read);
    EXPECT_EQ(fs::path(call.path).filename(), "VelTemp.prc");
    // The file lies two levels down, in a folder made inside the temporary one, hence
    // parent_path() twice.
    EXPECT_EQ(fs::path(call.path).parent_path().parent_path(), temp_.path());
    const acrohost::HostDocument& doc = host_->Documents().front();
    EXPECT_EQ(doc.title, "Model");
    EXPECT_EQ(doc.triangles, c.triangles);
    // The document must hold exactly the bytes the host read when it was asked to open the file,
    // which is gone by now.
    EXPECT_EQ(doc.prc, call.bytes);
    EXPECT_FALSE(doc.parts.pdf.empty());
    // One tessellation, empty for a model without meshes.
    prc::PrcFile prcFile;
    std::string error;
    ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(doc.prc.data()), doc.prc.size(), prcFile, error))
        << error;
    ASSERT_EQ(prcFile.fileStructures.size(), 1u);
    ASSERT_EQ(prcFile.fileStructures[0].tessellations.size(), 1u);
    const prc::Tess3D& tess = prcFile.fileStructures[0].tessellations[0];
    // A triangle has 3 corners of 3 coordinates and 4 indices, so the quad and the triangle
    // together, 3 triangles, give 27 and 12. A model without meshes gives 0 and 0.
    EXPECT_EQ(tess.coordinates.size(), 9 * c.triangles);
    EXPECT_EQ(tess.triangulatedIndices.size(), 4 * c.triangles);
  }

  EXPECT_TRUE(Entries(temp_.path()).empty()) << "left in the temporary folder: " << Entries(temp_.path()).front();
  // Holds for the failing rows too: an early end of the command must release as much as a complete
  // one.
  EXPECT_EQ(ResourcesOf(*host_), before);
}

INSTANTIATE_TEST_SUITE_P(Import, ImportCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tool button runs the same command; a second import in the same host
// gives a second document and holds no more host resources than the first.
TEST_F(ImportTest, MenuItemAndToolButtonEachOpenADocument) {
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});
  // The same starting count serves both imports, so a block leaked by either one shows.
  const HostResources before = ResourcesOf(*host_);
  Import(files_ / "two.3dm");
  EXPECT_EQ(ResourcesOf(*host_), before);
  // The button is run directly and not through Import, so the answer has to be queued here first.
  ui_.PushFileAnswer((files_ / "two.3dm").c_str());
  ASSERT_TRUE(host_->ExecuteToolButton("ADBE:Meshgate"));
  EXPECT_EQ(ResourcesOf(*host_), before);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(host_->Documents().size(), 2u);
  doc3d::TriangleSet first, second;
  std::string error;
  ASSERT_TRUE(doc3d::TrianglesFromPrc(host_->Documents()[0].prc, first, error)) << error;
  ASSERT_TRUE(doc3d::TrianglesFromPrc(host_->Documents()[1].prc, second, error)) << error;
  // The decoded points and triangles are compared, not the files, because this test does not fix
  // the identifiers the library writes.
  EXPECT_EQ(first.points, second.points);
  EXPECT_EQ(first.triangles, second.triangles);
  EXPECT_TRUE(Entries(temp_.path()).empty());
}

// While the host reads it, the PRC file is a plain file in a folder of its own
// that only this user may enter.
TEST_F(ImportTest, WritesThePrcFileInAPrivateFolderOfItsOwn) {
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});
  // The link, file and permission defaults are the opposite of what is expected, so a value that
  // was not filled in cannot pass.
  struct Seen {
    bool called = false;
    fs::path path;
    fs::perms folderPerms = fs::perms::unknown;
    bool folderIsLink = true, fileIsRegular = false;
    uid_t owner = 0;
  } seen;
  // The folder has to be looked at from inside this callback, since it is removed by the time
  // Import returns. The values are only recorded here and judged afterwards; the callback holds a
  // reference to them, so they must outlive the import.
  host_->SetDocumentMaker([&](const acrohost::OpenDocumentCall& call) {
    seen.called = true;
    seen.path = call.path;
    const fs::path folder = seen.path.parent_path();
    seen.folderIsLink = fs::is_symlink(folder);
    seen.folderPerms = fs::status(folder).permissions();
    // symlink_status does not follow links, so a link to a regular file would not count as one.
    seen.fileIsRegular = fs::is_regular_file(fs::symlink_status(seen.path));
    struct stat st {};
    // lstat gives the owner of the folder entry itself, not of something it might point to.
    if (lstat(folder.c_str(), &st) == 0) seen.owner = st.st_uid;
    return true;
  });
  Import(files_ / "two.3dm");

  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.path.filename(), "VelTemp.prc");
  EXPECT_EQ(seen.path.parent_path().parent_path(), temp_.path());
  // Searching backwards from position 0 can match only at the start, so 0 means the folder's name
  // begins with the prefix.
  EXPECT_EQ(seen.path.parent_path().filename().string().rfind("meshgate-", 0), 0u) << seen.path;
  EXPECT_FALSE(seen.folderIsLink);
  EXPECT_EQ(seen.folderPerms, fs::perms::owner_all);
  EXPECT_EQ(seen.owner, geteuid());
  EXPECT_TRUE(seen.fileIsRegular);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Entries(temp_.path()).empty());
}

// What the host makes of the file is the host's: the plug-in cleans up either way.
TEST_F(ImportTest, CleansUpWhenTheHostCannotOpenTheFile) {
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});
  // False stands for a host that read the file but made no document of it: the opening is still
  // recorded, the list of documents stays empty.
  host_->SetDocumentMaker([](const acrohost::OpenDocumentCall&) { return false; });
  const HostResources before = ResourcesOf(*host_);
  Import(files_ / "two.3dm");
  ASSERT_EQ(host_->OpenedDocuments().size(), 1u);
  EXPECT_TRUE(host_->OpenedDocuments()[0].read);
  EXPECT_TRUE(host_->Documents().empty());
  EXPECT_EQ(ResourcesOf(*host_), before);
  EXPECT_TRUE(Entries(temp_.path()).empty());
}

// A link planted where the file used to be made is neither followed, written
// nor deleted.
TEST_F(ImportTest, LeavesALinkPlantedAtTheOldFixedPathAlone) {
  veltest::ScratchDir elsewhere;
  const fs::path target = elsewhere / "precious.txt";
  const std::string content = "keep me as I am\n";
  veltest::WriteFileBytes(target, content);
  // The link has the file's name but lies directly in the temporary folder, one level above where
  // the import writes.
  const fs::path planted = temp_ / "VelTemp.prc";
  fs::create_symlink(target, planted);
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});

  Import(files_ / "two.3dm");

  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(host_->Documents().size(), 1u);
  // The quad gives two triangles and the other mesh one. The import has to succeed beside the
  // link, not merely leave it alone.
  EXPECT_EQ(host_->Documents()[0].triangles, 3u);
  EXPECT_EQ(Entries(temp_.path()), std::vector<std::string>{"VelTemp.prc"});
  ASSERT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(fs::read_symlink(planted), target);
  // The unchanged text shows that nothing was written through the link; the listing below shows
  // that nothing was added beside its target.
  EXPECT_EQ(veltest::ReadFileBytes(target), content);
  EXPECT_EQ(Entries(elsewhere.path()), std::vector<std::string>{"precious.txt"});
}

TEST_F(ImportTest, UsesTmpdirWhenTempIsNotSet) {
  veltest::ScratchDir tmpdir;
  // Overrides the fixture's own setting of the variable until the test ends.
  ScopedEnv noTemp("temp", nullptr);
  ScopedEnv tmp("TMPDIR", tmpdir.path().string());
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});
  Import(files_ / "two.3dm");
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(host_->OpenedDocuments().size(), 1u);
  EXPECT_EQ(fs::path(host_->OpenedDocuments()[0].path).parent_path().parent_path(), tmpdir.path());
  EXPECT_TRUE(Entries(tmpdir.path()).empty());
}

// A temporary folder that cannot hold the private folder ends the command with
// a message, not with a file written somewhere else.
TEST_F(ImportTest, SaysSoWhenTheTemporaryFolderIsMissing) {
  // The path is inside the scratch folder but is not made, so creating a folder in it must fail.
  ScopedEnv missing("temp", (temp_ / "gone").string());
  WriteModel(files_ / "two.3dm", {Quad(1), Triangle(2)});
  Import(files_ / "two.3dm");
  ASSERT_EQ(Messages().size(), 1u);
  // The message has to name the folder, so that the user can tell which setting is wrong.
  EXPECT_NE(Messages()[0].find((temp_ / "gone").string()), std::string::npos) << Messages()[0];
  EXPECT_TRUE(host_->OpenedDocuments().empty());
  EXPECT_TRUE(Entries(temp_.path()).empty());
}

}  // namespace
}  // namespace importtest

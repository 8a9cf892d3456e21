// The host as a plug-in sees it, driven through its function tables the way a
// plug-in calls them.
#include "AcroHost.h"

#include <gtest/gtest.h>

#include <set>

#include "TestFiles.h"
#include "UIDriver.h"

namespace {

namespace ck = acrokit::core;
namespace sk = acrokit::support;
namespace xk = acrokit::extra;
namespace vk = acrokit::view;
using acrohost::AcroHost;
using acrohost::HostConfig;
using acrohost::UiEntry;

// The slot is cast without a check, so Proc must be the type that belongs to the selector. A
// mismatched pair compiles and then calls the function with the wrong signature.
template <class Proc>
Proc Fn(HFT table, unsigned selector) {
  return reinterpret_cast<Proc>(table[selector]);
}

// A test calls Start itself once its configuration is ready, then works through the tables. The
// order of the members matters: the host is destroyed first, while the UI driver is still
// installed.
class HostTest : public ::testing::Test {
 protected:
  // The new host is built before the old one is released, and a second host throws, so a test that
  // starts again has to reset host_ first.
  void Start(HostConfig config = {}) { host_ = std::make_unique<AcroHost>(std::move(config)); }
  HFT Core() { return host_->CoreTable(); }
  HFT View() { return host_->Table(acrokit::table::AcroView); }
  HFT Support() { return host_->Table(acrokit::table::AcroSupport); }
  HFT Extra() { return host_->Table(acrokit::table::ASExtra); }
  ASAtom Atom(const char* s) { return Fn<ck::ASAtomFromStringProc>(Core(), ck::ASAtomFromString)(s); }
  // This asks through the core table as a plug-in does, so the request lands in TableRequests.
  // Table on the host, used by the accessors above, leaves no such entry.
  HFT GetHFT(const char* name, ASVersion v) {
    return Fn<ck::ASExtensionMgrGetHFTProc>(Core(), ck::ASExtensionMgrGetHFT)(Atom(name), v);
  }
  // The pointer leads into entries_, which each call replaces. Finish with one result, or copy
  // what you need from it, before the next Find.
  const UiEntry* Find(UiEntry::Kind kind, const std::string& name) {
    entries_ = host_->UiEntries();
    for (const UiEntry& e : entries_)
      if (e.kind == kind && e.name == name) return &e;
    return nullptr;
  }

  ScriptedUIDriver ui_;
  // Bound to ui_, so it has to be declared after it.
  ScopedUIDriver install_{ui_};
  std::unique_ptr<AcroHost> host_;
  std::vector<UiEntry> entries_;
};

TEST_F(HostTest, AtomsAreStableAndRoundTrip) {
  Start();
  ASAtom a = Atom("Meshgate");
  EXPECT_NE(a, 0);
  EXPECT_EQ(Atom("Meshgate"), a);
  EXPECT_NE(Atom("Other"), a);
  auto text = Fn<ck::ASAtomGetStringProc>(Core(), ck::ASAtomGetString);
  EXPECT_STREQ(text(a), "Meshgate");
  // A number that was never handed out gives a null text and no error.
  EXPECT_EQ(text(60000), nullptr);
  auto exists = Fn<ck::ASAtomExistsForStringProc>(Core(), ck::ASAtomExistsForString);
  EXPECT_EQ(exists("Meshgate"), 1);
  // Asking must not create the atom, or the answer would be 1 for any string.
  EXPECT_EQ(exists("never made"), 0);
}

TEST_F(HostTest, OnlyOneHostAtATime) {
  Start();
  // The host made by Start is still alive here, which is what makes the second constructor throw.
  EXPECT_THROW(AcroHost second, std::logic_error);
}

TEST_F(HostTest, TablesAreGrantedUpToTheirVersionAndReportIt) {
  HostConfig config;
  config.tables[acrokit::table::PDSysFont] = 0x50000;
  // A table erased from the configuration is not offered at all, so even a low version of it is
  // refused below.
  config.tables.erase(acrokit::table::Win);
  Start(config);
  auto version = Fn<sk::ASGetHFTVersionProc>(Support(), sk::ASGetHFTVersion);

  HFT font = GetHFT("PDSysFont", 0x40000);
  ASSERT_NE(font, nullptr);
  // The table reports its own version, 0x50000, and not the 0x40000 that was asked for.
  EXPECT_EQ(version(font), 0x50000u);
  EXPECT_EQ(GetHFT("PDSysFont", 0x50000), font);
  EXPECT_EQ(GetHFT("PDSysFont", 0x50001), nullptr);
  EXPECT_EQ(GetHFT("Win", 0x10000), nullptr);
  EXPECT_EQ(GetHFT("NoSuchTable", 0x10000), nullptr);
  EXPECT_EQ(version(GetHFT("AcroView", 0x60000)), 0x90000u);
  EXPECT_EQ(version(nullptr), acrokit::kNoVersion);

  const auto& requests = host_->TableRequests();
  // Each of the six GetHFT calls above leaves one entry in call order, refused ones included.
  // Entry 2 is the request for 0x50001 and entry 3 the one for Win.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].table, "PDSysFont");
  EXPECT_TRUE(requests[0].granted);
  EXPECT_FALSE(requests[2].granted);
  EXPECT_EQ(requests[2].asked, 0x50001u);
  EXPECT_FALSE(requests[3].granted);
}

TEST_F(HostTest, GrantRuleCanRefuseSingleVersions) {
  HostConfig config;
  // Only Cos at exactly 0x60000 is refused. The rule sees table and version together, so a lower
  // version of Cos and the same version of another table still pass.
  config.grant = [](const std::string& table, ASVersion asked) { return !(table == "Cos" && asked == 0x60000); };
  Start(config);
  EXPECT_EQ(GetHFT("Cos", 0x60000), nullptr);
  EXPECT_NE(GetHFT("Cos", 0x50000), nullptr);
  EXPECT_NE(GetHFT("PDModel", 0x60000), nullptr);
}

TEST_F(HostTest, EveryTableServesItsSelectors) {
  Start();
  struct Case {
    const char* table;
    std::vector<unsigned> selectors;
  };
  // These are slot numbers in each table. The test only checks that a function is there, not what
  // it does.
  const Case cases[] = {
      {acrokit::table::Core, {5, 8, 10}},
      {acrokit::table::AcroSupport, {1, 3, 25, 52, 103, 123}},
      {acrokit::table::ASExtra, {3, 12, 19}},
      {acrokit::table::AcroView, {5, 7, 16, 17, 71, 77, 78, 80, 89, 90, 99, 100, 163, 165, 169, 175, 176, 214, 485}},
  };
  for (const Case& c : cases) {
    HFT t = host_->Table(c.table);
    ASSERT_NE(t, nullptr) << c.table;
    for (unsigned s : c.selectors) EXPECT_NE(t[s], nullptr) << c.table << " " << s;
  }
  for (const char* name :
       {"Cos", "PDModel", "PDFEditWrite", "PDFEditRead", "PDSysFont", "PagePDEContent", "PDSWrite", "PDSRead", "Win"})
    EXPECT_NE(host_->Table(name), nullptr) << name;
}

TEST_F(HostTest, AllocatorTracksBlocksAndIgnoresForeignOnes) {
  Start();
  auto alloc = Fn<sk::ASmallocProc>(Support(), sk::ASmalloc);
  auto release = Fn<sk::ASfreeProc>(Support(), sk::ASfree);
  void* a = alloc(100);
  // A request for zero bytes still returns a block, which counts as live and has to be released.
  void* b = alloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(host_->LiveBlocks(), 2u);
  release(a);
  // Releasing null changes neither count: one live block remains after a is gone, and the bad
  // frees below come to 2, not 3.
  release(nullptr);
  EXPECT_EQ(host_->LiveBlocks(), 1u);
  int local = 0;
  release(&local);  // never given out: left alone, counted
  // No allocation may come between the two releases of a, as it could be given the same address
  // and make this release valid.
  release(a);       // twice
  EXPECT_EQ(host_->BadFrees(), 2u);
  release(b);
  EXPECT_EQ(host_->LiveBlocks(), 0u);
}

TEST_F(HostTest, PathNamesNeedTheDefaultFileSystemAndCstringForm) {
  Start();
  auto fileSysFor = Fn<sk::ASGetDefaultFileSysForPathProc>(Support(), sk::ASGetDefaultFileSysForPath);
  auto create = Fn<sk::ASFileSysCreatePathNameProc>(Support(), sk::ASFileSysCreatePathName);
  auto releasePath = Fn<sk::ASFileSysReleasePathProc>(Support(), sk::ASFileSysReleasePath);
  ASAtom cstring = Atom("Cstring");
  // The test never creates this file; a path name can be made without one.
  ASFileSys fs = fileSysFor(cstring, "/tmp/x.prc");
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fileSysFor(Atom("DIPath"), "/tmp/x.prc"), nullptr);
  EXPECT_EQ(create(fs, Atom("DIPath"), "/tmp/x.prc", nullptr), nullptr);
  EXPECT_EQ(create(nullptr, cstring, "/tmp/x.prc", nullptr), nullptr);
  ASPathName path = create(fs, cstring, "/tmp/x.prc", nullptr);
  ASSERT_NE(path, nullptr);
  // The count is 1 because the two refused calls above left nothing behind.
  EXPECT_EQ(host_->LivePathNames(), 1u);
  releasePath(fs, path);
  EXPECT_EQ(host_->LivePathNames(), 0u);
}

TEST_F(HostTest, OpeningADocumentReadsTheFileBeforeReturning) {
  Start();
  veltest::ScratchDir dir;
  const std::string file = (dir / "VelTemp.prc").string();
  // The length is passed because the text contains a zero byte, at which a plain C string would
  // end: 3 + 1 + 5 = 9. It shows that the host reads the file as binary.
  veltest::WriteFileBytes(file, std::string("PRC\0bytes", 9));

  auto fs =
      Fn<sk::ASGetDefaultFileSysForPathProc>(Support(), sk::ASGetDefaultFileSysForPath)(Atom("Cstring"), file.c_str());
  auto create = Fn<sk::ASFileSysCreatePathNameProc>(Support(), sk::ASFileSysCreatePathName);
  auto textNew = Fn<xk::ASTextNewProc>(Extra(), xk::ASTextNew);
  auto textSet = Fn<xk::ASTextSetPDTextProc>(Extra(), xk::ASTextSetPDText);
  auto textDestroy = Fn<xk::ASTextDestroyProc>(Extra(), xk::ASTextDestroy);
  auto open = Fn<vk::AVDocOpenFromFileWithTempTitleProc>(View(), vk::AVDocOpenFromFileWithTempTitle);

  ASText title = textNew();
  textSet(title, "Model");
  EXPECT_EQ(host_->LiveTexts(), 1u);
  ASPathName path = create(fs, Atom("Cstring"), file.c_str(), nullptr);
  std::string seenByMaker;
  // The maker keeps a reference to seenByMaker, so that string must live until the maker is
  // replaced further down. It receives the bytes already read, which is what the comparison below
  // relies on.
  host_->SetDocumentMaker([&](const acrohost::OpenDocumentCall& call) {
    seenByMaker = call.bytes;
    return true;
  });
  EXPECT_NE(open(path, fs, title), nullptr);
  // The title is destroyed before the record is checked, so the recorded title must be the host's
  // own copy.
  textDestroy(title);
  EXPECT_EQ(host_->LiveTexts(), 0u);

  ASSERT_EQ(host_->OpenedDocuments().size(), 1u);
  // This reference is only used before the next open, which adds to the same list.
  const auto& call = host_->OpenedDocuments()[0];
  EXPECT_EQ(call.path, file);
  EXPECT_EQ(call.fileSystem, "DefaultFileSys");
  EXPECT_EQ(call.tempTitle, "Model");
  EXPECT_TRUE(call.read);
  EXPECT_EQ(call.bytes, std::string("PRC\0bytes", 9));
  EXPECT_EQ(seenByMaker, call.bytes);

  // A missing file is recorded but makes no document; neither does a refusing maker.
  ASPathName missing = create(fs, Atom("Cstring"), (dir / "gone.prc").c_str(), nullptr);
  // The null title is accepted here, so the missing file is what keeps the document from being
  // made.
  EXPECT_EQ(open(missing, fs, nullptr), nullptr);
  EXPECT_FALSE(host_->OpenedDocuments()[1].read);
  host_->SetDocumentMaker([](const acrohost::OpenDocumentCall&) { return false; });
  EXPECT_EQ(open(path, fs, nullptr), nullptr);
  // All three calls are recorded: the successful one, the one without a file and the one the maker
  // refused.
  EXPECT_EQ(host_->OpenedDocuments().size(), 3u);
}

TEST_F(HostTest, AlertsAndVersionGoThroughTheConfiguration) {
  HostConfig config;
  config.majorVersion = 10;
  config.minorVersion = 2;
  Start(config);
  ASInt16 major = 0, minor = 0;
  Fn<vk::AVAppGetVersionProc>(View(), vk::AVAppGetVersion)(&major, &minor);
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 2);
  // Either output may be null. There is no result to check; the call only has to return.
  Fn<vk::AVAppGetVersionProc>(View(), vk::AVAppGetVersion)(nullptr, nullptr);

  Fn<vk::AVAlertNoteProc>(View(), vk::AVAlertNote)("Something happened");
  ASSERT_EQ(host_->Alerts().size(), 1u);
  EXPECT_EQ(host_->Alerts()[0], "Something happened");
  // An alert must reach both the host's own list and the scripted UI driver that stands in for the
  // message box.
  ASSERT_EQ(ui_.MessageTexts().size(), 1u);
  EXPECT_EQ(ui_.MessageTexts()[0], "Something happened");
}

TEST_F(HostTest, HostMenusAndToolBarCanBeLeftOut) {
  struct Case {
    bool usingMenu, aboutMenu;
  };
  // All four combinations are tried, so that each switch is shown to affect its own menu only. The
  // File menu must be there in every case.
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    HostConfig config;
    config.usingExtensionsMenu = c.usingMenu;
    config.aboutExtensionsMenu = c.aboutMenu;
    Start(config);
    auto acquire = Fn<vk::AVMenubarAcquireMenuByNameProc>(View(), vk::AVMenubarAcquireMenuByName);
    AVMenubar bar = Fn<vk::AVAppGetMenubarProc>(View(), vk::AVAppGetMenubar)();
    EXPECT_EQ(acquire(bar, "UsingExtensions") != nullptr, c.usingMenu);
    EXPECT_EQ(acquire(bar, "AboutExtensions") != nullptr, c.aboutMenu);
    EXPECT_NE(acquire(bar, "File"), nullptr);
    EXPECT_EQ(acquire(bar, "Nothing"), nullptr);
    // The host has to go before the next Start, which would otherwise build a second one beside it
    // and throw.
    host_.reset();
  }
}

// A global, because the callback is a plain function pointer. Tests set it to 0 before they count.
int g_executed = 0;
// The data pointer given with the callback must point to an int. Adding its value shows that the
// host passed the right pointer and how often it called: 5 means once with weight 5.
void CountExecute(void* data) { g_executed += *static_cast<int*>(data); }
ASBool Disabled(void*) { return 0; }

TEST_F(HostTest, PlugInMenusItemsAndButtonsLandWhereAsked) {
  Start();
  auto wrap = Fn<ck::ASCallbackCreateProc>(Core(), ck::ASCallbackCreate);
  AVMenubar bar = Fn<vk::AVAppGetMenubarProc>(View(), vk::AVAppGetMenubar)();
  AVToolBar tools = Fn<vk::AVAppGetToolBarProc>(View(), vk::AVAppGetToolBar)();
  auto menuNew = Fn<vk::AVMenuNewProc>(View(), vk::AVMenuNew);
  auto itemNew = Fn<vk::AVMenuItemNewProc>(View(), vk::AVMenuItemNew);
  auto addItem = Fn<vk::AVMenuAddMenuItemProc>(View(), vk::AVMenuAddMenuItem);
  auto addMenu = Fn<vk::AVMenubarAddMenuProc>(View(), vk::AVMenubarAddMenu);

  AVMenu menu = menuNew("Tools2", "X:Menu", nullptr);
  AVMenuItem first = itemNew("First", "X:First", nullptr, 1, 0, 0, nullptr, nullptr);
  AVMenuItem second = itemNew("Second", "X:Second", nullptr, 0, 0, 0, nullptr, nullptr);
  addItem(menu, second, acrokit::kAppendPosition);
  // Inserting at 0 after Second was appended pushes Second to position 1, which the checks below
  // expect.
  addItem(menu, first, 0);
  addMenu(bar, menu, 3);
  // The host is given the address, not the value, so weight must stay alive until the item has
  // been executed.
  int weight = 5;
  Fn<vk::AVMenuItemSetExecuteProcProc>(View(), vk::AVMenuItemSetExecuteProc)(
      first, wrap(nullptr, reinterpret_cast<ASProc>(&CountExecute)), &weight);
  Fn<vk::AVMenuItemSetComputeEnabledProcProc>(View(), vk::AVMenuItemSetComputeEnabledProc)(
      second, wrap(nullptr, reinterpret_cast<ASProc>(&Disabled)), nullptr);

  const UiEntry* m = Find(UiEntry::Kind::Menu, "X:Menu");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->position, 3);
  const UiEntry* f = Find(UiEntry::Kind::MenuItem, "X:First");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->container, "X:Menu");
  EXPECT_EQ(f->position, 0);
  // This comes from the 1 passed as fourth argument to itemNew; Second was made with 0 there.
  EXPECT_TRUE(f->longMenusOnly);
  // First has no compute-enabled callback, so it counts as enabled. Second has one that returns 0.
  EXPECT_TRUE(f->enabled);
  const UiEntry* s = Find(UiEntry::Kind::MenuItem, "X:Second");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->position, 1);
  EXPECT_FALSE(s->enabled);

  g_executed = 0;
  EXPECT_TRUE(host_->ExecuteMenuItem("X:First"));
  EXPECT_EQ(g_executed, 5);
  EXPECT_FALSE(host_->ExecuteMenuItem("X:Second"));  // no execute callback
  EXPECT_FALSE(host_->ExecuteMenuItem("X:None"));

  // Buttons: before or after a neighbour, or at an end when it is missing.
  auto byName = Fn<vk::AVToolBarGetButtonByNameProc>(View(), vk::AVToolBarGetButtonByName);
  auto buttonNew = Fn<vk::AVToolButtonNewProc>(View(), vk::AVToolButtonNew);
  auto addButton = Fn<vk::AVToolBarAddButtonProc>(View(), vk::AVToolBarAddButton);
  AVToolButton end = byName(tools, Atom("endToolsGroup"));
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(byName(tools, Atom("X:Before")), nullptr);
  // The third argument selects the side of the neighbour: 1 puts the button before it, 0 after it.
  // With no neighbour, as for X:Last, the button goes to the end.
  addButton(tools, buttonNew(Atom("X:Before"), nullptr, 1, 0), 1, end);
  addButton(tools, buttonNew(Atom("X:After"), nullptr, 0, 1), 0, end);
  addButton(tools, buttonNew(Atom("X:Last"), nullptr, 0, 0), 0, nullptr);
  Fn<vk::AVToolButtonSetHelpTextProc>(View(), vk::AVToolButtonSetHelpText)(byName(tools, Atom("X:Before")), "Helps");
  // The position is read after the insertions, so X:Before has already moved the neighbour up by
  // one. It is copied to an int because the next Find replaces the entries.
  int endPos = Find(UiEntry::Kind::ToolButton, "endToolsGroup")->position;
  const UiEntry* before = Find(UiEntry::Kind::ToolButton, "X:Before");
  EXPECT_EQ(before->position, endPos - 1);
  // The last two arguments of buttonNew show up as bits: (1, 0) gives flags 1 and (0, 1) gives
  // flags 2.
  EXPECT_EQ(before->flags, 1u);
  EXPECT_EQ(before->helpText, "Helps");
  EXPECT_EQ(Find(UiEntry::Kind::ToolButton, "X:After")->position, endPos + 1);
  EXPECT_EQ(Find(UiEntry::Kind::ToolButton, "X:After")->flags, 2u);
  // Positions count from 0, so the last button's position is the number of tool buttons less one.
  EXPECT_EQ(Find(UiEntry::Kind::ToolButton, "X:Last")->position,
            static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const UiEntry& e) { return e.kind == UiEntry::Kind::ToolButton; })) -
                1);
}

TEST_F(HostTest, MenuCreationCanBeMadeToFail) {
  HostConfig config;
  config.failMenuCreation = true;
  Start(config);
  // The plug-in gets a null menu, and may pass it on to the release call, which has to accept it.
  EXPECT_EQ(Fn<vk::AVMenuNewProc>(View(), vk::AVMenuNew)("M", "X:M", nullptr), nullptr);
  Fn<vk::AVMenuReleaseProc>(View(), vk::AVMenuRelease)(nullptr);  // harmless
}

TEST(HostIcon, ReadsBitmapHeaders) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header. The rest starts as zero,
  // and the fields are stored low byte first, so setting one byte is enough for each small value.
  unsigned char bmp[54] = {'B', 'M'};
  bmp[14] = 40;
  bmp[18] = 20;
  bmp[22] = 20;
  bmp[28] = 4;
  auto info = acrohost::DescribeIcon(bmp);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.width, 20);
  EXPECT_EQ(info.height, 20);
  EXPECT_EQ(info.bitsPerPixel, 4);
  // Only the signature is broken while the sizes stay in place, so the signature alone must make
  // the icon invalid.
  bmp[0] = 'X';
  EXPECT_FALSE(acrohost::DescribeIcon(bmp).valid);
  EXPECT_FALSE(acrohost::DescribeIcon(nullptr).valid);
}

TEST(HostLoad, RefusesFilesThatAreNoPlugIns) {
  ScriptedUIDriver ui;
  // Without the fixture the driver is set up by hand, before the host, so that it also outlives
  // it.
  ScopedUIDriver install(ui);
  AcroHost host;
  EXPECT_FALSE(host.LoadPlugIn((veltest::BinDir() / "NoSuchPlugIn.api").string()));
  EXPECT_FALSE(host.LastStartup().loaded);
  // This file differs from the first in what is wrong with it: the failure text must name the
  // absent entry point. The same host is used again, so a failed load must not block the next one.
  EXPECT_FALSE(host.LoadPlugIn((veltest::BinDir() / "libWinCalls.so").string()));
  EXPECT_EQ(host.LastStartup().failure, "the plug-in has no PlugInMain");
}

}  // namespace

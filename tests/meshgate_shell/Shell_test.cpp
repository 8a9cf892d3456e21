// The plug-in's start-up contract, its entries in the host's interface and
// its commands, with the real Meshgate.api loaded into the host stand-in.
#include <algorithm>
#include <utility>

#include "PlugInFixture.h"

namespace {

using acrohost::HostConfig;
using acrohost::UiEntry;
using shelltest::PlugInTest;
using Kind = UiEntry::Kind;
namespace fs = std::filesystem;

// (version asked, granted) of every request for `table`, in order.
std::vector<std::pair<ASVersion, bool>> RequestsFor(const acrohost::AcroHost& host, const std::string& table) {
  // Order and repeats are both kept, so a version asked for twice gives two pairs. The fallback
  // test relies on this, since its longest walk begins and ends at 0x40000.
  std::vector<std::pair<ASVersion, bool>> out;
  for (const auto& r : host.TableRequests())
    if (r.table == table) out.emplace_back(r.asked, r.granted);
  return out;
}

// Refuses the listed versions of one table.
HostConfig Refusing(const std::string& table, std::vector<ASVersion> versions) {
  HostConfig config;
  // Both names are captured by value because the returned config outlives this call's parameters.
  // A refusal needs the same table and exactly a listed version: with "Cos" and {0x60000}, a
  // request for Cos at 0x50000 or for Core at 0x60000 would still get true.
  config.grant = [table, versions](const std::string& t, ASVersion v) {
    return t != table || std::find(versions.begin(), versions.end(), v) == versions.end();
  };
  return config;
}

// The agreed version is the minimum of the host's offer and 0x20000: an offer of 0x30000 gives
// 0x20000, while 0x10000 stays 0x10000. In that last case the plug-in's main entry still succeeds,
// and it is the setup step that turns the host down.
TEST_F(PlugInTest, HandshakeVersionIsTheSmallerOfHostAndPlugIn) {
  struct Case {
    ASUns32 offered, agreed;
    bool setup;
  };
  for (Case c : {Case{0x30000, 0x20000, true}, Case{0x20000, 0x20000, true}, Case{0x10000, 0x10000, false}}) {
    SCOPED_TRACE(c.offered);
    HostConfig config;
    config.handshakeVersion = c.offered;
    EXPECT_EQ(Load(config), c.setup);
    const auto& st = host_->LastStartup();
    EXPECT_TRUE(st.mainResult);
    EXPECT_EQ(st.agreedVersion, c.agreed);
    EXPECT_EQ(st.setupResult, c.setup);
    if (c.setup) {
      EXPECT_TRUE(st.handshakeResult);
      EXPECT_EQ(st.extensionName, "AcroSDK:Meshgate");
      EXPECT_TRUE(st.initResult);
    } else {
      // An empty list shows that setup gave up before it asked for a single table, so a host that
      // is too old sees no partial binding.
      EXPECT_TRUE(host_->TableRequests().empty());
    }
  }
}

// The list has fourteen rows for thirteen tables because AcroSupport is asked for twice, first at
// 0x60000 and then at 0x80000. Adding, dropping or reordering a request in the plug-in means
// changing this list as well.
TEST_F(PlugInTest, AllThirteenTablesAreAskedForInOrderAtTheirVersions) {
  ASSERT_TRUE(Load()) << host_->LastStartup().failure;
  const std::vector<std::pair<std::string, ASVersion>> expected = {
      {"AcroSupport", 0x60000}, {"AcroSupport", 0x80000}, {"Core", 0x50000},
      {"Cos", 0x60000},         {"PDModel", 0x60000},     {"PDFEditWrite", 0x60000},
      {"PDFEditRead", 0x60000}, {"PDSysFont", 0x40000},   {"PagePDEContent", 0x60000},
      {"AcroView", 0x60000},    {"PDSWrite", 0x60000},    {"PDSRead", 0x60000},
      {"Win", 0x50000},         {"ASExtra", 0x60000}};
  const auto& requests = host_->TableRequests();
  // This must stop the test on a mismatch, since the loop below indexes both lists with the same
  // counter.
  ASSERT_EQ(requests.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(requests[i].table, expected[i].first) << i;
    EXPECT_EQ(requests[i].asked, expected[i].second) << i;
    EXPECT_TRUE(requests[i].granted) << i;
  }
}

TEST_F(PlugInTest, AcroSupportMustBeHadAtVersion8) {
  struct Case {
    ASVersion hostHas;
    std::vector<std::pair<ASVersion, bool>> requests;
  };
  const Case cases[] = {
      // Granted directly at 0x60000, refused at 0x80000, and no fallback reaches 0x80000.
      {0x70000, {{0x60000, true}, {0x80000, false}}},
      // Not even at 0x60000: no direct request at 0x80000 either.
      {0x50000, {{0x60000, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostHas);
    HostConfig config;
    config.tables["AcroSupport"] = c.hostHas;
    EXPECT_FALSE(Load(config));
    EXPECT_FALSE(host_->LastStartup().setupResult);
    EXPECT_EQ(RequestsFor(*host_, "AcroSupport"), c.requests);
    // Core is the next table in the start-up order, so having no request for it proves that setup
    // stopped at AcroSupport.
    EXPECT_TRUE(RequestsFor(*host_, "Core").empty());
  }
}

// A table asked for at 0x40000 is retried at 0x50001, 0x50000, 0x40005 and once more at 0x40000,
// and the first grant ends the walk. Refusing 0x40000 alone thus gives two requests, refusing
// three versions gives four, and refusing all four gives five and a failed start.
TEST_F(PlugInTest, TableAskedAt4WalksTheFallbackVersions) {
  struct Case {
    std::vector<ASVersion> refused;
    std::vector<std::pair<ASVersion, bool>> requests;
    bool started;
  };
  const Case cases[] = {
      {{0x40000}, {{0x40000, false}, {0x50001, true}}, true},
      {{0x40000, 0x50001, 0x50000}, {{0x40000, false}, {0x50001, false}, {0x50000, false}, {0x40005, true}}, true},
      {{0x40000, 0x50001, 0x50000, 0x40005},
       {{0x40000, false}, {0x50001, false}, {0x50000, false}, {0x40005, false}, {0x40000, false}},
       false},
  };
  for (const Case& c : cases) {
    // The number of requests is 2, 4 or 5 here, so it is enough to tell the cases apart in a
    // failure message.
    SCOPED_TRACE(c.requests.size());
    EXPECT_EQ(Load(Refusing("PDSysFont", c.refused)), c.started);
    EXPECT_EQ(RequestsFor(*host_, "PDSysFont"), c.requests);
    // The tables after it are asked for only when it was bound.
    EXPECT_EQ(RequestsFor(*host_, "PagePDEContent").size(), c.started ? 1u : 0u);
  }
}

// One refusal at 0x60000 ends the start-up: there is a single request for Cos, and PDModel, the
// next table in order, is not asked for.
TEST_F(PlugInTest, TableAskedAt6HasNoFallback) {
  EXPECT_FALSE(Load(Refusing("Cos", {0x60000})));
  EXPECT_EQ(RequestsFor(*host_, "Cos"), (std::vector<std::pair<ASVersion, bool>>{{0x60000, false}}));
  EXPECT_TRUE(RequestsFor(*host_, "PDModel").empty());
}

TEST_F(PlugInTest, MenusItemsAndButtonAsTheHostShowsThem) {
  ASSERT_TRUE(Load()) << host_->LastStartup().failure;

  const UiEntry* menu = Find(Kind::Menu, "ADBE:MeshgateMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->container, "menubar");
  EXPECT_EQ(menu->position, 8);
  EXPECT_EQ(menu->title, "Meshgate");
  EXPECT_EQ(menu->owner, "AcroSDK:Meshgate");

  struct Item {
    const char* container;
    int position;
    const char* title;
    const char* name;
    bool longMenusOnly;
  };
  // The first three items sit in the plug-in's own menu at positions 0 to 2. The other two go to
  // the top of menus that belong to the host, and they show in short menus too.
  const Item items[] = {
      {"ADBE:MeshgateMenu", 0, "&Import", "ADBE:Meshgate_Import", true},
      {"ADBE:MeshgateMenu", 1, "&Help", "ADBE:Meshgate_Help", true},
      {"ADBE:MeshgateMenu", 2, "&About", "ADBE:Meshgate_About", true},
      {"UsingExtensions", 0, "Meshgate", "ADBE:Meshgate", false},
      {"AboutExtensions", 0, "Meshgate...", "ADBE:AboutMeshgate", false},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(it.name);
    const UiEntry* e = Find(Kind::MenuItem, it.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->container, it.container);
    EXPECT_EQ(e->position, it.position);
    EXPECT_EQ(e->title, it.title);
    EXPECT_EQ(e->longMenusOnly, it.longMenusOnly);
    EXPECT_TRUE(e->enabled);  // no document is open
    EXPECT_TRUE(e->hasExecute);
    EXPECT_EQ(e->flags, 0u);
    EXPECT_TRUE(e->submenu.empty());
  }

  const UiEntry* button = Find(Kind::ToolButton, "ADBE:Meshgate");
  ASSERT_NE(button, nullptr);
  const int endTools = Find(Kind::ToolButton, "endToolsGroup")->position;
  button = Find(Kind::ToolButton, "ADBE:Meshgate");
  // The button must stand directly before the host's endToolsGroup entry, so its position is
  // checked against that entry and not against a fixed number.
  EXPECT_EQ(button->position, endTools - 1);
  EXPECT_EQ(button->helpText, "Activates Meshgate command");
  EXPECT_EQ(button->flags, 1u);  // first flag set, second clear
  EXPECT_TRUE(button->enabled);
  EXPECT_TRUE(button->hasExecute);
  EXPECT_TRUE(button->icon.valid);
  EXPECT_EQ(button->icon.width, 20);
  EXPECT_EQ(button->icon.height, 20);
  EXPECT_EQ(button->icon.bitsPerPixel, 4);

  // A normal start must be silent, with neither a host alert nor a window of the plug-in's own.
  EXPECT_TRUE(host_->Alerts().empty());
  EXPECT_TRUE(ui_.Shown().empty());
}

// Each pass takes away one of the two host menus. Loading must still succeed, the item meant for
// that menu is simply absent, and the own menu, the button and the item in the other host menu are
// unaffected.
TEST_F(PlugInTest, MissingHostMenuIsSkippedSilently) {
  struct Case {
    bool usingMenu, aboutMenu;
    const char* present;
    const char* absent;
  };
  for (Case c : {Case{false, true, "ADBE:AboutMeshgate", "ADBE:Meshgate"},
                 Case{true, false, "ADBE:Meshgate", "ADBE:AboutMeshgate"}}) {
    SCOPED_TRACE(c.absent);
    HostConfig config;
    config.usingExtensionsMenu = c.usingMenu;
    config.aboutExtensionsMenu = c.aboutMenu;
    ASSERT_TRUE(Load(config));
    EXPECT_NE(Find(Kind::MenuItem, c.present), nullptr);
    EXPECT_EQ(Find(Kind::MenuItem, c.absent), nullptr);
    EXPECT_NE(Find(Kind::Menu, "ADBE:MeshgateMenu"), nullptr);
    EXPECT_NE(Find(Kind::ToolButton, "ADBE:Meshgate"), nullptr);
    EXPECT_TRUE(host_->Alerts().empty());
  }
}

TEST_F(PlugInTest, FailedMenuCreationIsReportedAndTheRestStays) {
  HostConfig config;
  config.failMenuCreation = true;
  ASSERT_TRUE(Load(config));
  // Comparing the whole list also proves that the message is shown once and that nothing else is
  // reported.
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Unable to create the Meshgate menu"});
  EXPECT_EQ(Find(Kind::Menu, "ADBE:MeshgateMenu"), nullptr);
  // Import lives in the menu that could not be made, so it goes missing with it. The entries
  // checked below hang on the host's own menus and toolbar and must survive.
  EXPECT_EQ(Find(Kind::MenuItem, "ADBE:Meshgate_Import"), nullptr);
  EXPECT_NE(Find(Kind::MenuItem, "ADBE:Meshgate"), nullptr);
  EXPECT_NE(Find(Kind::MenuItem, "ADBE:AboutMeshgate"), nullptr);
  EXPECT_NE(Find(Kind::ToolButton, "ADBE:Meshgate"), nullptr);
}

TEST_F(PlugInTest, UnderAcrobat9TheCommandsRun) {
  ASSERT_TRUE(Load());
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_About"));
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:AboutMeshgate"));
  // Both About entries show the same text, one box for each command. These boxes are not part of
  // MessageTexts, which is still expected to be empty further down.
  EXPECT_EQ(AboutTexts(),
            (std::vector<CString>{"Mesh Gate for Acrobat 9 version 1.0", "Mesh Gate for Acrobat 9 version 1.0"}));

  // Import passes the version check (the file dialog, if any, is cancelled).
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Import"));
  EXPECT_TRUE(host_->ExecuteToolButton("ADBE:Meshgate"));
  EXPECT_TRUE(ui_.MessageTexts().empty());

  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Help"));
  // Comparing as paths and not as strings keeps differences such as doubled separators from
  // failing the test.
  EXPECT_EQ(fs::path(Opened()), veltest::BinDir() / "Meshgate.chm");
  EXPECT_TRUE(fs::exists(veltest::BinDir() / "Meshgate.chm"));
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

TEST_F(PlugInTest, UnderOtherVersionsImportRefusesAndHelpWorks) {
  for (ASInt16 major : {8, 10}) {
    SCOPED_TRACE(major);
    // Messages from the first pass must not remain, because the checks below expect exactly two
    // refusals for each version.
    ui_.Clear();
    HostConfig config;
    config.majorVersion = major;
    config.minorVersion = 0;
    ASSERT_TRUE(Load(config));

    EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_About"));
    EXPECT_EQ(AboutTexts(), std::vector<CString>{"Mesh Gate for Acrobat ???? version 1.0"});

    EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Import"));
    EXPECT_TRUE(host_->ExecuteToolButton("ADBE:Meshgate"));
    const CString refusal = "This plug-in is designed to work with Acrobat 9 only";
    // The menu item and the tool button each refuse once, with the same words. The missing file
    // dialog checked next shows that the version test comes before any file is asked for.
    EXPECT_EQ(ui_.MessageTexts(), (std::vector<CString>{refusal, refusal}));
    EXPECT_TRUE(ui_.ShownOf(ShownUI::Kind::FileDialog).empty());
    EXPECT_TRUE(host_->OpenedDocuments().empty());

    // The log is removed so that the path read below can come only from this pass's help command,
    // not from the pass before.
    fs::remove(openedLog_);
    // The menu item and the tool button share the name ADBE:Meshgate but act differently: the item
    // opens the help file under any version, while the button runs Import and was refused above.
    EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate"));
    EXPECT_EQ(fs::path(Opened()), veltest::BinDir() / "Meshgate.chm");
    EXPECT_EQ(ui_.MessageTexts().size(), 2u);  // nothing new
  }
}

TEST_F(PlugInTest, HelpViewerFailureIsReported) {
  ASSERT_TRUE(Load());
  // The replacement opener stays in force until the end of the test, so it must be declared before
  // the Help command runs and kept as a named variable. A temporary would restore the environment
  // at once.
  shelltest::ScopedEnv failing("VEL_OPENER", shelltest::WriteOpener(scratch_, openedLog_, 1).string());
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Help"));
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Error displaying Mesh Gate for Acrobat help file."});
}

}  // namespace

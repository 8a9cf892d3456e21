// Entry point, setup and handshake: binds the host function tables and
// registers the plug-in's start-up callbacks.
#include <algorithm>
#include <iterator>

#include "AcroPluginKit.h"
#include "Commands.h"
#include "import/HostServices.h"
#include "import/PlugInState.h"

namespace {

constexpr ASUns32 kHandshakeVersion = acrokit::kHandshakeV0200;
constexpr ASVersion kNone = acrokit::kNoVersion;
constexpr ASVersion kDirectTablesFrom = 0x00060000;  // AcroSupport version that allows direct requests

// Versions tried, newest first, when a table is not granted as asked.
constexpr ASVersion kFallbackVersions[] = {0x00050001, 0x00050000, 0x00040005, 0x00040000,
                                           0x00020003, 0x00020002, 0x00020001};

// One row of the request list: the slot to fill, the name the host knows the table by, and the
// version to ask for.
struct TableWanted {
  HostTable which;
  const char* name;
  ASVersion version;
};

// After AcroSupport, in the order they are asked for.
constexpr TableWanted kOtherTables[] = {
    {HostTable::Core, acrokit::table::Core, 0x00050000},
    {HostTable::Cos, acrokit::table::Cos, 0x00060000},
    {HostTable::PDModel, acrokit::table::PDModel, 0x00060000},
    {HostTable::PDFEditWrite, acrokit::table::PDFEditWrite, 0x00060000},
    {HostTable::PDFEditRead, acrokit::table::PDFEditRead, 0x00060000},
    {HostTable::PDSysFont, acrokit::table::PDSysFont, 0x00040000},
    {HostTable::PagePDEContent, acrokit::table::PagePDEContent, 0x00060000},
    {HostTable::AcroView, acrokit::table::AcroView, 0x00060000},
    {HostTable::PDSWrite, acrokit::table::PDSWrite, 0x00060000},
    {HostTable::PDSRead, acrokit::table::PDSRead, 0x00060000},
    {HostTable::Win, acrokit::table::Win, 0x00050000},
    {HostTable::ASExtra, acrokit::table::ASExtra, 0x00060000},
};

// Binds one table; true when some version of it was granted.
bool RequestTable(HostTable which, const char* name, ASVersion asked) {
  // Tries a direct request first, then the fallback list, and records the outcome in the table's
  // slot. Setup runs this for AcroSupport before the others, because the version in that slot
  // decides whether the direct request is made at all.
  const ASAtom atom = ASAtomFromString(name);
  ASVersion granted = kNone;
  HFT table = nullptr;

  const ASVersion support = GetBoundTable(HostTable::AcroSupport).version;
  if (support != kNone && support >= kDirectTablesFrom) {
    table = ASExtensionMgrGetHFT(atom, asked);
    if (table) granted = ASGetHFTVersion(table);
  }
  // Reached when direct requests are not allowed or gave no table. From here on 0, not kNone,
  // means "not granted", which is what the return value tests.
  if (granted == kNone) {
    granted = 0;
    table = nullptr;
    for (ASVersion v : kFallbackVersions) {
      // The list runs downwards, so the first entry below `asked` ends the search and no older
      // table is bound here. For 0x00050000 it tries 0x00050001, then 0x00050000; for 0x00060000
      // it stops at once.
      if (v < asked) break;
      if (HFT t = ASExtensionMgrGetHFT(atom, v)) {
        table = t;
        granted = v;
        break;
      }
    }
  }
  // Written on failure too, which leaves a null table with version 0 in the slot.
  BoundTableOf(which) = {table, granted};
  return granted != 0;
}

ASBool ExportHFTs() { return 1; }
ASBool ImportReplaceAndRegister() { return 1; }
ASBool Init() { return InitMeshgateUI() ? 1 : 0; }
ASBool Unload() { return 1; }

// Gives the host the callbacks for the later start-up stages; Init, the third, builds the user
// interface. By then Setup has bound the tables.
ASBool Handshake(ASUns32 handshakeVersion, PIHandshakeRecord* handshake) {
  if (handshakeVersion != kHandshakeVersion || !handshake) return 0;
  handshake->extensionName = ASAtomFromString("AcroSDK:Meshgate");
  handshake->exportHFTsProc = ASCallbackCreate(reinterpret_cast<ASProc>(&ExportHFTs));
  handshake->importReplaceAndRegisterProc = ASCallbackCreate(reinterpret_cast<ASProc>(&ImportReplaceAndRegister));
  handshake->initProc = ASCallbackCreate(reinterpret_cast<ASProc>(&Init));
  handshake->unloadProc = ASCallbackCreate(reinterpret_cast<ASProc>(&Unload));
  return 1;
}

ASBool Setup(ASUns32 handshakeVersion, PISetupRecord* setup) {
  if (handshakeVersion != kHandshakeVersion || !setup || setup->handshakeVersion != kHandshakeVersion) return 0;

  PlugInState& state = ThePlugInState();
  state.tables = {};  // nothing of an earlier host survives
  state.extensionID = setup->extensionID;
  // Core comes from the setup record, not from a request; the first row of kOtherTables later
  // replaces this entry with a requested version.
  BoundTableOf(HostTable::Core) = {setup->coreHFT, 0x00020000};

  // AcroSupport first: its version decides whether tables may be asked for directly.
  HFT support = ASExtensionMgrGetHFT(ASAtomFromString(acrokit::table::AcroSupport), 0x00060000);
  // A provisional binding. Its version is read through the table's own entry and lets the next
  // request go the direct way.
  if (support) {
    auto versionOf =
        reinterpret_cast<acrokit::support::ASGetHFTVersionProc>(support[acrokit::support::ASGetHFTVersion]);
    BoundTableOf(HostTable::AcroSupport) = {support, versionOf ? versionOf(support) : 0};
  }
  // 0x00080000 is above every fallback version, so only a direct request can grant it. That needs
  // the provisional version to be at least 0x00060000.
  if (!RequestTable(HostTable::AcroSupport, acrokit::table::AcroSupport, 0x00080000)) return 0;
  for (const TableWanted& t : kOtherTables)
    if (!RequestTable(t.which, t.name, t.version)) return 0;

  // Set last, so the host gets the next stage only when every table was bound.
  setup->handshakeProc = ASCallbackCreate(reinterpret_cast<ASProc>(&Handshake));
  return 1;
}

}  // namespace

// The first stage of start-up: it hands out Setup, which hands out Handshake, which hands out
// Init. C linkage and default visibility keep the symbol findable by its plain name.
extern "C" __attribute__((visibility("default"))) ASBool PlugInMain(ASUns32 hostHandshakeVersion,
                                                                    ASUns32* agreedVersion, PISetupProc* setupProc,
                                                                    void* platformData) {
  // A newer host is brought down to kHandshakeVersion; an older one keeps its own number, which
  // Setup then refuses.
  if (agreedVersion) *agreedVersion = std::min(hostHandshakeVersion, kHandshakeVersion);
  if (setupProc) *setupProc = &Setup;
  // Setup clears only the tables and the extension ID, so the module handle stored here outlives
  // it.
  if (platformData) ThePlugInState().module = static_cast<PIPlatformData*>(platformData)->moduleInstance;
  return 1;
}

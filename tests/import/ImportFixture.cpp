/*
 * Drives the built plug-in inside a test host and reports what it left behind. SetUp clears the
 * count of library load attempts before it loads the plug-in, so attempts made during start-up
 * count too. Import puts the user's answer in the queue first and then runs the menu item, because
 * the dialog takes its answer from there while the command runs. Messages checks the scripted
 * user's boxes against the host's alerts, so a box shown by another route fails the test.
 */
#include "ImportFixture.h"

#include <algorithm>
#include <ostream>

#include "A3DLoads.h"

namespace importtest {

// Sorted because the directory iterator gives the entries in no particular order.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteModel(const fs::path& file, const std::vector<ON_Mesh>& meshes) {
  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  // The model deletes the objects it is given, so each must be a heap object of its own; the
  // caller's meshes are copied for that reason.
  auto add = [&](ON_Object* object) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = object;
    entry.m_bDeleteObject = true;
    ON_CreateUuid(entry.m_attributes.m_uuid);
  };
  add(new ON_Point(ON_3dPoint(1, 2, 3)));
  for (const ON_Mesh& mesh : meshes) add(new ON_Mesh(mesh));
  model.Polish();
  ON_wString logText;
  ON_TextLog log(logText);
  ASSERT_TRUE(model.Write(file.c_str(), 4, nullptr, &log)) << CString(static_cast<const wchar_t*>(logText));
}

HostResources ResourcesOf(const acrohost::AcroHost& host) {
  return {host.LiveBlocks(), host.LivePathNames(), host.LiveTexts()};
}

std::ostream& operator<<(std::ostream& out, const HostResources& r) {
  return out << "{blocks " << r.blocks << ", path names " << r.pathNames << ", texts " << r.texts << "}";
}

void ImportTest::SetUp() {
  ResetA3DLoadAttempts();
  host_ = std::make_unique<acrohost::AcroHost>();
  ASSERT_TRUE(host_->LoadPlugIn((veltest::BinDir() / "Meshgate.api").string())) << host_->LastStartup().failure;
}

void ImportTest::Import(const std::optional<fs::path>& file) {
  if (file)
    ui_.PushFileAnswer(file->c_str());
  else
    ui_.PushFileCancel();
  ASSERT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Import"));
  EXPECT_EQ(ui_.PendingAnswers(), 0u) << "the file dialog was not shown";
}

int ImportTest::OpenDisplayModel(const fs::path& file) {
  using Entry = int (*)(const char*);
  auto open = reinterpret_cast<Entry>(host_->PlugInSymbol("MeshgateOpenDisplayModel"));
  // An ASSERT needs a function returning void, so a missing entry is recorded here and answered
  // with 0 below.
  EXPECT_NE(open, nullptr) << "the plug-in does not export its whole-model entry";
  return open ? open(file.c_str()) : 0;
}

std::vector<std::string> ImportTest::Messages() const {
  std::vector<std::string> boxes;
  for (const CString& text : ui_.MessageTexts()) boxes.emplace_back(static_cast<const char*>(text));
  EXPECT_EQ(boxes, host_->Alerts());
  return host_->Alerts();
}

}  // namespace importtest

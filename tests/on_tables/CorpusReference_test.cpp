// Layers, block definitions and properties of the corpus files as these
// classes read them, compared with what rhino3dm reads (reference_tables.js).
#include "TablesTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ontables_corpus {

// Checks how these classes read layers, block definitions and file properties against the output
// of a second reader. RunReference starts one node process for the whole file list and parses its
// tab-separated lines into a map keyed by path. The test then scans each file with
// ScanFileForReference, whose body is in CorpusTables_test.cpp, and compares both results row by
// row in file order. Names are compared as lists of character codes, and numbers stay strings
// until they are compared.
bool ScanFileForReference(const veltest::fs::path& path, std::vector<ON_Layer>& layers,
                          std::vector<ON_InstanceDefinition>& idefs, ON_3dmProperties& props);

}  // namespace ontables_corpus

namespace {

struct ReferenceFile {
  bool readable = true;
  std::vector<std::vector<std::string>> layers;  // codes, r, g, b, id
  std::vector<std::vector<std::string>> idefs;   // codes, id, members
  std::vector<std::string> props;                // created by, revision, application
};

// Empty parts in the middle are kept but an empty last part is lost: "a\t\tb" gives three parts,
// "a\t" gives one and an empty line gives none.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// Joins the decimal character codes with commas, so "AB" becomes "65,66"; an empty string becomes
// "-". The reference rows must use the same form to match.
std::string Codes(const ON_wString& s) {
  std::string out;
  for (int i = 0; i < s.Length(); i++) {
    if (!out.empty()) out += ',';
    out += std::to_string(static_cast<unsigned int>(s.GetAt(i)));
  }
  return out.empty() ? "-" : out;
}

// A stream opened by popen has to be closed with pclose, which also waits for the child process to
// end.
struct PipeCloser {
  void operator()(std::FILE* fp) const { pclose(fp); }
};

std::map<std::string, ReferenceFile> RunReference(const std::vector<veltest::fs::path>& files, bool& available) {
  std::map<std::string, ReferenceFile> result;
  const auto script = veltest::RepoDir() / "tests" / "on_tables" / "reference_tables.js";
  std::string command = "node '" + script.string() + "'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  command += " 2>/dev/null";
  // popen starts a shell, so the pipe is usually valid even when node cannot run. In that case no
  // F line arrives and available stays false.
  std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  available = false;
  if (!pipe) return result;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe.get())) > 0) text.append(buffer, n);
  std::istringstream lines(text);
  std::string line;
  // Points at the entry of the last F line, to which the rows after it belong. Entries of a
  // std::map do not move when others are added, so the pointer stays valid.
  ReferenceFile* current = nullptr;
  while (std::getline(lines, line)) {
    const auto parts = Split(line, '\t');
    if (parts.empty()) continue;
    if (parts[0] == "F" && parts.size() == 2) {
      available = true;
      current = &result[parts[1]];
    } else if (!current) {
      continue;
    } else if (parts[0] == "X") {
      current->readable = false;
    } else if (parts[0] == "L" && parts.size() == 6) {
      // The tag counts as a part, so a layer row has 1 + 5 = 6. A row with another count is
      // dropped and shows up later as a size mismatch.
      current->layers.push_back({parts[1], parts[2], parts[3], parts[4], parts[5]});
    } else if (parts[0] == "D" && parts.size() == 4) {
      current->idefs.push_back({parts[1], parts[2], parts[3]});
    } else if (parts[0] == "P" && parts.size() == 4) {
      current->props = {parts[1], parts[2], parts[3]};
    }
  }
  return result;
}

TEST(CorpusReference, LayersBlocksAndPropertiesMatchRhino3dm) {
  VEL_REQUIRE_CORPUS();
  std::vector<veltest::fs::path> files;
  for (const auto& f : veltest::CorpusFiles("3dm", {".3dm"}))
    if (f.parent_path().filename() != "v1")  // version 1 layers are made by the model reader
      files.push_back(f);
  ASSERT_FALSE(files.empty());
  bool available = false;
  const auto reference = RunReference(files, available);
  if (!available) GTEST_SKIP() << "node or rhino3dm is not available";

  ON_SetErrorLogFile(nullptr);
  int compared_layers = 0;
  for (const auto& path : files) {
    const auto it = reference.find(path.string());
    ASSERT_NE(it, reference.end()) << path;
    const ReferenceFile& ref = it->second;
    if (!ref.readable) continue;
    std::vector<ON_Layer> layers;
    std::vector<ON_InstanceDefinition> idefs;
    ON_3dmProperties props;
    ASSERT_TRUE(ontables_corpus::ScanFileForReference(path, layers, idefs, props)) << path;

    // The sizes must agree before the loop, because the same index is used in both lists.
    ASSERT_EQ(layers.size(), ref.layers.size()) << path;
    for (std::size_t i = 0; i < layers.size(); i++) {
      const ON_Layer& layer = layers[i];
      const auto& r = ref.layers[i];
      EXPECT_EQ(Codes(layer.LayerName()), r[0]) << path << " layer " << i;
      EXPECT_EQ(layer.Color().Red(), std::stoi(r[1])) << path << " layer " << i;
      EXPECT_EQ(layer.Color().Green(), std::stoi(r[2])) << path << " layer " << i;
      EXPECT_EQ(layer.Color().Blue(), std::stoi(r[3])) << path << " layer " << i;
      // A layer whose id was read as nil has its id left out of the comparison; its name and
      // colour are still checked.
      if (!ON_UuidIsNil(layer.m_layer_id)) {
        EXPECT_EQ(0, ON_UuidCompare(layer.m_layer_id, ON_UuidFromString(r[4].c_str()))) << path << " layer " << i;
      }
      compared_layers++;
    }

    ASSERT_EQ(idefs.size(), ref.idefs.size()) << path;
    for (std::size_t i = 0; i < idefs.size(); i++) {
      const auto& r = ref.idefs[i];
      EXPECT_EQ(Codes(idefs[i].m_name), r[0]) << path << " block " << i;
      EXPECT_EQ(0, ON_UuidCompare(idefs[i].Uuid(), ON_UuidFromString(r[1].c_str()))) << path;
      // Split would turn "-" into a list of one member, so the mark for an empty list is handled
      // first.
      const auto members = (r[2] == "-") ? std::vector<std::string>() : Split(r[2], ',');
      ASSERT_EQ(static_cast<std::size_t>(idefs[i].m_object_uuid.Count()), members.size()) << path;
      for (std::size_t k = 0; k < members.size(); k++)
        EXPECT_EQ(0, ON_UuidCompare(idefs[i].m_object_uuid[static_cast<int>(k)], ON_UuidFromString(members[k].c_str())))
            << path;
    }

    // Without a P line the vector is empty, and the indexing below would run past its end.
    ASSERT_EQ(ref.props.size(), 3U) << path;
    EXPECT_EQ(Codes(props.m_RevisionHistory.m_sCreatedBy), ref.props[0]) << path;
    EXPECT_EQ(props.m_RevisionHistory.m_revision_count, std::stoi(ref.props[1])) << path;
    EXPECT_EQ(Codes(props.m_Application.m_application_name), ref.props[2]) << path;
  }
  ON_SetErrorLogFile(stderr);
  // Keeps the test from passing when nearly all files were skipped as unreadable by the reference.
  EXPECT_GT(compared_layers, 100);
}

}  // namespace

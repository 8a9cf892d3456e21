/*
 * Resolves the folders the tests use and moves whole files in and out as bytes. Repository and
 * program folders are fixed at build time by macros, and the corpus path is derived from the
 * first. An absent corpus gives empty results, while a scratch folder that cannot be made throws.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltest {

fs::path RepoDir() { return fs::path(VEL_REPO_DIR); }
fs::path BinDir() { return fs::path(VEL_BIN_DIR); }

fs::path CorpusDir() {
  fs::path dir = RepoDir().parent_path() / "shared" / "corpus";
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir : fs::path();
}

std::vector<fs::path> CorpusFiles(const std::string& sub, const std::vector<std::string>& exts) {
  std::vector<fs::path> files;
  fs::path root = CorpusDir();
  if (root.empty() || !fs::is_directory(root / sub)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root / sub)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (exts.empty() || std::find(exts.begin(), exts.end(), ext) != exts.end()) files.push_back(entry.path());
  }
  // Directory iteration order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "veltest-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so path_ must be taken from tmpl afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ReadFileBytes(const fs::path& file) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace veltest

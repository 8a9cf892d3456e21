#include "PeerReaders.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"

namespace veltest {

std::string Capture(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int raw = pclose(pipe);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

namespace {

// Writes the file list to a file, so that long lists never meet the shell's limits.
std::string ArgsFile(const std::vector<fs::path>& files, const fs::path& where) {
  std::ofstream out(where);
  for (const fs::path& f : files) out << f.string() << '\n';
  return Quote(where);
}

}  // namespace

std::map<std::string, PeerCounts> Rhino3dmCounts(const std::vector<fs::path>& files, std::string& why) {
  std::map<std::string, PeerCounts> result;
  if (files.empty()) return result;
  ScratchDir scratch;
  const std::string list = ArgsFile(files, scratch / "files.txt");
  int status = 0;
  const std::string out = Capture("tr '\\n' '\\0' < " + list + " | xargs -0 node " +
                                      Quote(RepoDir() / "tests/velio_program/peers.js") + " read 2>&1",
                                  &status);
  if (status != 0) {
    why = "rhino3dm could not be run: " + out.substr(0, 500);
    return result;
  }
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> p = SplitTabs(line);
    if (p.size() < 3 || p[0] != "FILE") continue;
    PeerCounts c;
    c.ok = p[2] == "1";
    if (c.ok && p.size() >= 8) {
      c.objects = std::stoll(p[3]);
      c.meshes = std::stoll(p[4]);
      c.triangles = std::stoll(p[5]);
      c.points = std::stoll(p[6]);
      c.curves = std::stoll(p[7]);
    }
    result[p[1]] = c;
  }
  return result;
}

long long AssimpTriangles(const fs::path& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file.string(), aiProcess_Triangulate);
  if (!scene) return -1;
  long long triangles = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i)
    for (unsigned f = 0; f < scene->mMeshes[i]->mNumFaces; ++f)
      if (scene->mMeshes[i]->mFaces[f].mNumIndices == 3) ++triangles;
  return triangles;
}

std::map<std::string, PeerCounts> EzdxfCounts(const std::vector<fs::path>& files, std::string& why) {
  std::map<std::string, PeerCounts> result;
  if (files.empty()) return result;
  ScratchDir scratch;
  const std::string list = ArgsFile(files, scratch / "files.txt");
  int status = 0;
  const std::string out = Capture("tr '\\n' '\\0' < " + list + " | xargs -0 /usr/bin/python3 " +
                                      Quote(RepoDir() / "tests/velio_program/ezdxf_check.py") + " 2>&1",
                                  &status);
  if (status != 0) {
    why = "ezdxf could not be run: " + out.substr(0, 500);
    return result;
  }
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> p = SplitTabs(line);
    if (p.size() < 3 || p[0] != "FILE") continue;
    PeerCounts c;
    c.ok = p.size() >= 5;
    if (c.ok) {
      c.auditErrors = std::stoll(p[2]);
      c.entities = p[3];
      c.faces = std::stoll(p[4]);
    }
    result[p[1]] = c;
  }
  return result;
}

}  // namespace veltest

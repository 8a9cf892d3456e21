/*
 * Runs outside readers over model files and turns their answers into counts. Rhino3dmCounts and
 * EzdxfCounts give RunOverFiles a script's command line; it passes the paths through xargs with
 * Capture, and each caller reads the returned fields by position into PeerCounts, keyed by the
 * second field. AssimpTriangles instead loads the file in this process, and StlFacets reads the
 * bytes itself. When a script fails, the map is empty and `why` holds the start of its output.
 */
#include "PeerReaders.h"

#include <cstring>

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
  // pclose gives a wait status, not an exit code, so it is unpacked; an end by signal gives -1, as
  // a failed popen does.
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Empty fields between tabs are kept, so positions hold, but one after a final tab is dropped:
// "a\t\tb" gives three parts, "a\t" one.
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

// Runs `program` (a shell command line) over the files, its output one line
// per file; the lines starting "FILE", split at tabs.
std::vector<std::vector<std::string>> RunOverFiles(const std::string& program, const std::vector<fs::path>& files,
                                                   const char* peer, std::string& why) {
  std::vector<std::vector<std::string>> lines;
  if (files.empty()) return lines;
  ScratchDir scratch;
  const std::string list = ArgsFile(files, scratch / "files.txt");
  int status = 0;
  // NUL separators let xargs take paths with spaces or quotes whole. Standard error is merged in
  // so that `why` can quote it.
  const std::string out = Capture("tr '\\n' '\\0' < " + list + " | xargs -0 " + program + " 2>&1", &status);
  if (status != 0) {
    why = std::string(peer) + " could not be run: " + out.substr(0, 500);
    return lines;
  }
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> p = SplitTabs(line);
    // Three fields at least, so callers may read p[1] and p[2] unchecked; other output is skipped.
    if (p.size() >= 3 && p[0] == "FILE") lines.push_back(std::move(p));
  }
  return lines;
}

}  // namespace

std::map<std::string, PeerCounts> Rhino3dmCounts(const std::vector<fs::path>& files, std::string& why) {
  std::map<std::string, PeerCounts> result;
  const std::string program = "node " + Quote(RepoDir() / "tests/velio_program/peers.js") + " read";
  for (const std::vector<std::string>& p : RunOverFiles(program, files, "rhino3dm", why)) {
    PeerCounts c;
    c.ok = p[2] == "1";
    if (c.ok && p.size() >= 8) {
      c.objects = std::stoll(p[3]);
      c.meshes = std::stoll(p[4]);
      c.triangles = std::stoll(p[5]);
      c.points = std::stoll(p[6]);
      c.curves = std::stoll(p[7]);
    }
    // A line of 8 to 10 fields keeps its first counts and leaves the brep counts at 0.
    if (c.ok && p.size() >= 11) {
      c.breps = std::stoll(p[8]);
      c.invalidBreps = std::stoll(p[9]);
      c.solidBreps = std::stoll(p[10]);
    }
    result[p[1]] = c;
  }
  return result;
}

long long AssimpTriangles(const fs::path& file) {
  Assimp::Importer importer;
  // A quad becomes two triangles; points and lines stay faces of one or two indices, hence the
  // test for three below.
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
  const std::string program = "/usr/bin/python3 " + Quote(RepoDir() / "tests/velio_program/ezdxf_check.py");
  for (const std::vector<std::string>& p : RunOverFiles(program, files, "ezdxf", why)) {
    PeerCounts c;
    // Success here is the number of fields, not a flag in the line.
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

long long StlFacets(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file);
  if (bytes.size() < 84) return -1;
  uint32_t n = 0;
  std::memcpy(&n, bytes.data() + 80, 4);
  // 80 header bytes, a 4-byte count, then 50 bytes a facet: two facets need 184. 50ull keeps a
  // large count from wrapping in 32 bits.
  return bytes.size() == 84 + 50ull * n ? static_cast<long long>(n) : -1;
}

}  // namespace veltest

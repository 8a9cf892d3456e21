/*
 * Puts the input bytes in a scratch file, reads it back through the list and the single-mesh
 * readers, and writes the results out again. Both steps share one lazily made folder whose files
 * are overwritten by each input, so inputs have to run one after another within a process.
 */
#include "FuzzMeshFormats.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VelOBJ.h"
#include "VelSTL.h"

namespace {

// The readers take file names: the bytes go to one scratch file per process,
// beside the files the writers produce. The folder is removed at exit.
class ScratchFiles {
 public:
  ScratchFiles() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velfuzz-XXXXXX";
    // On failure folder_ stays empty, which makes Write refuse and both fuzzing steps return false
    // before any reader runs.
    if (mkdtemp(pattern.data())) folder_ = pattern;
  }
  ~ScratchFiles() {
    for (const char* name : {"/in", "/out.stl", "/out.obj", "/out.mtl"}) std::remove((folder_ + name).c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }
  std::string Path(const char* name) const { return folder_ + name; }
  bool Write(const std::uint8_t* data, std::size_t size) const {
    if (folder_.empty()) return false;
    std::FILE* fp = std::fopen(Path("/in").c_str(), "wb");
    if (!fp) return false;
    const bool ok = std::fwrite(data, 1, size, fp) == size;
    // fclose runs first, so the handle is released even after a short fwrite, and an error while
    // flushing buffered bytes also counts as failure.
    return std::fclose(fp) == 0 && ok;
  }

 private:
  std::string folder_;
};

const ScratchFiles& Scratch() {
  static const ScratchFiles files;
  return files;
}

}  // namespace

bool VelFuzzSTL(const std::uint8_t* data, std::size_t size) {
  const ScratchFiles& files = Scratch();
  if (!files.Write(data, size)) return false;
  const CString in = files.Path("/in").c_str();
  ON_ClassArray<ON_Mesh> meshes;
  const bool rc = VelSTL::STLToMesh(in, meshes) == 1;
  ON_Mesh merged;
  VelSTL::STLToMesh(in, merged);
  // Whatever was read must write out again.
  const CString out = files.Path("/out.stl").c_str();
  VelSTL::MeshToSTL(meshes, out, 1);
  VelSTL::MeshToSTL(merged, out, 0);
  return rc;
}

bool VelFuzzOBJ(const std::uint8_t* data, std::size_t size) {
  const ScratchFiles& files = Scratch();
  if (!files.Write(data, size)) return false;
  const CString in = files.Path("/in").c_str();
  ON_ClassArray<ON_Mesh> meshes;
  const bool rc = VelOBJ::OBJToMesh(in, meshes) == 1;
  ON_Mesh one;
  // The single mesh is written only if its read succeeded; the list is written either way, over
  // the same out.obj.
  if (VelOBJ::OBJToMesh(in, one)) VelOBJ::MeshToOBJ(one, files.Path("/out.obj").c_str(), 1);
  VelOBJ::MeshToOBJ(meshes, files.Path("/out.obj").c_str(), 0, 0);
  return rc;
}

/*
 * Writes the input to a temporary file, runs the 3DM display mesh conversion on it and deletes the
 * file; the meshes are dropped and only success is reported.
 */
#include "FuzzDisplayMeshes.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Vel3DM.h"

bool VelFuzzDisplayMeshes(const std::uint8_t* data, std::size_t size) {
  // The call reads a named file: a fresh private one per input.
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vel_fuzz_display_XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bool read = false;
  // A short write, as on a full disk, skips the read, so a truncated copy is never converted.
  if (written == size) {
    VelDisplayMeshOptions options;
    options.bUseStoredMeshes = 0;
    ON_ClassArray<ON_Mesh> meshes;
    VelDisplayMeshReport report;
    read = Vel3DM::_3DMToDisplayMeshes(path.c_str(), meshes, options, &report) == 1;
  }
  ::unlink(path.c_str());
  return read;
}

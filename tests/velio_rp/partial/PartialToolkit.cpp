// Toolkits that lack one entry point, for the binding's "Error locating
// function" paths. The one without IsPasswordValid has a ConvertFile that
// reports, instead of converting, the folder of the STL file it was handed:
// its permissions and path ("folder 700 /path").
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "RPToolkit.h"

#ifdef RP_PARTIAL_NO_CHECK
RPTOOLKIT_API int ConvertFile(const char* source, const char* destination, const char* /*sourcePassword*/,
                              const char* /*destinationPassword*/, char* message) {
  auto isSTL = [](const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && std::strcmp(name + n - 4, ".stl") == 0;
  };
  std::string stl = isSTL(source) ? source : destination;
  std::string folder = stl.substr(0, stl.rfind('/'));
  struct stat st {};
  stat(folder.c_str(), &st);
  std::snprintf(message, RPTOOLKIT_MESSAGE_SIZE, "folder %o %s", unsigned(st.st_mode & 07777), folder.c_str());
  return 0;
}
#endif

#ifdef RP_PARTIAL_NO_CONVERT
RPTOOLKIT_API int IsPasswordValid(const char* /*rpFile*/, const char* /*password*/) { return 1; }
#endif

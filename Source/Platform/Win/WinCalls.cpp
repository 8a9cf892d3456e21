/*
 * Carries out a set of Windows calls on Linux: library loading goes to dlopen, path helpers to
 * plain string work, and ShellExecuteA to a spawned opener program. A module handle is the
 * loader's link map pointer seen as an HMODULE, so handles from loading, name lookup and address
 * lookup can be compared with each other. Loading and name lookup leave an error code per thread,
 * and loading also keeps an error text per thread. A bare library name is tried in the program's
 * own folder before the loader's search.
 */
#include "WinCalls.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AfxWin.h"

extern char** environ;

namespace {

thread_local DWORD t_lastError = 0;
thread_local std::string t_loadError;

std::string ProgramPath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length; a failed call
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare name gives an empty string and "/a.so" gives "/", so callers can tell no folder from
  // the root folder.
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// Files a bare library name stands for, in the order they are tried.
std::vector<std::string> CandidateFiles(const std::string& name) {
  // "geo.dll" and "geo" both give libgeo.so and then geo.so, while "libz.so.1" is already a Linux
  // name and stays alone.
  if (EndsWithNoCase(name, ".so") || name.find(".so.") != std::string::npos) return {name};
  std::string base = EndsWithNoCase(name, ".dll") ? name.substr(0, name.size() - 4) : name;
  if (base.empty()) return {};
  return {"lib" + base + ".so", base + ".so"};
}

// The link maps of every loaded object, the program's first.
std::vector<struct link_map*> LoadedMaps() {
  std::vector<struct link_map*> maps;
  // A null name opens the program itself, whose link map heads the list. The collected pointers
  // are borrowed and hold only while their objects stay loaded.
  void* self = dlopen(nullptr, RTLD_LAZY);
  struct link_map* map = nullptr;
  if (self && dlinfo(self, RTLD_DI_LINKMAP, &map) == 0) {
    for (; map; map = map->l_next) maps.push_back(map);
  }
  if (self) dlclose(self);
  return maps;
}

struct link_map* ValidMap(HMODULE module) {
  // The handle is only compared, not read through, so a stale or made-up one gives null instead of
  // a bad access.
  for (struct link_map* map : LoadedMaps()) {
    if (reinterpret_cast<HMODULE>(map) == module) return map;
  }
  return nullptr;
}

// True when a relative folder of LD_LIBRARY_PATH (an empty entry is the current
// folder) holds `file`: the loader's bare-name search would then look at the
// current folder, which we never do.
bool SearchWouldHitCurrentFolder(const std::string& file) {
  const char* env = std::getenv("LD_LIBRARY_PATH");
  if (!env) return false;
  std::string paths(env);
  size_t start = 0;
  for (;;) {
    // Both separators count, and the last entry is checked before the loop ends. In ":/opt/lib"
    // the first entry is empty and stands for the current folder.
    size_t end = paths.find_first_of(":;", start);
    std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty() || dir[0] != '/') {
      if (IsFile((dir.empty() ? std::string(".") : dir) + "/" + file)) return true;
    }
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// `file` in `dir`; Windows names ignore case, so a file differing only in case also counts.
std::string FindInFolder(const std::string& dir, const std::string& file) {
  // With an empty folder the joined path would start with a slash and look in the root folder.
  if (dir.empty()) return std::string();
  // An exact match wins; otherwise the first entry that readdir returns with the same letters is
  // taken.
  if (IsFile(dir + "/" + file)) return dir + "/" + file;
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      if (strcasecmp(entry->d_name, file.c_str()) == 0 && IsFile(dir + "/" + entry->d_name)) {
        found = dir + "/" + entry->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

void* OpenPath(const std::string& path, int mode) {
  void* handle = dlopen(path.c_str(), mode);
  if (!handle) {
    // dlerror clears its message when read, so it is called once and the text is copied.
    const char* err = dlerror();
    t_loadError = err ? err : "unable to load " + path;
  }
  return handle;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }
// The pointer is good until the next load on the same thread changes the string. Read it only
// after a failed load: a success can leave the text of an earlier candidate.
LPCSTR GetLastLoadErrorText() { return t_loadError.c_str(); }

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
  t_loadError.clear();
  if (!fileName || !*fileName || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    t_loadError = "invalid library name";
    return nullptr;
  }
  // Lazy binding lets a library load even when some of its functions cannot be resolved yet.
  // RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  int mode = (flags & DONT_RESOLVE_DLL_REFERENCES) ? (RTLD_LAZY | RTLD_LOCAL) : (RTLD_NOW | RTLD_LOCAL);
  std::string name(fileName);
  std::replace(name.begin(), name.end(), '\\', '/');

  void* handle = nullptr;
  if (name.find('/') != std::string::npos) {
    handle = OpenPath(name, mode);  // a path, used as given
  } else {
    const std::string programDir = DirName(ProgramPath());
    const std::string cwd = RealPath(".");
    for (const std::string& candidate : CandidateFiles(name)) {
      // A file found here that fails to open does not end the search; the same candidate then goes
      // to the loader.
      std::string local = FindInFolder(programDir, candidate);
      if (!local.empty()) {
        handle = OpenPath(local, mode);
        if (handle) break;
      }
      if (SearchWouldHitCurrentFolder(candidate)) continue;
      // The loader's own search: RUNPATH, LD_LIBRARY_PATH, cache, system folders.
      handle = OpenPath(candidate, mode);
      if (!handle) continue;
      struct link_map* map = nullptr;
      // The loader may reach the current folder by a route the check above does not cover, so the
      // folder of the opened file is compared as well. The match is allowed when the program
      // itself lives in that folder.
      if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && DirName(RealPath(map->l_name)) == cwd &&
          cwd != RealPath(programDir)) {
        dlclose(handle);  // found in the current folder after all: refused
        handle = nullptr;
        t_loadError = "refusing " + candidate + " from the current folder";
        continue;
      }
      break;
    }
    // Reached with no text when no candidate was handed to dlopen, for example when each one was
    // skipped.
    if (!handle && t_loadError.empty()) t_loadError = "no library file for " + name;
  }
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // An ordinal is a small number packed into the pointer, so it must be turned away before dlsym
  // reads it as a string.
  if (!module || !procName || IS_INTRESOURCE(procName)) {
    SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  dlerror();
  void* sym = dlsym(reinterpret_cast<void*>(module), procName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // This drops one reference; the library stays loaded while others hold it.
  return dlclose(reinterpret_cast<void*>(module)) == 0 ? TRUE : FALSE;
}

// Finds a library that is already loaded and takes no reference, so the result must not be passed
// to FreeLibrary to balance this call. A null name gives the program itself.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
  std::vector<struct link_map*> maps = LoadedMaps();
  if (!moduleName) return maps.empty() ? nullptr : reinterpret_cast<HMODULE>(maps.front());
  std::string name(moduleName);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::vector<std::string> wanted{BaseName(name)};
  // "geo.dll" also matches a loaded libgeo.so, while "libz.so.1" matches only itself, ignoring
  // case.
  if (EndsWithNoCase(wanted[0], ".dll") || wanted[0].find('.') == std::string::npos) {
    for (const std::string& c : CandidateFiles(wanted[0])) wanted.push_back(c);
  }
  // Entry 0 is the program, which is handed out only for a null name.
  for (size_t i = 1; i < maps.size(); ++i) {
    if (!maps[i]->l_name || !maps[i]->l_name[0]) continue;
    std::string base = BaseName(maps[i]->l_name);
    for (const std::string& w : wanted) {
      if (strcasecmp(base.c_str(), w.c_str()) == 0) return reinterpret_cast<HMODULE>(maps[i]);
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path;
  if (!module) {
    path = ProgramPath();
  } else {
    // The handle is looked up among the loaded objects before its name is read.
    struct link_map* map = ValidMap(module);
    if (!map) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      fileName[0] = '\0';
      return 0;
    }
    // The program's own link map has an empty name, so its path comes from /proc.
    path = (map->l_name && map->l_name[0]) ? RealPath(map->l_name) : ProgramPath();
  }
  // The terminator needs room too: a path of 10 characters needs size 11. With size 10, nine
  // characters are copied and 10 is returned, so a result equal to size means the path was cut.
  if (path.size() >= size) {
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleFromAddress(const void* address) {
  Dl_info info{};
  struct link_map* map = nullptr;
  // dladdr1 finds the object whose memory holds the address. No reference is taken, and the error
  // code is left alone.
  if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return nullptr;
  return reinterpret_cast<HMODULE>(map);
}

// ---------------------------------------------------------------------------
// C run-time names

namespace {

void CopyPart(char* out, size_t limit, const char* begin, const char* end) {
  if (!out) return;
  // The limit includes the terminator, so it must be at least 1; longer parts are cut.
  size_t n = std::min(static_cast<size_t>(end - begin), limit - 1);
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

}  // namespace

// Splits at the last slash of either kind and at the last dot after it: "/a/b.c.txt" gives "/a/",
// "b.c" and ".txt". The folder keeps its slash and the extension its dot, and an output passed as
// null is skipped.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (drive) drive[0] = '\0';  // no drive letters on this system
  if (!path) path = "";
  const char* end = path + std::strlen(path);
  const char* nameStart = path;
  for (const char* p = path; p < end; ++p) {
    if (*p == '/' || *p == '\\') nameStart = p + 1;
  }
  const char* dot = nullptr;
  // Starting at the name keeps a dot in a folder name from being taken for the extension. A name
  // such as ".profile" is all extension.
  for (const char* p = nameStart; p < end; ++p) {
    if (*p == '.') dot = p;
  }
  if (!dot) dot = end;
  CopyPart(dir, _MAX_DIR, path, nameStart);
  CopyPart(fname, _MAX_FNAME, nameStart, dot);
  CopyPart(ext, _MAX_EXT, dot, end);
}

// Joins the parts and adds a missing colon, slash or dot: "a", "b" and "txt" give "a/b.txt". The
// buffer must hold _MAX_PATH characters, as a longer result is cut to that size with its
// terminator.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string out;
  if (drive && *drive) {
    out += drive;
    if (out.back() != ':') out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (out.back() != '/' && out.back() != '\\') out += '/';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  out.resize(std::min(out.size(), static_cast<size_t>(_MAX_PATH - 1)));
  std::memcpy(path, out.c_str(), out.size() + 1);
}

int _unlink(const char* fileName) { return fileName ? unlink(fileName) : -1; }

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

int _strnicmp(const char* a, const char* b, size_t count) { return strncasecmp(a, b, count); }

// ---------------------------------------------------------------------------
// ShellExecuteA

namespace {

// The handle only carries a number; it must be compared, not used as a pointer.
HINSTANCE ShellResult(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsUrl(const std::string& s) {
  size_t colon = s.find(':');
  // At least two characters must come before the colon, so "C:/x" counts as a path with a drive
  // letter.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  }
  return s.compare(colon, 3, "://") == 0 || s.compare(0, 7, "mailto:") == 0;
}

std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* env = std::getenv("PATH");
  std::string paths = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = paths.find(':', start);
    std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only absolute folders: a program is never taken from the current folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + program;
      // Folders can pass the X_OK test as well, so the file check is needed.
      if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

// Splits parameters at blanks; double quotes group (and are removed).
std::vector<std::string> SplitParameters(const char* params) {
  std::vector<std::string> out;
  if (!params) return out;
  std::string current;
  bool inQuotes = false;
  // Tells an empty quoted argument from no argument: a "" "b c" gives three, the second one empty.
  // An unclosed quote runs to the end of the text.
  bool have = false;
  for (const char* p = params; *p; ++p) {
    if (*p == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if (!inQuotes && (*p == ' ' || *p == '\t')) {
      if (have) out.push_back(current);
      current.clear();
      have = false;
    } else {
      current += *p;
      have = true;
    }
  }
  if (have) out.push_back(current);
  return out;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*hwnd*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT /*showCommand*/) {
  // A missing or empty operation means open; other verbs are turned down.
  if (operation && *operation && strcasecmp(operation, "open") != 0) return ShellResult(SE_ERR_NOASSOC);
  if (!file || !*file) return ShellResult(SE_ERR_FNF);
  std::string target(file);
  std::string dir = directory ? std::string(directory) : std::string();
  std::replace(dir.begin(), dir.end(), '\\', '/');
  struct stat st {};
  if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return ShellResult(SE_ERR_PNF);
  if (!IsUrl(target)) {
    std::replace(target.begin(), target.end(), '\\', '/');
    // A relative target is tested against the given folder because the opener will start there.
    // The opener still gets the unresolved target, which names the same file from that folder.
    std::string resolved = (!dir.empty() && target[0] != '/') ? dir + "/" + target : target;
    if (stat(resolved.c_str(), &st) != 0) return ShellResult(SE_ERR_FNF);
  }

  const char* opener = std::getenv("VEL_OPENER");
  std::string program = FindProgram(opener && *opener ? opener : "xdg-open");
  if (program.empty()) return ShellResult(SE_ERR_NOASSOC);

  std::vector<std::string> args{program, target};
  for (std::string& p : SplitParameters(parameters)) args.push_back(std::move(p));
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn is done.
  // Each argument reaches the program whole, with no shell to split it.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keeps the opener from reading the caller's standard input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return ShellResult(SE_ERR_NOASSOC);

  int status = 0;
  // The call blocks until the opener exits, since its exit status decides the result. A wait
  // interrupted by a signal is started again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ShellResult(SE_ERR_NOASSOC);
  }
  if (!WIFEXITED(status)) return ShellResult(SE_ERR_NOASSOC);
  switch (WEXITSTATUS(status)) {
    case 0: return ShellResult(42);          // any value above 32 means success
    case 2: return ShellResult(SE_ERR_FNF);  // the opener's "file does not exist"
    default: return ShellResult(SE_ERR_NOASSOC);
  }
}

// ---------------------------------------------------------------------------
// Windows and resources

HBITMAP LoadBitmapA(HINSTANCE /*instance*/, LPCSTR /*bitmapName*/) { return nullptr; }

// The rectangle is not passed on, so a request for a small area is handled like one for the whole
// window. A handle that the lookup does not know gives FALSE.
BOOL InvalidateRect(HWND hwnd, const RECT* /*rect*/, BOOL erase) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return FALSE;
  wnd->Invalidate(erase);
  return TRUE;
}

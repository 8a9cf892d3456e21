/*
 * Implements a registry held in process memory, and the state behind several window helpers. All
 * VelRegistry objects share one locked store; each has its own root, current path and status, so
 * SetKey chooses the key on which the value methods then work. The toolbar, drop list, MDI client
 * and splash screen mainly check and record what they are given, while the check message box hands
 * its text to the UI driver.
 */
#include "VelGUIControls.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

// ---------------------------------------------------------------------------
// VelRegistry: keys and value names are case-insensitive, as in the Windows registry.

namespace {

// `isInt` says which field counts. The other may still hold an earlier write, so readers must test
// it first.
struct RegValue {
  bool isInt = false;
  CString text;
  int number = 0;
};

// The map is flat: creating "a\b" does not create "a", and KeyExists("a") stays false until that
// key is made itself.
struct RegistryStore {
  // Guards `keys`. It is not recursive, so a method that holds it must not call another one that
  // locks.
  std::mutex mutex;
  // (root, lower-case path) -> (lower-case name -> value)
  std::map<std::pair<ULONG_PTR, std::string>, std::map<std::string, RegValue>> keys;
};

RegistryStore& Store() {
  // Built on first use, so it is ready even for calls made while other static objects are being
  // constructed.
  static RegistryStore store;
  return store;
}

// Gives one spelling for each key: "/Software/App/" and "software\app" both become "software\app".
// Every lookup must go through here, or equal paths would miss each other.
std::string KeyOf(LPCSTR path) {
  CString p(path);
  p.Replace('/', '\\');
  p.Trim('\\');
  p.MakeLower();
  return p.str();
}

// Slashes stay as they are, because a value name is not a path.
std::string NameOf(LPCSTR name) {
  CString n(name);
  n.MakeLower();
  return n.str();
}

}  // namespace

VelRegistry::VelRegistry(HKEY root) : m_hRootKey(root) {}

// The old path was chosen under the former root, so it is dropped and SetKey has to choose again.
void VelRegistry::SetRootKey(HKEY root) {
  m_hRootKey = root;
  m_strCurrentPath.Empty();
}

// On failure the current path stays as it was; only the status changes.
BOOL VelRegistry::SetKey(LPCSTR path, BOOL create) {
  std::string key = KeyOf(path);
  if (key.empty()) {
    m_dwStatus = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto id = std::make_pair(reinterpret_cast<ULONG_PTR>(m_hRootKey), key);
  if (!s.keys.count(id)) {
    if (!create) {
      m_dwStatus = ERROR_FILE_NOT_FOUND;
      return FALSE;
    }
    // operator[] is used for its side effect of adding an empty key.
    s.keys[id];
  }
  // Keeps the caller's spelling; the methods that use it pass it through KeyOf each time.
  m_strCurrentPath = path;
  m_dwStatus = ERROR_SUCCESS;
  return TRUE;
}

BOOL VelRegistry::KeyExists(LPCSTR path) const {
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.keys.count({reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(path)}) ? TRUE : FALSE;
}

BOOL VelRegistry::DeleteKey(LPCSTR path) {
  std::string key = KeyOf(path);
  if (key.empty()) return FALSE;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  ULONG_PTR root = reinterpret_cast<ULONG_PTR>(m_hRootKey);
  bool any = false;
  for (auto it = s.keys.begin(); it != s.keys.end();) {
    const std::string& k = it->first.second;
    if (it->first.first == root && (k == key || k.compare(0, key.size() + 1, key + "\\") == 0)) {
      // erase returns the next entry; `k` refers into the erased one and must not be used after
      // this.
      it = s.keys.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  if (any && KeyOf(m_strCurrentPath) == key) m_strCurrentPath.Empty();
  m_dwStatus = any ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  return any ? TRUE : FALSE;
}

BOOL VelRegistry::WriteString(LPCSTR name, LPCSTR value) {
  if (!PathIsValid()) return FALSE;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Adds the key and the value when either is absent. Writing over an integer turns it into a
  // string, so ReadInt then gives its default.
  RegValue& v = s.keys[{reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)}][NameOf(name)];
  v.isInt = false;
  v.text = value;
  return TRUE;
}

CString VelRegistry::ReadString(LPCSTR name, LPCSTR defaultValue) const {
  if (!PathIsValid()) return CString(defaultValue);
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto key = s.keys.find({reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)});
  if (key == s.keys.end()) return CString(defaultValue);
  auto v = key->second.find(NameOf(name));
  // Types are not converted: an integer read as a string gives the default, just as a missing
  // value does.
  if (v == key->second.end() || v->second.isInt) return CString(defaultValue);
  return v->second.text;
}

BOOL VelRegistry::WriteInt(LPCSTR name, int value) {
  if (!PathIsValid()) return FALSE;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  RegValue& v = s.keys[{reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)}][NameOf(name)];
  v.isInt = true;
  v.number = value;
  return TRUE;
}

int VelRegistry::ReadInt(LPCSTR name, int defaultValue) const {
  if (!PathIsValid()) return defaultValue;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto key = s.keys.find({reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)});
  if (key == s.keys.end()) return defaultValue;
  auto v = key->second.find(NameOf(name));
  // Text is not parsed: after WriteString("w", "5"), ReadInt("w", 3) gives 3.
  if (v == key->second.end() || !v->second.isInt) return defaultValue;
  return v->second.number;
}

BOOL VelRegistry::ValueExists(LPCSTR name) const {
  if (!PathIsValid()) return FALSE;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto key = s.keys.find({reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)});
  // Counts strings and integers alike, so a true answer does not promise that a particular Read
  // method will find the value.
  return key != s.keys.end() && key->second.count(NameOf(name)) ? TRUE : FALSE;
}

BOOL VelRegistry::DeleteValue(LPCSTR name) {
  if (!PathIsValid()) return FALSE;
  RegistryStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto key = s.keys.find({reinterpret_cast<ULONG_PTR>(m_hRootKey), KeyOf(m_strCurrentPath)});
  // Only the value goes; a key that loses its last one still exists.
  return key != s.keys.end() && key->second.erase(NameOf(name)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// VelToolbar

BOOL VelToolbar::LoadBitmapA(LPCSTR resourceName) {
  if (!resourceName) return FALSE;
  // A resource "name" can be a small number cast to a pointer, as MAKEINTRESOURCE makes it. This
  // test must come before any use as text, which would read from an invalid address. Number and
  // name exclude each other, so setting one clears the other.
  if (IS_INTRESOURCE(resourceName)) {
    m_nBitmapId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(resourceName));
    m_strBitmapName.Empty();
    return m_nBitmapId != 0;
  }
  m_nBitmapId = 0;
  m_strBitmapName = resourceName;
  return !m_strBitmapName.IsEmpty();
}

// ---------------------------------------------------------------------------
// VelCheckMessageBox

VelCheckMessageBox::VelCheckMessageBox(CWnd* parent, LPCSTR checkText) : m_pParent(parent), m_strCheckText(checkText) {}

int VelCheckMessageBox::Show(LPCSTR text, LPCSTR caption, UINT type) {
  return AfxGetUIDriver().MessageBox(text, caption, type);
}

// ---------------------------------------------------------------------------
// VelFileDropListCtrl

BOOL VelFileDropListCtrl::SetDropMode(const DROPLISTMODE& mode) {
  // An empty extension would become just "." in DropFile and match only names that end in a dot.
  // The former mode stays in force on refusal.
  if ((mode.iMask & DL_FILTER_EXTENSION) && mode.csFileExt.IsEmpty()) return FALSE;
  m_dropMode = mode;
  return TRUE;
}

int VelFileDropListCtrl::DropFile(LPCSTR path) {
  CString file(path);
  if (file.IsEmpty() || !(m_dropMode.iMask & DL_ACCEPT_FILES)) return -1;
  if (m_dropMode.iMask & DL_FILTER_EXTENSION) {
    CString ext = m_dropMode.csFileExt;
    // "stl" and ".stl" are both accepted as settings. With the dot included, "partstl" does not
    // pass for an STL file.
    if (ext.Left(1) != ".") ext = "." + ext;
    if (file.Right(ext.GetLength()).CompareNoCase(ext) != 0) return -1;
  }
  if (!(m_dropMode.iMask & DL_ALLOW_DUPLICATES)) {
    for (const CString& f : m_files) {
      // Compares the exact text, so "A.stl" and "a.stl" are two entries although the extension
      // test ignores case.
      if (f == file) return -1;
    }
  }
  return static_cast<int>(m_files.Add(file));
}

// ---------------------------------------------------------------------------
// VelMDIClient

BOOL VelMDIClient::SetBitmap(LPCSTR fileName) {
  std::FILE* f = fileName ? std::fopen(fileName, "rb") : nullptr;
  if (!f) return FALSE;
  // 26 bytes reach just to the end of the height field at offset 22; no pixels are read.
  unsigned char header[26] = {};
  size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (n != sizeof header || header[0] != 'B' || header[1] != 'M') return FALSE;
  // Each byte is widened to unsigned before the shift, because a top byte of 128 or more would
  // overflow a signed int.
  auto le32 = [&](int at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(header[at]) | (static_cast<std::uint32_t>(header[at + 1]) << 8) |
        (static_cast<std::uint32_t>(header[at + 2]) << 16) | (static_cast<std::uint32_t>(header[at + 3]) << 24));
  };
  std::int32_t width = le32(18);
  std::int32_t height = le32(22);
  // A negative height is valid and marks rows stored from the top down. INT32_MIN is refused
  // because its negation does not fit in 32 bits.
  if (width <= 0 || height == 0 || height == INT32_MIN) return FALSE;
  // Set only after all checks, so a bad file leaves the former image in place.
  m_strFileName = fileName;
  m_sizeImage = CSize(width, height < 0 ? -height : height);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// VelSplashScreen and VelBalloon

VelSplashScreen::~VelSplashScreen() { Hide(); }

// Only records the request; the duration is stored and no timer starts here, so the visible flag
// stays set until Hide clears it.
void VelSplashScreen::Show(UINT bitmapId, DWORD durationMs, HWND parent) {
  m_nBitmapId = bitmapId;
  m_dwDuration = durationMs;
  m_hParent = parent;
  m_bVisible = TRUE;
}

void VelSplashScreen::Hide() { m_bVisible = FALSE; }

VelBalloon::~VelBalloon() = default;

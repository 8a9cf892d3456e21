// Window and helper classes of the maker's GUI library: registry access,
// toolbar, check message box, file-drop list, button, MDI client, splash
// screen, balloon tip. Without a window system they keep their state in memory.
#pragma once

#include <map>

#include "ClassLib.h"
#include "WinCalls.h"

// Registry access under one root key. Values live in a process-wide in-memory store.
class VelRegistry {
 public:
  explicit VelRegistry(HKEY root = HKEY_CURRENT_USER);
  VelRegistry(const VelRegistry& other)
      : m_dwStatus(other.m_dwStatus),
        m_hRootKey(other.m_hRootKey),
        m_dwOptions(other.m_dwOptions),
        m_strCurrentPath(other.m_strCurrentPath) {}
  VelRegistry& operator=(const VelRegistry& other) {
    m_dwStatus = other.m_dwStatus;
    m_hRootKey = other.m_hRootKey;
    m_dwOptions = other.m_dwOptions;
    m_strCurrentPath = other.m_strCurrentPath;
    return *this;
  }
  virtual ~VelRegistry() = default;

  int PathIsValid() const { return m_strCurrentPath.IsEmpty() ? 0 : 1; }
  CString GetCurrentPath() const { return m_strCurrentPath; }
  HKEY GetRootKey() const { return m_hRootKey; }

  void SetRootKey(HKEY root);
  // Makes `path` ("Software\\Maker\\Product") current; with `create` the key is made when missing.
  BOOL SetKey(LPCSTR path, BOOL create);
  BOOL KeyExists(LPCSTR path) const;
  void CloseKey() { m_strCurrentPath.Empty(); }
  BOOL DeleteKey(LPCSTR path);
  BOOL WriteString(LPCSTR name, LPCSTR value);
  CString ReadString(LPCSTR name, LPCSTR defaultValue) const;
  BOOL WriteInt(LPCSTR name, int value);
  int ReadInt(LPCSTR name, int defaultValue) const;
  BOOL ValueExists(LPCSTR name) const;
  BOOL DeleteValue(LPCSTR name);

 private:
  DWORD m_dwStatus = 0;  // result of the last operation (ERROR_SUCCESS or a failure code)
  HKEY m_hRootKey;
  DWORD m_dwOptions = 0;
  CString m_strCurrentPath;
};

// Toolbar with text and icon options.
class VelToolbar : public CWnd {
 public:
  enum TextOptions { toTextLabels = 0, toTextOnRight, toNoTextLabels, toNone };
  enum IconOptions { ioSmallIcons = 0, ioLargeIcons, ioNone };

  VelToolbar() = default;
  TextOptions GetTextOptions() const { return m_eTextOptions; }
  IconOptions GetIconOptions() const { return m_eIconOptions; }
  void SetTextOptions(TextOptions options) { m_eTextOptions = options; }
  void SetIconOptions(IconOptions options) { m_eIconOptions = options; }

  BOOL LoadBitmapA(UINT resourceId) { return LoadBitmapA(MAKEINTRESOURCEA(resourceId)); }
  // Takes the toolbar bitmap resource (a name, or a number in integer-resource form).
  BOOL LoadBitmapA(LPCSTR resourceName);
  // The resource last loaded: its number, or 0 for a named one / none.
  UINT GetBitmapResource() const { return m_nBitmapId; }
  const CString& GetBitmapResourceName() const { return m_strBitmapName; }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }

 private:
  TextOptions m_eTextOptions = toTextLabels;
  IconOptions m_eIconOptions = ioSmallIcons;
  UINT m_nBitmapId = 0;
  CString m_strBitmapName;
};

// Message box with a "do not show again" check box.
class VelCheckMessageBox {
 public:
  explicit VelCheckMessageBox(CWnd* parent = nullptr, LPCSTR checkText = "Do not show again");
  virtual ~VelCheckMessageBox() = default;
  // Shows the box through the UI driver; returns the button pressed.
  int Show(LPCSTR text, LPCSTR caption, UINT type = MB_OK);
  CWnd* GetParent() const { return m_pParent; }
  const CString& GetCheckText() const { return m_strCheckText; }
  BOOL IsChecked() const { return m_bChecked; }
  void SetChecked(BOOL checked) { m_bChecked = checked; }

 private:
  CWnd* m_pParent;
  CString m_strCheckText;
  BOOL m_bChecked = FALSE;
};

// What a file-drop list accepts.
struct DROPLISTMODE {
  int iMask = 0;
  CString csFileExt;
  UINT iFlags = 0;
};

class VelFileDropListCtrl : public CWnd {
 public:
  enum { DL_ACCEPT_FILES = 0x01, DL_ACCEPT_FOLDERS = 0x02, DL_ALLOW_DUPLICATES = 0x04, DL_FILTER_EXTENSION = 0x08 };
  enum { DL_USE_CALLBACK = 0x01, DL_FOLDER_TYPE = 0x02 };
  DROPLISTMODE GetDropMode() const { return m_dropMode; }
  BOOL SetDropMode(const DROPLISTMODE& mode);
  // Adds a dropped file when the mode accepts it; returns its index or -1.
  int DropFile(LPCSTR path);
  const CStringArray& GetFiles() const { return m_files; }

 private:
  DROPLISTMODE m_dropMode;
  CStringArray m_files;
};

class VelButton : public CButton {
 public:
  static short GetVersionI() { return 39; }
  static LPCSTR GetVersionC() { return "3.9"; }
};

// MDI client area with a background colour or picture.
class VelMDIClient : public CWnd {
 public:
  enum DisplayModesEnum { DISPLAY_TILED = 0, DISPLAY_CENTERED, DISPLAY_STRETCHED, DISPLAY_CUSTOM };

  VelMDIClient() = default;
  COLORREF GetBkColor() const { return m_crBkColor; }
  DisplayModesEnum GetDisplayMode() const { return m_eDisplayMode; }
  const CString& GetFileName() const { return m_strFileName; }
  const CPoint& GetOrigin() const { return m_ptOrigin; }
  const CSize& GetImageSize() const { return m_sizeImage; }
  int GetAutoSaveRestore() const { return m_bAutoSaveRestore; }
  void SetAutoSaveRestore(int autoSaveRestore) { m_bAutoSaveRestore = autoSaveRestore; }

  void SetOrigin(int x, int y, int redraw = TRUE) {
    m_ptOrigin.x = x;
    m_ptOrigin.y = y;
    if (redraw == TRUE && m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  void SetOrigin(const CPoint& origin, int redraw = TRUE) { SetOrigin(origin.x, origin.y, redraw); }

  void SetBkColor(COLORREF color) { m_crBkColor = color; }
  void SetDisplayMode(DisplayModesEnum mode) { m_eDisplayMode = mode; }
  // Takes a background picture file; the image size is read from BMP files.
  BOOL SetBitmap(LPCSTR fileName);

 private:
  COLORREF m_crBkColor = RGB(128, 128, 128);
  DisplayModesEnum m_eDisplayMode = DISPLAY_TILED;
  CString m_strFileName;
  CPoint m_ptOrigin;
  CSize m_sizeImage;
  int m_bAutoSaveRestore = 0;
};

// Start-up picture shown for a while.
class VelSplashScreen {
 public:
  VelSplashScreen() = default;
  VelSplashScreen(const VelSplashScreen& other) { *this = other; }
  VelSplashScreen& operator=(const VelSplashScreen& other) {
    m_nBitmapId = other.m_nBitmapId;
    m_dwDuration = other.m_dwDuration;
    m_dwStyle = other.m_dwStyle;
    m_bVisible = other.m_bVisible;
    m_hParent = other.m_hParent;
    m_hBitmap = other.m_hBitmap;
    return *this;
  }
  ~VelSplashScreen();

  void Show(UINT bitmapId, DWORD durationMs, HWND parent = nullptr);
  void Hide();
  BOOL IsVisible() const { return m_bVisible; }
  UINT GetBitmapId() const { return m_nBitmapId; }
  DWORD GetDuration() const { return m_dwDuration; }

 private:
  UINT m_nBitmapId = 0;
  DWORD m_dwDuration = 0;
  DWORD m_dwStyle = 0;
  BOOL m_bVisible = FALSE;
  HWND m_hParent = nullptr;
  HBITMAP m_hBitmap = nullptr;
};

// Balloon tips: no state of its own.
class VelBalloon {
 public:
  VelBalloon() = default;
  VelBalloon(const VelBalloon&) {}
  VelBalloon& operator=(const VelBalloon&) { return *this; }
  ~VelBalloon();
};

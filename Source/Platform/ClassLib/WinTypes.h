// Windows basic types, handles and constants used by the ported code.
// Widths follow the Windows ABI (DWORD and LONG are 32 bits even on LP64 Linux).
#pragma once

#include <cstddef>
#include <cstdint>

// BOOL is a plain int, so a true result can be any nonzero value; test it against zero, as a
// comparison with TRUE misses values other than 1.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed-width types are used because `long` is 64 bits on LP64 Linux, which would change structure
// layouts and the point where arithmetic wraps.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef char TCHAR;
// The compiler's wchar_t takes 4 bytes on Linux and 2 on Windows, so compute byte counts with
// sizeof(WCHAR).
typedef wchar_t WCHAR;
// These are as wide as a pointer, so an address or handle survives the round trip; a DWORD would
// drop its upper half on a 64-bit system.
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;

typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;

// Handles are distinct opaque pointer types, as with STRICT on Windows.
#define VEL_DECLARE_HANDLE(name) \
  struct name##__;               \
  typedef struct name##__* name
// Each handle points to its own struct that is only declared here, so passing an HWND where an
// HICON is expected does not compile.
VEL_DECLARE_HANDLE(HWND);
VEL_DECLARE_HANDLE(HINSTANCE);
VEL_DECLARE_HANDLE(HKEY);
VEL_DECLARE_HANDLE(HBITMAP);
VEL_DECLARE_HANDLE(HICON);
VEL_DECLARE_HANDLE(HCURSOR);
VEL_DECLARE_HANDLE(HMENU);
VEL_DECLARE_HANDLE(HDC);
VEL_DECLARE_HANDLE(HBRUSH);
VEL_DECLARE_HANDLE(HFONT);
#undef VEL_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
// Typed handles convert to this void pointer implicitly, but C++ needs a cast to go back.
typedef void* HANDLE;
typedef HANDLE HGLOBAL;

// Entry point returned by GetProcAddress; cast it to the real signature before
// calling. void(*)(void) is the type compilers accept casting to any other
// function type without a warning (-Wcast-function-type).
typedef void (*FARPROC)(void);

#ifndef GUID_DEFINED
#define GUID_DEFINED
// The fields add up to 16 bytes (4 + 2 + 2 + 8) without padding. The GUID_DEFINED guard lets a
// definition included earlier stand in place of this one.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
#endif
typedef GUID UUID;

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define CONST   const
// Literals stay narrow to match TCHAR being char; the two have to change together.
#define _T(x)   x
#define TEXT(x) x

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH   260
#define _MAX_PATH  260
#define _MAX_DRIVE 3
#define _MAX_DIR   256
#define _MAX_FNAME 256
#define _MAX_EXT   256

#define MAKEWORD(a, b)   ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
// The high half is widened to DWORD before the shift, since a WORD would be promoted to int and
// 0x8000 << 16 does not fit there. MAKELONG(1, 0x8000) has the bits 0x80000001 and is negative as
// a LONG.
#define MAKELONG(a, b)   ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l)        ((WORD)((DWORD_PTR)(l)&0xffff))
// Takes bits 16 to 31 only, so the upper half of a 64-bit WPARAM or LPARAM is ignored.
#define HIWORD(l)        ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w)        ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w)        ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
// The step through DWORD stops sign extension: MAKEWPARAM(1, 0x8000) is 0x80000001 on a 64-bit
// system, not 0xFFFFFFFF80000001.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// COLORREF: red in the low byte.
#define RGB(r, g, b)   ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// For example, RGB(255, 128, 0) is 0x000080FF: the low byte gives red 255, the next one green 128
// and the third blue 0.
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Integer resource names.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE(i)  MAKEINTRESOURCEA(i)
// True when all bits above the low 16 are zero, as in MAKEINTRESOURCE(19000), the pointer value
// 0x4A38. Test this before reading a name as text, because such a pointer addresses no string.
// Null also passes.
#define IS_INTRESOURCE(r)   ((((ULONG_PTR)(r)) >> 16) == 0)

// Message-box styles.
#define MB_OK                0x00000000u
#define MB_OKCANCEL          0x00000001u
#define MB_ABORTRETRYIGNORE  0x00000002u
#define MB_YESNOCANCEL       0x00000003u
#define MB_YESNO             0x00000004u
#define MB_RETRYCANCEL       0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
// The button set is a number, not separate flags: MB_YESNOCANCEL (3) contains the bits of
// MB_OKCANCEL (1). Mask the style with this and compare for equality.
#define MB_TYPEMASK          0x0000000Fu
#define MB_ICONHAND          0x00000010u
#define MB_ICONQUESTION      0x00000020u
#define MB_ICONEXCLAMATION   0x00000030u
#define MB_ICONASTERISK      0x00000040u
// Icons are numbered too: MB_ICONEXCLAMATION (0x30) holds the bits of both MB_ICONHAND and
// MB_ICONQUESTION, so mask before comparing.
#define MB_ICONMASK          0x000000F0u
#define MB_ICONERROR         MB_ICONHAND
#define MB_ICONSTOP          MB_ICONHAND
#define MB_ICONWARNING       MB_ICONEXCLAMATION
#define MB_ICONINFORMATION   MB_ICONASTERISK
#define MB_DEFBUTTON1        0x00000000u
#define MB_DEFBUTTON2        0x00000100u
#define MB_DEFBUTTON3        0x00000200u
// (type & MB_DEFMASK) >> 8 gives the zero-based position of the default button; MB_DEFBUTTON2
// gives 1.
#define MB_DEFMASK           0x00000F00u
#define MB_APPLMODAL         0x00000000u
#define MB_SYSTEMMODAL       0x00001000u
#define MB_TASKMODAL         0x00002000u

// Dialog and message-box results.
#define IDOK       1
#define IDCANCEL   2
#define IDABORT    3
#define IDRETRY    4
#define IDIGNORE   5
#define IDYES      6
#define IDNO       7
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#define IDC_STATIC (-1)

// Show commands.
#define SW_HIDE           0
#define SW_SHOWNORMAL     1
#define SW_NORMAL         1
#define SW_SHOWMINIMIZED  2
#define SW_SHOWMAXIMIZED  3
#define SW_MAXIMIZE       3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW           5
#define SW_MINIMIZE       6
#define SW_SHOWDEFAULT    10

// Control notifications (high word of WPARAM in WM_COMMAND).
#define BN_CLICKED    0
// Codes overlap between control kinds, so a notification means something only together with the
// control that sent it. An edit with id 1001 reports EN_CHANGE as MAKEWPARAM(1001, EN_CHANGE),
// which is 0x030003E9.
#define CBN_SELCHANGE 1
#define LBN_SELCHANGE 1
#define EN_CHANGE     0x0300

// Window messages used with windows, buttons, list boxes and combo boxes.
#define WM_SETTEXT       0x000C
#define WM_GETTEXT       0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_COMMAND       0x0111
#define BM_GETCHECK      0x00F0
#define BM_SETCHECK      0x00F1
#define LB_INSERTSTRING  0x0181
#define LB_DELETESTRING  0x0182
#define LB_ADDSTRING     0x0180
#define LB_RESETCONTENT  0x0184
#define LB_SETCURSEL     0x0186
#define LB_GETCURSEL     0x0188
#define LB_GETTEXT       0x0189
#define LB_GETTEXTLEN    0x018A
#define LB_GETCOUNT      0x018B
#define CB_ADDSTRING     0x0143
#define CB_GETCOUNT      0x0146
#define CB_GETCURSEL     0x0147
#define CB_GETLBTEXT     0x0148
#define CB_GETLBTEXTLEN  0x0149
#define CB_RESETCONTENT  0x014B
#define CB_SETCURSEL     0x014E
// LB_GETCURSEL and CB_GETCURSEL also return -1 when nothing is selected, so check for it before
// using the result as an index.
#define LB_ERR           (-1)
#define CB_ERR           (-1)

// Button check states.
#define BST_UNCHECKED     0
#define BST_CHECKED       1
// Nonzero like BST_CHECKED, so a plain truth test takes a grayed box for a checked one.
#define BST_INDETERMINATE 2

// File-dialog flags.
#define OFN_READONLY         0x00000001u
#define OFN_OVERWRITEPROMPT  0x00000002u
#define OFN_HIDEREADONLY     0x00000004u
#define OFN_NOCHANGEDIR      0x00000008u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_PATHMUSTEXIST    0x00000800u
#define OFN_FILEMUSTEXIST    0x00001000u

// LoadLibraryEx flags.
#define DONT_RESOLVE_DLL_REFERENCES         0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE            0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH       0x00000008u
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL        0x00000010u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE      0x00000020u
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR    0x00000100u
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200u
#define LOAD_LIBRARY_SEARCH_SYSTEM32        0x00000800u
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS    0x00001000u

// ShellExecute failure codes (a result above 32 means success).
#define SE_ERR_FNF                2
#define SE_ERR_PNF                3
#define SE_ERR_ACCESSDENIED       5
#define SE_ERR_OOM                8
#define SE_ERR_NOASSOC            31
#define ERROR_SUCCESS             0L
#define ERROR_FILE_NOT_FOUND      2L
#define ERROR_PATH_NOT_FOUND      3L
#define ERROR_BAD_FORMAT          11L
#define ERROR_INVALID_PARAMETER   87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND       126L
#define ERROR_PROC_NOT_FOUND      127L
#define ERROR_INVALID_HANDLE      6L

// Registry roots (values as on Windows).
#define HKEY_CLASSES_ROOT  ((HKEY)(ULONG_PTR)((LONG)0x80000000))
// The cast through LONG sign-extends the value, giving 0xFFFFFFFF80000001 on a 64-bit system.
// These roots are reserved values to compare with, not addresses to follow.
#define HKEY_CURRENT_USER  ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS         ((HKEY)(ULONG_PTR)((LONG)0x80000003))

// Window styles the dialog templates mention.
#define WS_GROUP    0x00020000u
#define WS_TABSTOP  0x00010000u
#define WS_DISABLED 0x08000000u
#define WS_VISIBLE  0x10000000u
// The low 16 style bits depend on the control class, so this bit means read-only on edit controls
// alone.
#define ES_READONLY 0x00000800u

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
// By Windows convention right and bottom lie just outside the area, so {10, 10, 110, 60} is 100
// wide and 50 high.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

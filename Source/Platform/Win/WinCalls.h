// Windows calls over the Linux equivalents.
//
// Libraries: a module handle (HMODULE) is the dlopen handle. A bare name such as
// "A3DLIB.dll" (".dll" in any case, or no extension) stands for the library the
// project builds for it: "lib<Name>.so", then "<Name>.so", looked for in the
// calling program's folder (ignoring case there, as Windows would) and then on
// the standard library path. The current folder is never searched. A name holding a '/' is used as a path.
#pragma once

#include "WinTypes.h"

HMODULE LoadLibraryA(LPCSTR fileName);
// `file` must be null; the flags are accepted (the search order above applies to all).
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// Null: the main program. Otherwise a loaded library whose file name (without
// folder, case-insensitive; a bare "X.dll" also matches "libX.so" and "X.so") matches.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Full path of the module's file (null: the program); returns the length copied,
// 0 on failure; truncates to size-1 characters like Windows.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The module that contains `address` (dladdr), or null.
HMODULE GetModuleHandleFromAddress(const void* address);

// Last error of the calling thread (set by the calls above on failure).
DWORD GetLastError();
void SetLastError(DWORD error);
// The loader's message for the last failed LoadLibrary(Ex)A of this thread.
LPCSTR GetLastLoadErrorText();

// Splits a path into drive (always empty on Linux), folder (with its trailing
// separator), name and extension (with its dot); '/' and '\\' both separate.
// Any output may be null. Buffers are assumed of the _MAX_* sizes.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
int _unlink(const char* fileName);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// "open" (or null) starts the desktop opener ("xdg-open" from PATH, or the program
// named by the environment variable VEL_OPENER) with the file as one argument,
// followed by the parameters split at blanks (double quotes group), in
// `directory` when given; no shell. The opener hands the file to the desktop's
// application and exits; the call waits for that and reports its outcome.
// Returns a value above 32 on success; SE_ERR_FNF when the file is missing (or
// the opener says so), SE_ERR_PNF when the folder is missing, SE_ERR_NOASSOC
// when no opener can be started, it fails, or the operation is unknown.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

// Bitmaps: resources are not supported yet; returns null.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR bitmapName);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

#define LoadLibrary       LoadLibraryA
#define LoadLibraryEx     LoadLibraryExA
#define GetModuleHandle   GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
#define ShellExecute      ShellExecuteA
#define LoadBitmap        LoadBitmapA

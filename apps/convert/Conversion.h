// One conversion between two files through the VelIO80 library's calls.
#pragma once

#include <string>

#include "Formats.h"
#include "opennurbs.h"

struct ConvertSettings {
  int version = 4;                   // 3DM version written: 2, 3 or 4
  bool binary = false;               // STL: binary instead of text
  bool materials = false;            // OBJ: write an MTL file with the meshes' colours
  bool combine = false;              // several meshes: write them as one
  bool cloud = false;                // points into 3DM: one point cloud; out of 3DM: point objects only
  int layout = 0;                    // point text columns, 0-7 ("X, Y, Z" ...)
  std::string delimiters = " ,;\t";  // point text: characters that separate columns
  std::string writeDelimiter = ",";  // point text written: text between coordinates
  std::string passwordFile;          // RP: first line of this file is the password
  bool askPassword = false;          // RP: ask on the terminal (reading: when the given one does not fit)
  bool interactive = false;          // show the library's option dialogs on the console
};

// Empty when the library can convert `from` into `to`; otherwise a one-line
// reason naming both formats.
std::string RefusalReason(Format from, Format to);

// Converts `in` (format `from`) into `out` (format `to`). Files that go with the
// output (an OBJ's MTL file) are written beside it. On failure returns false
// with the library's error text in `error`.
bool ConvertFile(const std::string& in, Format from, const std::string& out, Format to, const ConvertSettings& settings,
                 std::string& error);

// The meshes of a 3DM, STL, OBJ or RP file, as the library's list readers give them.
bool ReadMeshes(const std::string& in, Format from, const ConvertSettings& settings, ON_ClassArray<ON_Mesh>& meshes,
                std::string& error);

// Points into a 3DM, DXF or point text file.
bool WritePoints(const ON_3dPointArray& points, const std::string& out, Format to, const ConvertSettings& settings,
                 std::string& error);

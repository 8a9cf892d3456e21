// One conversion between two files through the VelIO80 library's calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Formats.h"
#include "Summary.h"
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
  // IGES into 3DM through the library's own IGES reader instead of the exact
  // route (Open CASCADE's readers, breps) that STEP and IGES take by default.
  bool classic = false;
  // STEP and IGES assemblies as plain objects, each placement moved into
  // place, instead of block definitions placed by instances.
  bool flatten = false;
  // 3DM models into mesh formats: the whole model (breps, surfaces, extrusions
  // and blocks meshed) unless `meshesOnly` asks for the library's calls as they
  // are (mesh objects only); into 3DM only with `mesh`.
  bool meshesOnly = false;
  bool mesh = false;
  double tolerance = 0.0;     // chordal tolerance in model units; 0 = relative to the model's size
  double angleDegrees = 0.0;  // angle tolerance; 0 = the mesher's default
  int threads = 0;            // objects meshed at once; 0 = one per processor
  bool perObject = false;     // also one file per object beside the output
  bool perLayer = false;      // also one file per layer beside the output
  bool allowEmpty = false;    // write an output that holds none of the input's objects
  // Called on the converting thread as a model is meshed: objects done, total.
  std::function<void(int, int)> meshingProgress;
};

// Empty when the library can convert `from` into `to`; otherwise a one-line
// reason naming both formats.
std::string RefusalReason(Format from, Format to);

// Converts `in` (format `from`) into `out` (format `to`). Files that go with the
// output (an OBJ's MTL file, the files per object) are written beside it.
// `summary` says what was written and left out. On failure returns false with
// the library's error text in `error`; an output that holds none of the
// input's objects is a failure too, unless `allowEmpty`.
bool ConvertFile(const std::string& in, Format from, const std::string& out, Format to, const ConvertSettings& settings,
                 ConversionSummary& summary, std::string& error);

struct OutputFile {
  std::string path;
  Format to = Format::Unknown;
};

// Converts `in` into each of `outputs`, a summary each. A 3DM model going
// whole into several mesh formats is read and meshed once. Stops at the first
// output that fails, its path then leading `error`.
bool ConvertFile(const std::string& in, Format from, const std::vector<OutputFile>& outputs,
                 const ConvertSettings& settings, std::vector<ConversionSummary>& summaries, std::string& error);

// The meshes of a 3DM, STL, OBJ or RP file, as the library's list readers give them.
bool ReadMeshes(const std::string& in, Format from, const ConvertSettings& settings, ON_ClassArray<ON_Mesh>& meshes,
                std::string& error);

// Points into a 3DM, DXF or point text file.
bool WritePoints(const ON_3dPointArray& points, const std::string& out, Format to, const ConvertSettings& settings,
                 std::string& error);

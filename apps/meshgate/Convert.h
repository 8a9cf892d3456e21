// The program's main job: a 3DM model in, a 3D PDF out, through the plug-in's
// Import command running inside the host.
#pragma once

#include <string>

#include "AcroHost.h"

struct ConvertOptions {
  std::string model;         // the model: a 3DM file, or an STL, OBJ, RP or IGES file made into one first
  std::string output;        // the PDF to write
  std::string prc;           // also keep the PRC file here ("" = no)
  std::string png;           // also write the poster picture here ("" = no)
  std::string passwordFile;  // RP: the password is the first line of this file
  // 3DM models: false shows the whole model (surfaces, breps and extrusions as
  // meshes); true gives the plug-in's Import of the file as it is (mesh objects only).
  bool meshesOnly = false;
  double tolerance = 0.0;     // chordal tolerance in model units; 0 = relative to the model's size
  double angleDegrees = 0.0;  // angle tolerance; 0 = the mesher's default
  bool allowEmpty = false;    // make the document even when the model gives nothing to show
};

// Runs Import and saves the document the host opened. A model in another format
// than 3DM is first converted into a 3DM file of its meshes (in a private
// temporary folder) by the library's readers; Import then takes that file. A 3DM
// model, unless `meshesOnly`, is first made into a 3DM file of its display meshes
// (one per visible object, in the object's colour) the same way. The summary
// says what the document shows and what was left out, and why; a model that
// gives nothing to show fails unless `allowEmpty`.
// Returns the exit status: 0 when the PDF was written; 1 when a conversion, the
// plug-in or a file failed (the message has been shown on the terminal); 2 when
// the model's format is not one meshgate takes. Outputs are written whole or not
// at all.
int ConvertModel(acrohost::AcroHost& host, const ConvertOptions& options);

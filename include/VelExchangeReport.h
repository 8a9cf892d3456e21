// What reading a STEP or IGES file made of it; free of the platform's types
// so that the readers behind it can include Open CASCADE's headers.
#pragma once

#include <string>
#include <vector>

struct VelExchangeOptions {
  // Seconds one file may take to read and transfer before the reader is
  // stopped (0: no limit).
  double timeLimit = 600.0;
  // Assemblies as plain objects, each placement moved into place, instead of
  // block definitions placed by instances.
  bool flatten = false;
};

// What a file held and what became of it.
struct VelExchangeReport {
  std::string format;  // "STEP" or "IGES"
  std::string unit;    // the file's length unit, as the model's unit system names it
  int products = 0;    // parts and assemblies of the product tree
  // As the model places them: a part placed twice counts twice.
  int solids = 0, shells = 0, faces = 0, freeCurves = 0, points = 0;
  int breps = 0;                // breps: one per solid, shell or group of free faces
  int failedFaces = 0;          // faces that could not be converted, as placed (named in `failures`)
  int colours = 0, layers = 0;  // distinct colours and named layers of the objects written
  // Faces whose own colour differs from their object's: drawn in the object's.
  int otherColourFaces = 0;
  std::vector<std::string> failures;  // "part 'Bolt' face 12: why", once a part however often placed
  std::vector<std::string> tree;      // the product tree, two spaces a level
};

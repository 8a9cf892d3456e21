// Point text files: one point per line, in one of eight column layouts, tokens
// split at a set of delimiter characters; and points written as delimited text.
#pragma once

#include "ClassLib.h"
#include "Vel3dPoint.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class VelTXT {
  VEL_CONVERTER_CLASS_COMMON(VelTXT)

 public:
  // The column layouts, in the order the point file dialog lists them.
  enum Layout {
    kXYZ = 0,                   // x, y, z
    kNumberXYZ = 1,             // number, x, y, z
    kXYZDescription = 2,        // x, y, z, description
    kNumberXYZDescription = 3,  // number, x, y, z, description
    kNEZ = 4,                   // northing (y), easting (x), elevation (z)
    kNumberNEZ = 5,
    kNEZDescription = 6,
    kNumberNEZDescription = 7,
  };
  static constexpr int kLayoutCount = 8;

  // Reads the file without a dialog. `points` is emptied first, so it is empty on
  // every failure. Lines that do not hold the layout's coordinates as numbers give
  // no point. Fails with "Error reading point file" when the file cannot be opened
  // or read, with "Unknown point file layout" for a layout outside 0 to 7 and with
  // "No point list given" for a null list.
  static int Read(const CString& fileName, int layout, const CString& delimiters, ON_ClassArray<Vel3dPoint>* points);
  // Runs the point file dialog on `fileName` (empty: the user browses for one).
  // OK: `points` holds the points the dialog last showed, `fileName` the file, 1.
  // Cancel: "Cancelled", 0, and `points` is left as it was.
  static int Read(ON_ClassArray<Vel3dPoint>& points, CString& fileName, HWND* parent);
  static int Read(ON_ClassArray<Vel3dPoint>& points, HWND* parent);
  // The dialog, with only the coordinates appended to `points` on OK.
  static int Read(ON_3dPointArray& points, CString& fileName, HWND* parent);

  // One line "x<delimiters>y<delimiters>z" per point, six decimals. Fails with
  // "Unable to write to file" when the file cannot be created or written.
  static int Write(const ON_3dPointArray& points, const CString& fileName, const char* delimiters);

  // In-place line utilities. Each looks at every position up to the length the
  // line had on entry.
  // Tab, double quote, comma and semicolon become blanks; CR and LF end the string.
  static void CleanLine(char* line);
  // CR and LF end the string; every character found in `characters` becomes a blank.
  static void CleanLine(char* line, const CString& characters);
  // CR and LF end the string.
  static void RemoveNewLine(char* line);
};

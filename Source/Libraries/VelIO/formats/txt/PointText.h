// The point text reader's inner steps, shared by VelTXT::Read, the point file
// dialog's preview and the fuzz target.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "Vel3dPoint.h"

namespace velio {

// The next line of `fp` without its line feed, however long. False at the end of
// the stream when nothing was left to read.
bool ReadWholeLine(FILE* fp, std::string& line);

// One line in layout 0 to 7 split at any of `delimiters` (runs count as one).
// True with `point` set when the layout's coordinates up to z were all numbers.
bool ParsePointLine(std::string_view line, int layout, std::string_view delimiters, Vel3dPoint& point);

// Appends a point for every line of `fp` that gives one; false on a read error.
bool ReadPointLines(FILE* fp, int layout, std::string_view delimiters, ON_ClassArray<Vel3dPoint>& points);

}  // namespace velio

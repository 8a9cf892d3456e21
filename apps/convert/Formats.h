// The file formats velio knows, named from file extensions.
#pragma once

#include <string>

enum class Format { Unknown, ThreeDM, IGES, STEP, STL, OBJ, RP, Points, DXF };

// From a name such as "3dm", "IGES", "txt" (case-insensitive); Unknown otherwise.
Format FormatFromName(const std::string& name);
// From the file's extension (case-insensitive).
Format FormatOfFile(const std::string& path);
// Short name for messages and --from/--to ("3dm", "iges", "stl", ...).
const char* FormatName(Format format);
// The extension written for the format (".3dm", ".igs", ...).
const char* FormatExtension(Format format);
// The formats accepted by --from/--to, for help texts.
const char* FormatNames();

/*
 * Answers all lookups between formats, names and extensions from one table, searched from the top.
 * Names and file extensions share a single search that ignores case and a leading dot.
 */
#include "Formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

struct FormatEntry {
  Format format;
  const char* name;        // the canonical name
  const char* extension;   // the extension written
  // Unused places are null, which the search has to test before comparing.
  const char* aliases[3];  // other names and extensions read
};

const FormatEntry kFormats[] = {
    {Format::ThreeDM, "3dm", ".3dm", {}}, {Format::IGES, "iges", ".igs", {"igs"}},
    {Format::STEP, "step", ".step", {"stp"}},
    {Format::STL, "stl", ".stl", {}},     {Format::OBJ, "obj", ".obj", {}},
    {Format::RP, "rp", ".rp", {}},        {Format::Points, "txt", ".txt", {"xyz", "pts", "points"}},
    {Format::DXF, "dxf", ".dxf", {}},
};

std::string Lower(std::string text) {
  // The unsigned char parameter keeps characters above 127 from reaching tolower as negative
  // values, which it does not accept.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

Format FormatFromName(const std::string& name) {
  // ".STP" becomes "stp" and finds STEP through its alias; a lone "." is kept and matches nothing.
  const std::string key = Lower(name.size() > 1 && name[0] == '.' ? name.substr(1) : name);
  for (const FormatEntry& e : kFormats) {
    if (key == e.name) return e.format;
    for (const char* alias : e.aliases)
      if (alias && key == alias) return e.format;
  }
  return Format::Unknown;
}

Format FormatOfFile(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return ext.empty() ? Format::Unknown : FormatFromName(ext);
}

const char* FormatName(Format format) {
  for (const FormatEntry& e : kFormats)
    if (e.format == format) return e.name;
  return "unknown";
}

const char* FormatExtension(Format format) {
  for (const FormatEntry& e : kFormats)
    if (e.format == format) return e.extension;
  return "";
}

// Written by hand, so a change to the table must be repeated here.
const char* FormatNames() { return "3dm, iges (igs), step (stp), stl, obj, rp, txt (xyz, pts), dxf"; }

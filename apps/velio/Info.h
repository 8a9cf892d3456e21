// velio info: what a user wants to know about a file before converting it.
#pragma once

#include <string>

#include "Conversion.h"

// Prints the report of `file` on stdout, as text or as one JSON object.
// Returns false (with the reason in `error`) when the file cannot be read.
bool PrintInfo(const std::string& file, Format format, const ConvertSettings& settings, bool json, std::string& error);

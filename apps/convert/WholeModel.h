// A 3DM model into a mesh format whole: breps, surfaces and extrusions by the
// library's display meshes, block instances expanded, hidden objects left out,
// each object's name and colour kept where the format has them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Conversion.h"
#include "Summary.h"

// Converts the model `in`, meshed once, into each of `outputs` (STL, OBJ, RP,
// DXF, or a 3DM file of meshes). With `perObject` / `perLayer` one more file
// per object / layer is written beside each. A summary each says what was
// written and left out; the caller refuses an output that holds nothing.
bool ConvertWholeModel(const std::string& in, const std::vector<OutputFile>& outputs, const ConvertSettings& settings,
                       std::vector<ConversionSummary>& summaries, std::string& error);
// The same for a model already read.
bool ConvertWholeModel(const ONX_Model& model, const std::vector<OutputFile>& outputs, const ConvertSettings& settings,
                       std::vector<ConversionSummary>& summaries, std::string& error);

// The objects of a 3DM model by kind (block members left to their blocks), for
// the summaries of conversions through the library's calls: the input's count,
// and those of kinds other than `kept` as left out, with `why`. `counts`, when
// given, gets every kind's count.
bool SummarizeModel(const std::string& in, const std::vector<std::string>& kept, const std::string& why,
                    ConversionSummary& summary, std::string& error,
                    std::map<std::string, long long>* counts = nullptr);
void SummarizeModel(const ONX_Model& model, const std::vector<std::string>& kept, const std::string& why,
                    ConversionSummary& summary, std::map<std::string, long long>* counts = nullptr);

// Reads a 3DM model; on failure the library's text and, on the next line, the
// reader's reason for refusing the file.
bool ReadModel(const std::string& in, ONX_Model& model, std::string& error);

// "STL" for Format::STL.
std::string Upper(const char* name);

// A name made safe as part of a file name: no folder separators, controls or
// characters other systems refuse, no leading dot, at most 100 bytes.
std::string SafeFileName(const std::string& name);

// Shared helpers of the ONX_Model tests: reading models, asking rhino3dm for
// its view of files, and mapping class names between the two.
#pragma once

#include "MiniJson.h"
#include "TestFiles.h"

#include <opennurbs.h>

#include <map>
#include <string>
#include <vector>

namespace onmodel_test {

// UTF-8 text of a wide string.
std::string Utf8(const ON_wString& s);

// The class name rhino3dm gives objects of an openNURBS class ("ON_Mesh" ->
// "Mesh"); empty when rhino3dm has no counterpart.
std::string Rhino3dmClassName(const char* on_class_name);

// Runs tests/rhino3dm/dump3dm.js once over all files. Returns false and says
// why in *why when node or rhino3dm cannot be run.
bool RunRhino3dm(const std::vector<veltest::fs::path>& files, bool full, minijson::Value* out, std::string* why);

// A fresh uuid.
ON_UUID NewUuid();

// Appends a layer named `name` with a fresh id, as a model to be written needs one.
void AddLayer(ONX_Model& model, const wchar_t* name);

// Counts of the model's objects by rhino3dm class name, lights included.
std::map<std::string, int> CountByRhinoClass(const ONX_Model& model);

// Meshes of the object table, in table order.
std::vector<const ON_Mesh*> Meshes(const ONX_Model& model);

}  // namespace onmodel_test

// What a 3D PDF made by the host holds, for tests: its PRC stream and the
// triangle corners the PRC decodes to.
#pragma once

#include <string>
#include <vector>

#include "opennurbs.h"

namespace importtest {

// The corners the PRC file must hold: the meshes appended in order, quads
// split, three corners per triangle as doubles.
std::vector<double> ExpectedCorners(const ON_ClassArray<ON_Mesh>& meshes, int& triangles);

// Index of the first coordinate that differs (NaN matches NaN), or -1.
long FirstDifference(const std::vector<double>& a, const std::vector<double>& b);

// qpdf --check passes on the PDF bytes; its report in `output`.
bool QpdfChecks(const std::string& pdf, std::string& output);

// The 3D stream of the page's first annotation, or "" with a reason.
std::string PrcStreamOf(const std::string& pdfBytes, std::string& why);

}  // namespace importtest

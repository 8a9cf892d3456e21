// What a 3D PDF made by the host holds, for tests: its PRC stream and the
// triangle corners the PRC decodes to.
#pragma once

#include <cstdint>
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

// 64-bit FNV-1a of the bytes, to compare files with ones written earlier.
uint64_t Fingerprint(const std::string& bytes);

// The 3D stream of the page's first annotation, or "" with a reason.
std::string PrcStreamOf(const std::string& pdfBytes, std::string& why);

// The six sections of a PRC file of one file structure (the layout the 3D
// library writes), inflated and joined; "" when the file is not of that layout.
std::string PlainPrcSections(const std::string& prc);

// PRC files of corpus mesh models (no vertex colours) as Import wrote them before
// vertex colours were written, with the library's fixed identifiers: the size and
// fingerprint of their sections' uncompressed bytes (how the sections are
// compressed may change; what they hold may not).
struct PrcBefore {
  const char* model;  // relative to the corpus
  size_t plainBytes;
  uint64_t plainFingerprint;
};
inline const PrcBefore kPrcBefore[] = {
    {"3dm/v5/v5_example_file.3dm", 89312, 0x861676a66caa4b5full},
    {"3dm/v5/v5_my_mesh.3dm", 364, 0xbd7c19b4e0f23215ull},
    {"3dm/v5/v5_teapot.3dm", 220, 0xcffba897fce9839aull},  // no mesh objects: an empty tessellation
};

}  // namespace importtest

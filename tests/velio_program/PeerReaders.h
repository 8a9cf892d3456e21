// What the peer readers see in the files the programs write: rhino3dm (3DM),
// assimp (STL, OBJ), ezdxf (DXF). Each runs once over many files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace veltest {

struct PeerCounts {
  bool ok = false;
  long long objects = 0, meshes = 0, triangles = 0, points = 0, curves = 0;  // rhino3dm
  long long breps = 0, invalidBreps = 0, solidBreps = 0;                     // rhino3dm
  long long auditErrors = 0, faces = 0;                                      // ezdxf
  std::string entities;                                                      // ezdxf: TYPE=N,...
};

// rhino3dm's counts of each 3DM file; empty when node or rhino3dm cannot run (`why` says).
std::map<std::string, PeerCounts> Rhino3dmCounts(const std::vector<fs::path>& files, std::string& why);
// Triangles assimp reads from an STL or OBJ file (triangulated, vertices not joined); -1 when it cannot.
long long AssimpTriangles(const fs::path& file);
// The facets a binary STL file says it holds; -1 when its size is not that of one.
long long StlFacets(const fs::path& file);
// ezdxf's recover reader and auditor over each DXF file.
std::map<std::string, PeerCounts> EzdxfCounts(const std::vector<fs::path>& files, std::string& why);

// Runs a command line and returns its standard output; status in *status.
std::string Capture(const std::string& command, int* status);
std::vector<std::string> SplitTabs(const std::string& line);

}  // namespace veltest

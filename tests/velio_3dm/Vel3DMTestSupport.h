// Helpers of the Vel3DM session tests: reading files back, small geometry,
// and asking rhino3dm for its view of files.
#pragma once

#include "TestMeshes.h"

#include <string>
#include <vector>

#include "MiniJson.h"
#include "ModelTestSupport.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace vel3dm_test {

namespace fs = std::filesystem;

// Reads a file with ONX_Model; fails the test when it cannot be read.
void ReadBack(const fs::path& file, ONX_Model& model);

using veltest::Triangle;

using onmodel_test::NewUuid;

// A version 4 model with one object of most kinds, its tables and notes.
// Objects, in order: see kFixture* below.
struct Fixture {
  ON_UUID pointId, blockId, memberId;
};
enum FixtureObject {
  kFixturePoint,        // ON_Point (1, 2, 3)
  kFixtureCloud,        // ON_PointCloud of 3 points
  kFixtureLine,         // ON_LineCurve (0,0,0)-(4,0,0)
  kFixturePolyline,     // ON_PolylineCurve of 4 points
  kFixtureArc,          // ON_ArcCurve, full circle of radius 2
  kFixtureCubic,        // ON_NurbsCurve of degree 3
  kFixtureLinearNurbs,  // ON_NurbsCurve of degree 1, 3 control points
  kFixturePolyCurve,    // ON_PolyCurve of two lines
  kFixtureMesh,         // ON_Mesh, geometry of the definition "Block"
  kFixtureInstance,     // ON_InstanceRef of "Block"
  kFixtureTextDot,      // ON_TextDot
  kFixtureSecondPoint,  // ON_Point (5, 5, 5) on layer 1
  kFixtureObjectCount
};
Fixture WriteFixture(const fs::path& file);
ON_NurbsCurve Cubic();
ON_Polyline Zigzag(double z);

// The object's class name as rhino3dm gives it ("ON_Mesh" -> "Mesh").
using onmodel_test::Rhino3dmClassName;

// Runs a node script of this folder (or tests/rhino3dm/dump3dm.js when `script`
// names it with a path) once over all files and parses its JSON output. Returns
// false with the reason when node or rhino3dm is missing.
bool RunNodeScript(const std::string& script, const std::vector<std::string>& args, minijson::Value* out,
                   std::string* why);

// Closes both sessions whatever a test left open.
class SessionGuard {
 public:
  SessionGuard() = default;
  ~SessionGuard();
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;
};

}  // namespace vel3dm_test

// Runs node over files or skips the test, saying why.
#define VEL_RHINO3DM_OR_SKIP(script, args, out)                  \
  do {                                                           \
    std::string why_;                                            \
    if (!::vel3dm_test::RunNodeScript(script, args, out, &why_)) \
      GTEST_SKIP() << "rhino3dm comparison skipped: " << why_;   \
  } while (0)

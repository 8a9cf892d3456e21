// The whole model as meshes: how Vel3DM::_3DMToDisplayMeshes is asked, what it
// reports of every object, and the mesh clean-up that writers of shared-vertex
// formats need.
#pragma once

#include "opennurbs.h"

#include <string>
#include <vector>

// How Vel3DM::_3DMToDisplayMeshes shows a model's surfaces as meshes.
struct VelDisplayMeshOptions {
  // Chordal deviation in model units; 0 = 0.1 % of the diagonal of the box of the
  // visible surfaces, meshes and blocks, and for each brep no more than 0.1 % of
  // its own diagonal. Never taken below a millionth of the model's diagonal.
  double tolerance = 0.0;
  double angle = 0.0;        // angular deviation in radians; 0 = 0.35 (20 degrees)
  int bUseStoredMeshes = 1;  // objects with stored render meshes are shown by them
  // Objects meshed at once (each on a thread of its own, and the faces of one
  // brep on several when the mesher can); 0 = one per processor. The meshes are
  // the same whatever the number.
  int threads = 0;
  // Called on the calling thread as meshing goes on, with the objects done and
  // the total; may be null.
  void (*progress)(void* context, int done, int total) = nullptr;
  void* progressContext = nullptr;
};

// One entry of the model's object table, as the display meshes saw it.
struct VelDisplayObject {
  enum class Fate {
    Shown,        // one mesh or more (a block instance: its members')
    NoSurface,    // curves, points, annotation: nothing to mesh
    Hidden,       // off, hidden, or on a layer that is off
    BlockMember,  // geometry of a block definition: shown through its instances
    NotMeshed,    // a surface that could not be meshed (listed in `unmeshed`)
    Empty,        // an entry without an object
  };
  std::string className;  // "ON_Brep"; empty for an entry without an object
  std::string name;       // the object's name (UTF-8), often empty
  int layerIndex = -1;    // into VelDisplayMeshReport::layers; -1 when none
  ON_Color color;         // the colour it is drawn in
  Fate fate = Fate::Empty;
  int meshes = 0;  // display meshes made of it
};

// What Vel3DM::_3DMToDisplayMeshes made of a model.
struct VelDisplayMeshReport {
  int meshObjects = 0;           // mesh objects, copied as they are
  int storedMeshes = 0;          // objects shown by their stored render meshes
  int tessellated = 0;           // breps, surfaces and extrusions tessellated here
  double tolerance = 0.0;        // the chordal tolerance used (small breps: finer, by default)
  std::vector<int> objectIndex;  // per output mesh: its object's index in the object table
                                 // (for block members, the instance's)
  std::vector<VelDisplayObject> objects;  // per object-table entry
  std::vector<std::string> layers;        // per layer-table entry, its full name ("Parent::Child")
  // Per object that could not be shown, or was shown in part: its class, index
  // and name, and why ("ON_Brep object 4 \"Lid\": damaged brep (...)"). SubD
  // objects (not read) are listed too.
  std::vector<std::string> unmeshed;
  int notRead = 0;  // objects of classes this reader passes over (SubD ...), not in `objects`
};

// Joins the vertices of a mesh that are at exactly the same place and whose
// normals (when the mesh has them) differ by no more than `maxNormalAngle`
// radians: the faces of a brep then share the vertices of their smooth common
// edges, while a crease keeps a vertex per side so that it stays sharp. Vertex
// colours, texture and surface parameters go with the vertex kept; the faces
// are the same faces. Returns the number of vertices removed.
int VelWeldMeshVertices(ON_Mesh& mesh, double maxNormalAngle);

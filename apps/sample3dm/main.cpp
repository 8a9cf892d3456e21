// Writes the sample model: a torus, a box and a cone as meshes of quads and
// triangles on two layers, saved as a version 4 3DM file.
#include <cmath>
#include <cstdio>

#include "opennurbs.h"

namespace {

// Vertex i * sides + j lies on ring i around the z axis, at step j around the tube. Both
// directions wrap, so the seams share vertices.
ON_Mesh Torus(double major, double minor, int rings, int sides) {
  ON_Mesh mesh;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      double u = 2 * ON_PI * i / rings, v = 2 * ON_PI * j / sides;
      double r = major + minor * cos(v);
      mesh.SetVertex(i * sides + j, ON_3dPoint(r * cos(u), r * sin(u), minor * sin(v)));
    }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      // The modulo closes the torus. With 48 rings and 24 sides, the last cell (i = 47, j = 23)
      // joins vertices 1151, 23, 0 and 1128.
      int a = i * sides + j, b = ((i + 1) % rings) * sides + j;
      int c = ((i + 1) % rings) * sides + (j + 1) % sides, d = i * sides + (j + 1) % sides;
      mesh.SetQuad(mesh.FaceCount(), a, b, c, d);
    }
  // Needs the faces in place, since vertex normals are worked out from them.
  mesh.ComputeVertexNormals();
  return mesh;
}

ON_Mesh Box(ON_3dPoint lo, ON_3dPoint hi) {
  ON_Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.SetVertex(i, ON_3dPoint((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
  // Corners run counterclockwise seen from outside, so the normals point outward as long as lo is
  // below hi on each axis.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) mesh.SetQuad(mesh.FaceCount(), q[0], q[1], q[2], q[3]);
  return mesh;
}

// Vertex 0 is the apex, 1 the centre of the base, and the rim starts at 2.
ON_Mesh Cone(ON_3dPoint base, double radius, double height, int sides) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(base.x, base.y, base.z + height));
  mesh.SetVertex(1, base);
  for (int i = 0; i < sides; ++i) {
    double a = 2 * ON_PI * i / sides;
    mesh.SetVertex(2 + i, ON_3dPoint(base.x + radius * cos(a), base.y + radius * sin(a), base.z));
  }
  for (int i = 0; i < sides; ++i) {
    int p = 2 + i, q = 2 + (i + 1) % sides;
    mesh.SetTriangle(mesh.FaceCount(), p, q, 0);
    // The base triangle takes the rim edge in reverse, so that it faces down while the side faces
    // outward.
    mesh.SetTriangle(mesh.FaceCount(), q, p, 1);
  }
  return mesh;
}

void Add(ONX_Model& model, const ON_Mesh& mesh, int layer, const wchar_t* name) {
  ONX_Model_Object& entry = model.m_object_table.AppendNew();
  // The model gets its own heap copy, which the flag below tells it to delete; the caller's mesh
  // may be a temporary.
  entry.m_object = new ON_Mesh(mesh);
  entry.m_bDeleteObject = true;
  entry.m_attributes.m_layer_index = layer;
  entry.m_attributes.m_name = name;
  ON_CreateUuid(entry.m_attributes.m_uuid);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample3dm OUT.3dm\n");
    return 2;
  }
  ONX_Model model;
  const struct {
    const wchar_t* name;
    ON_Color colour;
  } layers[] = {{L"Shapes", ON_Color(40, 90, 200)}, {L"Base", ON_Color(200, 120, 40)}};
  for (int i = 0; i < 2; ++i) {
    ON_Layer& layer = model.m_layer_table.AppendNew();
    layer.SetLayerName(layers[i].name);
    layer.SetColor(layers[i].colour);
    // Must equal the row in the layer table, because Add refers to layers by that number.
    layer.SetLayerIndex(i);
  }
  // The parts fit together: the tube's lowest point and the slab's top are both at z = -1, and the
  // cone's radius of 1.6 stays inside the hole's 2.0.
  Add(model, Torus(3.0, 1.0, 48, 24), 0, L"Torus");
  Add(model, Cone(ON_3dPoint(0, 0, -1), 1.6, 4.5, 40), 0, L"Cone");
  Add(model, Box(ON_3dPoint(-5, -5, -1.6), ON_3dPoint(5, 5, -1)), 1, L"Base");
  model.m_properties.m_Notes.m_notes = L"Sample model of the Mesh Gate demo";
  model.m_properties.m_Notes.m_bVisible = true;
  model.Polish();
  ON_wString log_text;
  ON_TextLog log(log_text);
  if (!model.Write(argv[1], 4, "Mesh Gate sample", &log)) {
    std::fprintf(stderr, "make_sample3dm: cannot write %s\n%ls", argv[1], static_cast<const wchar_t*>(log_text));
    return 1;
  }
  return 0;
}

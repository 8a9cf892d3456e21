#include "FuzzReadModel.h"

#include <opennurbs.h>

bool VelFuzzReadModel(const std::uint8_t* data, std::size_t size) {
  // The archive reads the caller's bytes in place.
  ON_Read3dmBufferArchive archive(size, data, false, 0, 0);
  ONX_Model model;
  const bool rc = model.Read(archive, NULL);
  // Touch what was read so that bad object state shows up here.
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* o = model.m_object_table[i].m_object;
    if (o) (void)o->ObjectType();
    // Extrusions are measured and turned into breps by the mesher: do that
    // with whatever a damaged file leaves in them.
    if (const ON_Extrusion* e = ON_Extrusion::Cast(o)) {
      (void)e->BoundingBox();
      (void)e->Mesh(ON::render_mesh);
      if (e->IsValid()) {
        ON_Brep brep;
        (void)e->BrepForm(&brep);
      }
    }
  }
  return rc;
}

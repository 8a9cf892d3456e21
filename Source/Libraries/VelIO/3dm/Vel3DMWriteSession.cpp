// The write session: one model per process, built layer by layer and object by
// object between WriteStart and WriteEnd, then saved as a 3DM file.
#include "Vel3DM.h"

namespace {

// Names are compared in the system code page and with case, first match wins.
bool SameName(const wchar_t* modelName, const CString& name) {
  return CString(modelName ? modelName : L"").Compare(name) == 0;
}

int FindLayer(const ONX_Model& model, const CString& name) {
  for (int i = 0; i < model.m_layer_table.Count(); ++i) {
    if (SameName(model.m_layer_table[i].LayerName(), name)) return i;
  }
  return -1;
}

// A new layer whose index is its position in the table.
ON_Layer& AppendLayer(ONX_Model& model, const CString& name, unsigned long color) {
  const int index = model.m_layer_table.Count();
  ON_Layer& layer = model.m_layer_table.AppendNew();
  layer.SetLayerName(name.ToWide().c_str());
  layer.SetColor(ON_Color(static_cast<unsigned int>(color)));
  layer.SetLayerIndex(index);
  return layer;
}

}  // namespace

int Vel3DM::WriteStart() {
  if (m_bWriteActive == 1) {
    SetError("A 3DM write process is already active");
    return 0;
  }
  m_bWriteActive = 1;
  DestroyModel(m_writeModel);
  return 1;
}

int Vel3DM::WriteLayer(const CString& layerName, const unsigned long& color, int& layerIndex) {
  const int found = FindLayer(m_writeModel, layerName);
  if (found >= 0) {
    layerIndex = found;  // the existing layer keeps its colour
    return 1;
  }
  ON_Layer& layer = AppendLayer(m_writeModel, layerName, color);
  ON_CreateUuid(layer.m_layer_id);
  layerIndex = m_writeModel.m_layer_table.Count() - 1;
  return 1;
}

int Vel3DM::WriteGetLayerIndex(CString layerName, int bCreate, unsigned long color) {
  const int found = FindLayer(m_writeModel, layerName);
  if (found >= 0) return m_writeModel.m_layer_table[found].LayerIndex();
  if (bCreate == 0) return -1;
  // Unlike WriteLayer this keeps the layer's default identifier.
  return AppendLayer(m_writeModel, layerName, color).LayerIndex();
}

unsigned long Vel3DM::WriteGetLayerColor(int layerIndex) {
  if (layerIndex < 0 || layerIndex >= m_writeModel.m_layer_table.Count()) {
    SetError("Invalid layer index");
    return 0;
  }
  const ON_Color color = m_writeModel.m_layer_table[layerIndex].Color();
  return static_cast<unsigned long>(color.Red()) + 256ul * static_cast<unsigned long>(color.Green()) +
         65536ul * static_cast<unsigned long>(color.Blue());
}

// Every item becomes one object table entry that owns a copy of the item; a
// copy that cannot be made leaves an entry without object (not written) and
// "Unable to write object".
int Vel3DM::AppendWriteObject(const ON_Object& object) {
  ONX_Model_Object& entry = m_writeModel.m_object_table.AppendNew();
  entry.m_object = object.Duplicate();
  if (!entry.m_object) {
    SetError("Unable to write object");
    return 0;
  }
  entry.m_bDeleteObject = true;
  return 1;
}

int Vel3DM::WriteObject(const ON_Object* object, const ON_3dmObjectAttributes* attributes) {
  if (!object) {
    SetError("Unable to write object");
    return 0;
  }
  if (!AppendWriteObject(*object)) return 0;
  if (!attributes) return 1;
  const int entryIndex = m_writeModel.m_object_table.Count() - 1;
  m_writeModel.m_object_table[entryIndex].m_attributes = *attributes;
  // A URL text names the object's layer, added in black when it is new. The
  // lookup may grow the layer table, never the object table, so the entry is
  // addressed by index afterwards.
  if (!attributes->m_url.IsEmpty()) {
    const int layer = WriteGetLayerIndex(CString(static_cast<const wchar_t*>(attributes->m_url)), 1, 0);
    m_writeModel.m_object_table[entryIndex].m_attributes.m_layer_index = layer;
  }
  return 1;
}

int Vel3DM::WriteInstanceDefinition(const ON_InstanceDefinition& definition) {
  if (WriteGetInstanceDefinitionIndex(CString(definition.Name())) >= 0) return 0;
  // Copied before the table grows: the caller may pass one of its entries.
  ON_InstanceDefinition copy(definition);
  ON_UUID id;
  ON_CreateUuid(id);
  copy.SetUuid(id);
  m_writeModel.m_idef_table.Append(copy);
  return 1;
}

int Vel3DM::WriteObjectToInstanceDefinition(int index, const ON_Object* object,
                                            const ON_3dmObjectAttributes* attributes) {
  if (index < 0 || index >= m_writeModel.m_idef_table.Count()) {
    SetError("Invalid instance definition index");
    return 0;
  }
  if (!object || !attributes) {
    SetError("Unable to write object");
    return 0;
  }
  if (ON_UuidIsNil(m_writeModel.m_idef_table[index].Uuid())) return 0;
  ON_3dmObjectAttributes member = *attributes;
  member.SetMode(ON::idef_object);
  WriteObject(object, &member);  // a failed copy is already in the error text
  // WriteObject may add a layer but never a definition, so the reference still holds.
  m_writeModel.m_idef_table[index].m_object_uuid.Append(attributes->m_uuid);
  return 1;
}

void Vel3DM::WriteGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& definitions) {
  definitions.Empty();
  definitions = m_writeModel.m_idef_table;
}

int Vel3DM::WriteGetInstanceDefinitionIndex(CString name) {
  for (int i = 0; i < m_writeModel.m_idef_table.Count(); ++i) {
    if (SameName(m_writeModel.m_idef_table[i].Name(), name)) return i;
  }
  return -1;
}

ON_InstanceDefinition* Vel3DM::WriteGetInstanceDefinition(int index) {
  if (index < 0 || index >= m_writeModel.m_idef_table.Count()) {
    SetError("Invalid instance definition index");
    return nullptr;
  }
  return &m_writeModel.m_idef_table[index];
}

int Vel3DM::WriteGetInstanceDefinition(CString name, ON_InstanceDefinition& definition) {
  const int index = WriteGetInstanceDefinitionIndex(name);
  if (index < 0) return 0;
  definition = m_writeModel.m_idef_table[index];
  return 1;
}

int Vel3DM::WriteEnd(CString fileName, int version, ON_3dmProperties* properties) {
  m_bWriteActive = 0;
  if (properties) m_writeModel.m_properties = *properties;
  m_writeModel.Polish();
  const bool written = m_writeModel.Write(static_cast<const char*>(fileName), version, nullptr, nullptr);
  DestroyModel(m_writeModel);
  if (!written) {
    SetError("Unable to write to 3DM file");
    return 0;
  }
  return 1;
}

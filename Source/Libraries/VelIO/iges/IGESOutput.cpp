// Layer and colour of the current entry, objects handed to the 3DM write session
// and the ends of the last curve written.
#include <charconv>

#include "Vel3DM.h"
#include "VelIGES.h"

namespace {

// Colour numbers 1 to 7 of a directory entry, packed as ON_Color packs them
// (red in the low byte); every other number is white.
uint32_t ColorOfNumber(int32_t number) {
  static constexpr uint32_t kColors[] = {
      0x000000,  // 1 black
      0x0000FF,  // 2 red
      0x00FF00,  // 3 green
      0xFF0000,  // 4 blue
      0x00FFFF,  // 5 yellow
      0xFF00FF,  // 6 magenta
      0xFFFF00,  // 7 cyan
  };
  return number >= 1 && number <= 7 ? kColors[number - 1] : 0xFFFFFF;
}

}  // namespace

int VelIGES::SetProperties() {
  if (m_nLevel >= 1 && m_nLevel <= 255) {
    const auto written = std::to_chars(m_szLayerName, m_szLayerName + sizeof m_szLayerName - 1, m_nLevel);
    *written.ptr = '\0';
  } else {
    m_szLayerName[0] = '0';
    m_szLayerName[1] = '\0';
  }
  m_color = ColorOfNumber(m_nColorNumber);
  return 1;
}

void VelIGES::AddEntity(ON_Geometry* geometry) {
  if (!geometry) return;
  // Layers are made black: an entity of colour number 1 takes its layer's colour.
  const int layer = Vel3DM::WriteGetLayerIndex(CString(m_szLayerName), 1, 0);
  ON_3dmObjectAttributes attributes;
  if (layer >= 0) {
    attributes.m_layer_index = layer;
    if (Vel3DM::WriteGetLayerColor(layer) == m_color) {
      attributes.SetColorSource(ON::color_from_layer);
    } else {
      attributes.SetColorSource(ON::color_from_object);
      attributes.m_color = ON_Color(m_color);
    }
  }
  Vel3DM::WriteObject(geometry, &attributes);
}

void VelIGES::AddPoint(const ON_3dPoint& point) {
  ON_Point object(point);
  AddEntity(&object);
}

void VelIGES::AddLine(const ON_3dPoint& start, const ON_3dPoint& end) {
  ON_LineCurve object(start, end);
  AddEntity(&object);
}

void VelIGES::AddPolyline(ON_3dPointArray& points) {
  ON_PolylineCurve object(points);
  AddEntity(&object);
  m_ptLastStart = object.PointAtStart();
  m_ptLastEnd = object.PointAtEnd();
}

void VelIGES::ForgetLastEnds() { m_ptLastStart = m_ptLastEnd = ON_UNSET_POINT; }

void VelIGES::RecordEnds(const ON_Curve& curve) {
  m_ptLastStart = curve.PointAtStart();
  m_ptLastEnd = curve.PointAtEnd();
}

void VelIGES::AddCurve(ON_Curve& curve, long matrix, double dx, double dy, double dz, double scale) {
  TransformEntity(&curve, static_cast<int>(matrix), dx, dy, dz, scale);
  RecordEnds(curve);
  AddEntity(&curve);
}

// A surveyed point: its location with the point's number and description texts
// as a point file gives them.
#pragma once

#include "ClassLib.h"
#include "opennurbs.h"

class Vel3dPoint {
 public:
  Vel3dPoint();
  Vel3dPoint(const ON_3dPoint& point, const CString& number, const CString& description);
  Vel3dPoint(const Vel3dPoint& other);
  ~Vel3dPoint();
  void operator=(const Vel3dPoint& other);

  void Set(const ON_3dPoint& point, const CString& number, const CString& description);

  ON_3dPoint m_point;
  CString m_szNumber;
  CString m_szDescription;
};

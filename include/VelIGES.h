#pragma once

#include "VelErrorText.h"

// The IGES reader is the one converter that holds state per conversion; its
// error text is shared like the others'.
class VelIGES {
 public:
  VelIGES() {}
  ~VelIGES() {}
  static CString GetError();
  static void SetError(const CString& text);

 private:
  static CString m_strError;
  friend struct VelStaticObjects;
};

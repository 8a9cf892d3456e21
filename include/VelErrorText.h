// Every converter class keeps one error text: empty when the library loads,
// replaced by a failing operation, never cleared by a successful one.
#pragma once

#include "ClassLib.h"

// Declares the error accessors and the do-nothing instance members that every
// stateless converter class exports.
#define VEL_CONVERTER_CLASS_COMMON(Class)          \
 public:                                           \
  Class() {}                                       \
  ~Class() {}                                      \
  Class& operator=(const Class&) { return *this; } \
  static CString GetError();                       \
  static void SetError(const CString& text);       \
                                                   \
 private:                                          \
  static CString m_strError;                       \
  friend struct VelStaticObjects;

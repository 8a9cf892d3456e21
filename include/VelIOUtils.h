// Small services of the library.
#pragma once

#include "ClassLib.h"

class VelIOUtils {
 public:
  VelIOUtils() {}
  ~VelIOUtils() {}
  VelIOUtils& operator=(const VelIOUtils&) { return *this; }

  // Formats printf-style and shows the text in a message box with an OK button.
  static void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Index of the first element equal to `text` (exact, case-sensitive), or -1.
  static int Contains(const CStringArray& list, CString text);
  // A new random UUID.
  static void CreateUUID(GUID& out);
};

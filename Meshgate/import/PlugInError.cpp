#include "PlugInError.h"

namespace {

// One text for the whole module, empty when the plug-in is loaded.
CString& PlugInErrorText() {
  static CString text;
  return text;
}

}  // namespace

CString GetPlugInError() { return PlugInErrorText(); }

void SetPlugInError(const CString& text) { PlugInErrorText() = text; }

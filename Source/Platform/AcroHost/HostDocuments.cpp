// The host's side of opening a PRC file: a new one-page 3D document.
#include <cstdio>

#include "ClassLib.h"
#include "HostState.h"

namespace acrohost {

// A file that does not parse leaves madeDocuments untouched: the method records and shows an alert
// and returns false, and DocOpenFromFileWithTempTitle then answers with a null document.
bool AcroHost::State::MakePrcDocument(const OpenDocumentCall& call) {
  doc3d::TriangleSet triangles;
  std::string error;
  if (!doc3d::TrianglesFromPrc(call.bytes, triangles, error)) {
    char text[1024];
    // snprintf cuts the text to fit the buffer with its terminator.
    std::snprintf(text, sizeof text, "The file %s could not be opened as a 3D model: %s.", call.path.c_str(),
                  error.c_str());
    alerts.push_back(text);
    AfxGetUIDriver().MessageBox(text, config.alertCaption.c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
  HostDocument document;
  document.title = call.tempTitle;
  document.prc = call.bytes;
  document.triangles = triangles.triangles.size();
  // An empty title is kept as it is in document.title; only the built document uses Untitled.
  document.parts = doc3d::BuildDocument(call.bytes, triangles, call.tempTitle.empty() ? "Untitled" : call.tempTitle);
  madeDocuments.push_back(std::move(document));
  return true;
}

}  // namespace acrohost

// Model utilities shared by the 3DM converters and sessions.
#include "Vel3DM.h"

void Vel3DM::DestroyModel(ONX_Model& model) { model.Destroy(); }

// Reads with a log so that a failure can be explained: the last error in it, or a general text if
// there is none, goes to m_strReadFailure. A success does not clear that text, so ask
// GetReadFailure right after a failure.
bool Vel3DM::ReadModelFile(const CString& fileName, ONX_Model& model) {
  ON_wString report;
  ON_TextLog log(report);
  if (model.Read(static_cast<const char*>(fileName), &log)) return true;
  const ON_String reason = ON_LastReadError(report);
  m_strReadFailure = CString(reason.IsEmpty() ? "the file could not be read" : reason.Array());
  return false;
}

CString Vel3DM::GetReadFailure() { return m_strReadFailure; }

CString Vel3DM::GetObjectClassName(const ON_Object* object) {
  if (!object) return CString();
  return CString(object->ClassId()->ClassName());
}

void Vel3DM::ShowAuditErrors(ONX_Model& model) {
  ON_wString report;
  ON_TextLog log(report);
  int repairs = 0;
  // The false asks for a check without repairs; findings arrive as text in the log.
  model.Audit(false, &repairs, &log, nullptr);
  CString text(static_cast<const wchar_t*>(report));
  AfxMessageBox(text.IsEmpty() ? CString("Audit: No errors found") : text, MB_OK);
}

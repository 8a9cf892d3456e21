// Model utilities shared by the 3DM converters and sessions.
#include "Vel3DM.h"

void Vel3DM::DestroyModel(ONX_Model& model) { model.Destroy(); }

CString Vel3DM::GetObjectClassName(const ON_Object* object) {
  if (!object) return CString();
  return CString(object->ClassId()->ClassName());
}

void Vel3DM::ShowAuditErrors(ONX_Model& model) {
  ON_wString report;
  ON_TextLog log(report);
  int repairs = 0;
  model.Audit(false, &repairs, &log, nullptr);
  CString text(static_cast<const wchar_t*>(report));
  AfxMessageBox(text.IsEmpty() ? CString("Audit: No errors found") : text, MB_OK);
}

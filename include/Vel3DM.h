// 3DM access: reading meshes out of 3DM files and the model utilities.
#pragma once

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class Vel3DM {
  VEL_CONVERTER_CLASS_COMMON(Vel3DM)

 public:
  // Every mesh object of the file, in object-table order, as deep copies. On
  // failure returns 0 with "Unable to read 3DM file" and leaves `meshes` untouched.
  static int _3DMToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes);
  // All mesh objects merged: one mesh replaces `mesh`, several are appended to it,
  // none leaves it as it was.
  static int _3DMToMesh(CString fileName, ON_Mesh& mesh);

  // Empties a model the way ONX_Model::Destroy does, ready to be filled again.
  static void DestroyModel(ONX_Model& model);
  // The exact openNURBS class of the object, e.g. "ON_PolylineCurve".
  static CString GetObjectClassName(const ON_Object* object);
  // Audits the model (no repairs) and shows the report, or "Audit: No errors found".
  static void ShowAuditErrors(ONX_Model& model);

 private:
  // The read and write sessions' models and flags.
  static ONX_Model m_readModel;
  static int m_bReadActive;
  static ONX_Model m_writeModel;
  static int m_bWriteActive;
};

// The library's static objects, defined in one place so that they are constructed
// at load in exactly this order and destroyed at unload in the reverse order.
#include "CVelIO80App.h"
#include "VelIO80.h"

ONX_Model Vel3DM::m_readModel;
int Vel3DM::m_bReadActive = 0;
ONX_Model Vel3DM::m_writeModel;
int Vel3DM::m_bWriteActive = 0;
CString Vel3DM::m_strError;
CString Vel3DM::m_strReadFailure;
CString VelDXF::m_strError;
CString VelIGES::m_strError;
static CVelIO80App theApp;  // internal: every module has its own application object
CString VelOBJ::m_strError;
CString VelRP::m_strError;
CString VelSTL::m_strError;
CString VelTXT::m_strError;

#define VEL_ERROR_ACCESSORS(Class)                 \
  CString Class::GetError() { return m_strError; } \
  void Class::SetError(const CString& text) { m_strError = text; }

VEL_ERROR_ACCESSORS(Vel3DM)
VEL_ERROR_ACCESSORS(VelDXF)
VEL_ERROR_ACCESSORS(VelIGES)
VEL_ERROR_ACCESSORS(VelOBJ)
VEL_ERROR_ACCESSORS(VelRP)
VEL_ERROR_ACCESSORS(VelSTL)
VEL_ERROR_ACCESSORS(VelTXT)

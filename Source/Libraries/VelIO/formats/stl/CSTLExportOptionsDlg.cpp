#include "formats/stl/CSTLExportOptionsDlg.h"

#include "VelSTL.h"

void CSTLExportOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_STL_ASCII, m_nFileType);
}

void CSTLExportOptionsDlg::OnOK() {
  UpdateData(TRUE);
  EndDialog(IDOK);
}

int VelSTL::GetSTLExportOptions(int& fileType, HWND const* parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  RegisterSTLExportOptionsTemplate();

  CWnd* parentWnd = nullptr;
  if (parent)
    parentWnd = CWnd::FromHandle(*parent);
  else
    parentWnd = AfxGetMainWnd();  // null when the thread has no main window

  CSTLExportOptionsDlg dlg(parentWnd);
  dlg.m_nFileType = fileType;
  if (dlg.DoModal() != IDOK) return 0;
  fileType = dlg.m_nFileType;
  return 1;
}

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

  // The caller's window, else the main window of the thread (the program's:
  // the library's own application object has none), else no parent.
  CWnd* parentWnd = nullptr;
  if (parent) {
    parentWnd = CWnd::FromHandle(*parent);
  } else {
    parentWnd = AfxGetMainWnd();
    if (!parentWnd)
      if (CWinApp* program = AfxGetAppModuleState()->m_pCurrentWinApp) parentWnd = program->GetMainWnd();
  }

  CSTLExportOptionsDlg dlg(parentWnd);
  dlg.m_nFileType = fileType;
  if (dlg.DoModal() != IDOK) return 0;
  fileType = dlg.m_nFileType;
  return 1;
}

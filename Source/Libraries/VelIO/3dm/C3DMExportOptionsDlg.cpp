/*
 * Lets the user pick the 3DM version, starting at entry 2 (version 4); OK copies the choice into
 * m_nVersion.
 */
#include "3dm/C3DMExportOptionsDlg.h"

C3DMExportOptionsDlg::C3DMExportOptionsDlg(CWnd* parent) : CDialog(IDD_3DM_EXPORT_OPTIONS, parent), m_nVersion(2) {}

void C3DMExportOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_3DM_VERSION, m_nVersion);
}

void C3DMExportOptionsDlg::OnOK() {
  UpdateData(TRUE);
  CDialog::OnOK();
}

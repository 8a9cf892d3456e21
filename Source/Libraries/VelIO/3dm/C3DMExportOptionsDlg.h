// The 3DM export options dialog: one drop-down list of the 3DM versions.
#pragma once

#include "ClassLib.h"

// Template and control ids of the dialog (resources of VelIO80).
#define IDD_3DM_EXPORT_OPTIONS 19000
#define IDC_3DM_VERSION        19000

class C3DMExportOptionsDlg : public CDialog {
 public:
  explicit C3DMExportOptionsDlg(CWnd* parent = nullptr);
  ~C3DMExportOptionsDlg() override = default;

  // Zero-based entry of the version list: 0, 1, 2 for the versions 2, 3, 4.
  int m_nVersion;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};

// "STL Export Options": picks the kind of STL file to write.
#pragma once

#include "ClassLib.h"
#include "res/STLExportOptionsTemplate.h"

class CSTLExportOptionsDlg : public CDialog {
 public:
  enum { IDD = IDD_STL_EXPORT_OPTIONS };
  explicit CSTLExportOptionsDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  int m_nFileType = 0;  // 0 ASCII, 1 binary: the index of the radio button

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};

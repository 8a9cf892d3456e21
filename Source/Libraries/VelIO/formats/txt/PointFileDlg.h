// The point file dialog (template 9000): a file, its first lines, a column
// layout and delimiters, and the points they give. The dialog reads into a list
// of its own and hands it to the caller's list only on OK.
#pragma once

#include "ClassLib.h"
#include "Vel3dPoint.h"

// Puts template 9000 among the library's resources (once).
void VelRegisterPointFileTemplate();

class CPointFileDlg : public CDialog {
 public:
  CPointFileDlg(const CString& fileName, ON_ClassArray<Vel3dPoint>* points, CWnd* parent = nullptr);

  CListBox m_listPreview;
  CListBox m_listPoints;
  int m_nLayout;
  int m_bTab, m_bSemicolon, m_bComma, m_bSpace, m_bOther;
  CString m_szFileName;
  CString m_szOther;
  ON_ClassArray<Vel3dPoint>* m_pPoints;  // the caller's list, written on OK

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void OnBrowse();
  void FillPreview();
  void RefreshPoints();

  ON_ClassArray<Vel3dPoint> m_points;  // what the output list shows
};

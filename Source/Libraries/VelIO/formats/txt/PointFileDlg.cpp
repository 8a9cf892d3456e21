/*
 * Runs a modal dialog that picks a point text file, shows its opening lines and parses the file
 * again whenever the layout or a delimiter changes. The interactive VelTXT::Read overloads at the
 * end build the dialog and block in DoModal, while its handlers call FillPreview and then
 * RefreshPoints. That order matters, because RefreshPoints does nothing while the preview list is
 * empty. Parsing goes through the non-interactive VelTXT::Read.
 */
#include "formats/txt/PointFileDlg.h"

#include <memory>
#include <string>

#include "VelTXT.h"
#include "formats/FormatText.h"
#include "formats/txt/PointText.h"
#include "res/PointFileResources.h"

namespace {

constexpr int kPreviewLines = 100;
constexpr int kListedPoints = 101;  // indices 0 to 100

}  // namespace

CPointFileDlg::CPointFileDlg(const CString& fileName, ON_ClassArray<Vel3dPoint>* points, CWnd* parent)
    : CDialog(IDD_POINT_FILE, parent),
      m_nLayout(-1),
      m_bTab(0),
      m_bSemicolon(0),
      m_bComma(0),
      m_bSpace(0),
      m_bOther(0),
      m_szFileName(fileName),
      m_pPoints(points) {}

// UpdateData(TRUE) pulls the controls into the members and UpdateData(FALSE) pushes the members
// out. The layout travels as the combo box's zero-based index, so its entries must stand in the
// order of the layout numbers.
void CPointFileDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POINT_FILE_PREVIEW, m_listPreview);
  DDX_Control(pDX, IDC_POINT_FILE_POINTS, m_listPoints);
  DDX_CBIndex(pDX, IDC_POINT_FILE_FORMAT, m_nLayout);
  DDX_Check(pDX, IDC_POINT_FILE_TAB, m_bTab);
  DDX_Check(pDX, IDC_POINT_FILE_SEMICOLON, m_bSemicolon);
  DDX_Check(pDX, IDC_POINT_FILE_COMMA, m_bComma);
  DDX_Check(pDX, IDC_POINT_FILE_SPACE, m_bSpace);
  DDX_Check(pDX, IDC_POINT_FILE_OTHER, m_bOther);
  DDX_Text(pDX, IDC_POINT_FILE_NAME, m_szFileName);
  DDX_Text(pDX, IDC_POINT_FILE_OTHER_TEXT, m_szOther);
}

BOOL CPointFileDlg::OnInitDialog() {
  m_points.Empty();
  // The defaults must be in the members before the base call, whose first data exchange copies
  // them into the controls.
  m_nLayout = 0;
  m_bComma = m_bSemicolon = m_bSpace = m_bTab = 1;
  m_bOther = 0;
  m_szOther.Empty();
  CDialog::OnInitDialog();
  if (!m_szFileName.IsEmpty()) {
    // The caller chose the file.
    if (CWnd* browse = GetDlgItem(IDC_POINT_FILE_BROWSE)) browse->EnableWindow(FALSE);
    FillPreview();
    RefreshPoints();
  }
  return TRUE;
}

BOOL CPointFileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDC_POINT_FILE_BROWSE:
      if (code != BN_CLICKED) break;
      OnBrowse();
      return TRUE;
    case IDC_POINT_FILE_FORMAT:
      if (code != CBN_SELCHANGE) break;
      RefreshPoints();
      return TRUE;
    case IDC_POINT_FILE_TAB:
    case IDC_POINT_FILE_SEMICOLON:
    case IDC_POINT_FILE_COMMA:
    case IDC_POINT_FILE_SPACE:
    case IDC_POINT_FILE_OTHER:
      if (code != BN_CLICKED) break;
      RefreshPoints();
      return TRUE;
    case IDC_POINT_FILE_OTHER_TEXT:
      if (code != EN_CHANGE) break;
      RefreshPoints();
      return TRUE;
    default: break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPointFileDlg::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Point Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  // Pulls in the current layout and delimiter choices first; otherwise the UpdateData(FALSE) below
  // would write stale members back over them.
  UpdateData(TRUE);
  m_szFileName = dialog.GetPathName();
  UpdateData(FALSE);
  FillPreview();
  RefreshPoints();
}

void CPointFileDlg::FillPreview() {
  m_listPreview.ResetContent();
  if (m_szFileName.IsEmpty()) return;
  velio::FilePtr fp(std::fopen(m_szFileName, "r"));
  if (!fp) {
    MessageBox("Error reading point file", "Error", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string line;
  for (int n = 0; n < kPreviewLines && velio::ReadWholeLine(fp.get(), line); ++n) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    m_listPreview.AddString(CString(line));
  }
}

void CPointFileDlg::RefreshPoints() {
  [[maybe_unused]] CWaitCursor wait;
  // Before a file is chosen the preview is empty, so changing a layout or delimiter ends here
  // without trying to open anything.
  if (m_listPreview.GetCount() <= 0) return;
  m_listPoints.ResetContent();
  UpdateData(TRUE);
  CString delimiters;
  // With the four default boxes ticked, a line such as "1, 2;3" splits into three tokens, since
  // the comma and blank form one run.
  if (m_bComma) delimiters += ',';
  if (m_bSemicolon) delimiters += ';';
  if (m_bSpace) delimiters += ' ';
  if (m_bTab) delimiters += '\t';
  if (m_bOther && !m_szOther.IsEmpty()) delimiters += m_szOther[0];  // one character only
  // A failed read has already emptied m_points, so it agrees with the cleared list box.
  if (!VelTXT::Read(m_szFileName, m_nLayout, delimiters, &m_points)) return;
  // The limit applies to the display alone; m_points holds the points of the whole file.
  for (int i = 0; i < m_points.Count() && i < kListedPoints; ++i) {
    const Vel3dPoint& p = m_points[i];
    const std::string text = std::string(p.m_szNumber.str()) + ", " + velio::FormatFixed6(p.m_point.x) + ", " +
                             velio::FormatFixed6(p.m_point.y) + ", " + velio::FormatFixed6(p.m_point.z) + ", " +
                             p.m_szDescription.str();
    m_listPoints.AddString(CString(text));
  }
}

void CPointFileDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Assignment replaces whatever the caller's list held, and includes points beyond those listed.
  if (m_pPoints) *m_pPoints = m_points;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The dialog forms of VelTXT::Read.

int VelTXT::Read(ON_ClassArray<Vel3dPoint>& points, CString& fileName, HWND* parent) {
  // The template and its data are this library's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VelRegisterPointFileTemplate();
  CPointFileDlg dialog(fileName, &points, parent ? CWnd::FromHandle(*parent) : nullptr);
  // On cancel neither the caller's list nor fileName has been changed.
  if (dialog.DoModal() != IDOK) {
    SetError("Cancelled");
    return 0;
  }
  fileName = dialog.m_szFileName;
  return 1;
}

int VelTXT::Read(ON_ClassArray<Vel3dPoint>& points, HWND* parent) {
  CString fileName;
  return Read(points, fileName, parent);
}

int VelTXT::Read(ON_3dPointArray& points, CString& fileName, HWND* parent) {
  ON_ClassArray<Vel3dPoint> read;
  if (!Read(read, fileName, parent)) return 0;
  // Keeps the coordinates alone and appends them, unlike the Vel3dPoint form, which replaces the
  // list's contents.
  for (int i = 0; i < read.Count(); ++i) points.Append(read[i].m_point);
  return 1;
}

/*
 * Lists the generated lines held by the debug manager, can generate again from a CF2 file and can
 * write the current output segment to disk; a second dialog checks a segment number. The preview's
 * manager and debug pointers start null and must be set from outside before it has anything to
 * list or save. It owns itself: closing it tells the owner, then destroys the window, and that
 * deletes the object.
 */
#include "ui/editor/CodePreview.h"

#include <cstdio>

#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/ui/FileDialog.h"
#include "ui/editor/ParamsPage.h"

// ---- CNCCodePreview ----

CNCCodePreview::CNCCodePreview(CNCPreviewOwner* pOwner, CWnd* pParent) : CDialog(132, pParent), m_pOwner(pOwner) {
  OnNotify(BN_CLICKED, 1220, [this] { OnShowOptionChanged(); });
  OnNotify(BN_CLICKED, 1219, [this] { OnShowOptionChanged(); });
  OnNotify(BN_CLICKED, 1326, [this] { OnOpenCF2File(); });
  OnNotify(BN_CLICKED, 1327, [this] { OnSaveToFile(); });
}

void CNCCodePreview::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1024, m_list);
  DDX_Check(pDX, 1220, m_bShowErrors);
  DDX_Check(pDX, 1219, m_bShowHeaders);
}

BOOL CNCCodePreview::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CNCCodePreview::FillList() {
  m_list.ResetContent();
  if (!m_pDebug) return;
  const int n = m_pDebug->GetCount();
  for (int i = 0; i < n; ++i) {
    WORD code = 0;
    CString text;
    m_pDebug->GetAt(i, &code, &text);
    // Code 0 is a header and code 1 a message, each listed only while its box is checked; other
    // codes are listed unchanged. The filter works on stored lines, so a changed box needs no new
    // generation.
    if (code == 0) {
      if (m_bShowHeaders) m_list.AddString("---------------" + text);
    } else if (code == 1) {
      if (m_bShowErrors) m_list.AddString(" -> " + text + " <-");
    } else {
      m_list.AddString(text);
    }
  }
}

void CNCCodePreview::OnShowOptionChanged() {
  UpdateData(TRUE);
  FillList();
}

void CNCCodePreview::OnOpenCF2File() {
  if (!m_pMgr) return;
  CFileDialog dlg(TRUE, ".CF2", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  "CFF2 Files (*.CF2)|*.cf2|All Files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  // Whatever the reader made of the file, the code is generated again.
  m_pMgr->ReadCF2File(dlg.GetPathName());
  m_pMgr->GenerateOutput();
  FillList();
}

void CNCCodePreview::OnSaveToFile() {
  if (!m_pMgr) return;
  CFileDialog dlg(FALSE, ".txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  const CString path = dlg.GetPathName();
  // Binary mode keeps the line ends as generated; text mode would alter them on some platforms.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    AfxMessageBox("Could not create file: " + path, MB_OK);
    return;
  }
  // The current segment's strings as they are, no line ends added; taking
  // them empties the segment as reading it through the host does.
  int more = 0;
  m_pMgr->m_buffers.CurBufferHasMoreData(&more);
  bool ok = true;
  while (more) {
    CString s;
    m_pMgr->m_buffers.GetNextString(s);
    // A short write is remembered but doesn't stop the loop, so the segment is still emptied.
    if (std::fwrite(s.c_str(), 1, static_cast<size_t>(s.GetLength()), f) != static_cast<size_t>(s.GetLength()))
      ok = false;
    m_pMgr->m_buffers.CurBufferHasMoreData(&more);
  }
  // Closing flushes buffered bytes, so a full disk may show up only here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) AfxMessageBox("Could not create file: " + path, MB_OK);
}

void CNCCodePreview::OnOK() {
  // The owner must drop its pointer while the object still exists. After DestroyWindow no member
  // may be touched.
  if (m_pOwner) m_pOwner->OnPreviewClosed();
  DestroyWindow();
}

void CNCCodePreview::PostNcDestroy() { delete this; }

// ---- CLoadSegmentDlg ----

CLoadSegmentDlg::CLoadSegmentDlg(CWnd* pParent) : CDialog(201, pParent) {}

void CLoadSegmentDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1291, m_nSegment);
  DDX_Text(pDX, 1290, m_strCount);
}

BOOL CLoadSegmentDlg::OnInitDialog() {
  m_strCount.Format("%d", static_cast<int>(m_nSegments));
  UpdateData(FALSE);
  return TRUE;
}

void CLoadSegmentDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Segments count from 1. With three segments, 1 to 3 are accepted, while 0 and 4 bring the
  // message and leave the dialog open.
  if (m_nSegment >= 1 && m_nSegment <= m_nSegments) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(LoadResString(21276) + m_strCount, MB_OK);
}

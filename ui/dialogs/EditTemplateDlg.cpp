/*
 * Edits one template of a CTavrinOpts, addressed by a key prefix to which suffixes are added for
 * the text and for each flag. SetData has to run before the dialog opens, because OnInitDialog
 * loads the lines and binds the check boxes from what it stored. The lines are joined into one
 * edit text on opening and split again by OK.
 */
#include "ui/dialogs/EditTemplateDlg.h"

#include "tuning/KVItemContainer.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

CEditTemplateDlg::CEditTemplateDlg(CWnd* pParent) : CDialog(175, pParent) {
  OnNotify(BN_CLICKED, 1289, [this] { m_edit.OnInsertRunTimeData(); });
  OnNotify(BN_CLICKED, 1288, [this] { m_edit.OnInsertAtDirective(); });
}

BOOL CEditTemplateDlg::SetData(CTavrinOpts* opts, const CString& prefix, const CString& caption) {
  m_pOpts = opts;
  m_strPrefix = prefix;
  m_strCaption = caption;
  return TRUE;
}

void CEditTemplateDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1228, m_edit);
  DDX_Control(pDX, 1226, m_terminate);
  DDX_Control(pDX, 1230, m_clearInterp);
  DDX_Control(pDX, 1231, m_clearAbsInc);
  DDX_Control(pDX, 1232, m_clearSpeed);
  DDX_Text(pDX, 1233, m_strCaption);
}

void CEditTemplateDlg::LoadTemplate() {
  if (!m_pOpts) return;
  CTemplateLineArray lines;
  m_pOpts->GetMulti(m_strPrefix + SUFFIX_tTmpl, lines);
  CString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    if (lines[i]) text += lines[i]->m_sText;
  }
  m_edit.SetWindowText(text);
}

BOOL CEditTemplateDlg::OnInitDialog() {
  // This attaches the controls, so it must come before the text is loaded and the check boxes are
  // bound.
  UpdateData(FALSE);
  LoadTemplate();
  m_edit.m_pOpts = m_pOpts;
  m_terminate.Bind(m_pOpts, m_strPrefix + SUFFIX_bTerminiate, TRUE);
  // The three clear flags are bound only when the caller asked for them; otherwise their boxes are
  // hidden and stay unbound.
  if (m_bShowClearModal) {
    m_clearAbsInc.Bind(m_pOpts, m_strPrefix + "bClearAbsInc", TRUE);
    m_clearSpeed.Bind(m_pOpts, m_strPrefix + "bClearSpeed", TRUE);
    m_clearInterp.Bind(m_pOpts, m_strPrefix + "bClearInterp", TRUE);
  }
  const int show = m_bShowClearModal ? SW_SHOW : SW_HIDE;
  m_clearInterp.ShowWindow(show);
  m_clearAbsInc.ShowWindow(show);
  m_clearSpeed.ShowWindow(show);
  m_edit.SetFocus();
  m_edit.SetSel(0, 0);
  return FALSE;  // the focus is set
}

// "A\r\nB" has its CR at 1, so Left(1) gives "A" and Mid(3) leaves "B" as the last line. A line
// break at the very end adds no empty line: "A\r\n" gives just "A", and an empty text gives no
// lines. Empty lines before other text are kept.
CTemplateLineArray CEditTemplateDlg::SplitLines(const CString& text) {
  CTemplateLineArray lines;
  CString rest = text;
  while (!rest.IsEmpty()) {
    const int cr = rest.Find('\r');
    if (cr < 0) {
      lines.push_back(std::make_unique<CTemplateLine>(rest, NWORD_NNUL));
      break;
    }
    lines.push_back(std::make_unique<CTemplateLine>(rest.Left(cr), NWORD_NNUL));
    rest = rest.Mid(cr + 2);
  }
  return lines;
}

void CEditTemplateDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!m_pOpts) return;
  // Every line in mode NNUL: the modes the lines had are not kept.
  m_pOpts->SetMulti(m_strPrefix + SUFFIX_tTmpl, SplitLines(m_edit.GetWindowText()));
  EndDialog(IDOK);
}

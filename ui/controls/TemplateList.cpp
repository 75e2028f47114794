#include "ui/controls/TemplateList.h"

#include <wx/window.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"
#include "ui/dialogs/EditTemplateDlg.h"

void CNCTemplateListCtrl::InitColumns(BOOL bWithCodes) {
  int col = 0;
  InsertColumn(col++, LoadResString(21281), LVCFMT_LEFT, 110);
  // This column still takes index 1, so Fill writes the text to column 2 and the flags from column
  // 3 on.
  InsertColumn(col++, LoadResString(21282), LVCFMT_LEFT, 0);  // hidden, never filled
  InsertColumn(col++, LoadResString(21283), LVCFMT_LEFT, bWithCodes ? 230 : 330);
  InsertColumn(col++, LoadResString(21284), LVCFMT_LEFT, 80);
  if (bWithCodes) {
    InsertColumn(col++, LoadResString(20201), LVCFMT_LEFT, 85);
    InsertColumn(col++, LoadResString(20280), LVCFMT_LEFT, 85);
    InsertColumn(col++, LoadResString(20236), LVCFMT_LEFT, 85);
  }
  m_bWithCodes = bWithCodes;
}

void CNCTemplateListCtrl::AddTemplate(UINT nTitleId, const CString& prefix) {
  // No row appears until the next Fill, which lists the templates in the order they were added.
  m_infos.push_back(std::make_unique<CKVInfo>(nTitleId, prefix));
}

void CNCTemplateListCtrl::RemoveAll() {
  DeleteAllItems();
  DeleteInfos();
}

void CNCTemplateListCtrl::DeleteInfos() { m_infos.clear(); }

void CNCTemplateListCtrl::Fill(CTavrinOpts* opts, BOOL bBlankRow) {
  DeleteAllItems();
  if (!opts) return;
  // Remembered so that the refill after an edit uses the same layout.
  m_bBlankRow = bBlankRow;
  int row = 0;
  auto flag = [&](const CString& key) {
    BOOL b = FALSE;
    return LoadResString(opts->GetBool(key, b) && b ? 21285 : 21286);
  };
  for (size_t index = 0; index < m_infos.size(); ++index) {
    const CKVInfo& info = *m_infos[index];
    // An entry without a prefix gets no row but keeps its index, so the data of later rows still
    // fits m_infos.
    if (info.m_strPrefix.IsEmpty()) continue;
    const auto data = static_cast<DWORD_PTR>(index);
    const CTemplateLineArray* lines = opts->LookupMulti(info.m_strPrefix + SUFFIX_tTmpl);
    const CString title = LoadResString(info.m_nTitleId);
    // A template without lines still gets a row with its title, so there is something to hit to
    // open it in the editor.
    if (!lines || lines->empty()) {
      const int r = InsertItem(row++, title);
      SetItemData(r, data);
    } else {
      BOOL term = TRUE;
      // A missing key counts as TRUE.
      if (!opts->GetBool(info.m_strPrefix + SUFFIX_bTerminiate, term)) term = TRUE;
      const size_t n = lines->size();
      bool first = true;
      for (size_t i = 0; i < n; ++i) {
        const CTemplateLine* line = (*lines)[i].get();
        if (!line) continue;
        const int r = InsertItem(row++, first ? title : CString());
        first = false;
        SetItemData(r, data);
        SetItemText(r, 2, line->m_sText);
        // Every line before the last shows string 21285; only the last depends on term. With three
        // lines and term FALSE the column shows 21285, 21285, 21286.
        SetItemText(r, 3, LoadResString(i + 1 < n || term ? 21285 : 21286));
        if (m_bWithCodes) {
          SetItemText(r, 4, flag(info.m_strPrefix + "bClearInterp"));
          SetItemText(r, 5, flag(info.m_strPrefix + "bClearAbsInc"));
          SetItemText(r, 6, flag(info.m_strPrefix + "bClearSpeed"));
        }
      }
    }
    if (m_bBlankRow) {
      const int r = InsertItem(row++, CString());
      // The blank row carries the same index, so hitting it opens the template above it.
      SetItemData(r, data);
    }
  }
}

void CNCTemplateListCtrl::EditTemplateAtCursor(CTavrinOpts* opts) {
  const wxPoint screen = wxGetMousePosition();
  CPoint pt{screen.x, screen.y};
  // The mouse position is in screen coordinates, while HitTest in EditTemplateAt is given client
  // ones.
  ScreenToClient(pt);
  EditTemplateAt(opts, pt);
}

void CNCTemplateListCtrl::EditTemplateAt(CTavrinOpts* opts, CPoint client) {
  if (!opts) return;
  const int row = HitTest(client);
  if (row < 0) return;
  const auto data = static_cast<intptr_t>(GetItemData(row));
  if (data < 0 || static_cast<size_t>(data) >= m_infos.size()) return;
  const CKVInfo& info = *m_infos[static_cast<size_t>(data)];
  if (info.m_strPrefix.IsEmpty()) return;
  CEditTemplateDlg dlg(GetOwner());
  dlg.SetData(opts, info.m_strPrefix, LoadResString(info.m_nTitleId));
  dlg.m_bShowClearModal = m_bWithCodes;
  // Also after Cancel: the editor's check boxes, and the flags its opening
  // wrote, are in the tuning already.
  dlg.DoModal();
  Fill(opts, m_bBlankRow);
  if (GetItemCount() > 0) EnsureVisible(std::min(row, GetItemCount() - 1), FALSE);
}

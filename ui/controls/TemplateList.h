// A report list of code templates: each template's lines with their flags,
// and the template editor opened by a double click on any of its rows; the
// rows are filled again when the editor closes, by OK or by Cancel.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class CTavrinOpts;

// One template of a list: its title and its key prefix (the template name,
// behind a tool prefix for per-tool templates).
class CKVInfo {
 public:
  CKVInfo(UINT titleId, const CString& prefix) : m_nTitleId(titleId), m_strPrefix(prefix) {}
  UINT m_nTitleId;
  CString m_strPrefix;
};

class CNCTemplateListCtrl : public CListCtrl {
 public:
  void InitColumns(BOOL bWithCodes);
  void AddTemplate(UINT nTitleId, const CString& prefix);
  void RemoveAll();
  void DeleteInfos();
  void Fill(CTavrinOpts* opts, BOOL bBlankRow);
  // Opens the template editor for the row under the mouse cursor.
  void EditTemplateAtCursor(CTavrinOpts* opts);
  // The same for the row under a point of the list's client area.
  void EditTemplateAt(CTavrinOpts* opts, CPoint client);

  std::vector<std::unique_ptr<CKVInfo>> m_infos;
  BOOL m_bBlankRow = FALSE;
  BOOL m_bWithCodes = FALSE;
};

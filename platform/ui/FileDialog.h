// The file-open and file-save dialogs, with filters written as
// "Text (*.ext)|*.ext|All Files (*.*)|*.*||". A pattern's extension matches
// in any letter case, so a layout named .CF2 or .cf2 is found either way.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

inline constexpr UINT OFN_HIDEREADONLY = 0x00000004;
inline constexpr UINT OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr UINT OFN_PATHMUSTEXIST = 0x00000800;

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
              UINT flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* pParent = nullptr);
  int DoModal();  // IDOK or IDCANCEL
  CString GetPathName() const { return m_strPath; }

  BOOL IsOpen() const { return m_bOpen; }
  const CString& GetDefExt() const { return m_strDefExt; }
  const CString& GetFilter() const { return m_strFilter; }
  UINT GetFlags() const { return m_nFlags; }

 private:
  BOOL m_bOpen;
  CString m_strDefExt;
  CString m_strPath;
  UINT m_nFlags;
  CString m_strFilter;
  CWnd* m_pParent;
};

namespace qmr::ui {

// The toolkit's wildcard for a filter of the form above.
CString FilterToWildcard(const CString& filter);

// Tests answer file dialogs: the handler gets the dialog and sets the path;
// it returns IDOK or IDCANCEL.
using FileDialogHandler = std::function<int(const CFileDialog& dlg, CString& path)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

}  // namespace qmr::ui

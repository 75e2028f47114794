/*
 * Runs the open and save dialogs on wxFileDialog and turns filter strings into the toolkit's
 * wildcard form. A dialog object only stores its arguments until DoModal, which hands the request
 * to an installed handler or, without one, starts the toolkit. There the filter goes through
 * FilterToWildcard, which widens the patterns with AnyCasePatterns. The outcome is read from
 * m_strPath, which DoModal changes only when it returns IDOK.
 */
#include "platform/ui/FileDialog.h"

#include <wx/filedlg.h>

#include <cctype>

#include "platform/ui/Text.h"
#include "platform/ui/Toolkit.h"

namespace qmr::ui {

namespace {

FileDialogHandler& TheFileHandler() {
  static FileDialogHandler handler;
  return handler;
}

// "*.cf2" also as "*.CF2", "*.Cf2", ...: the toolkit's patterns are case
// sensitive, file names on this system are too, and users name layouts either way.
CString AnyCasePatterns(const CString& pattern) {
  // As a glob, "*.*" would hide names without a dot.
  if (pattern == "*.*") return "*";
  const int dot = pattern.ReverseFind('.');
  // The last dot must be the one after the star: "*.tar.gz" has it at 5 and is returned unchanged.
  if (pattern.Left(2) != "*." || dot != 1) return pattern;
  const CString ext = pattern.Mid(2);
  std::vector<int> letters;
  for (int i = 0; i < ext.GetLength(); ++i)
    if (std::isalpha(static_cast<unsigned char>(ext[i]))) letters.push_back(i);
  // The list doubles with each letter, so four letters give 16 patterns; longer extensions keep
  // the case they were written in.
  if (letters.empty() || letters.size() > 4) return pattern;
  CString out;
  const unsigned combos = 1u << letters.size();
  // Bit k of m sets the case of letter k: "cf2" has two letters, so m runs from 0 to 3 and gives
  // *.cf2;*.Cf2;*.cF2;*.CF2.
  for (unsigned m = 0; m < combos; ++m) {
    CString e = ext;
    for (size_t k = 0; k < letters.size(); ++k) {
      const char ch = e[letters[k]];
      e.SetAt(letters[k], (m >> k) & 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch)))
                                       : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (!out.IsEmpty()) out += ";";
    out += "*." + e;
  }
  return out;
}

}  // namespace

CString FilterToWildcard(const CString& filter) {
  // Pairs of description and patterns, separated by "|", ending in "||".
  CStringArray parts;
  CString cur;
  for (int i = 0; i < filter.GetLength(); ++i) {
    if (filter[i] == '|') {
      parts.push_back(cur);
      cur.Empty();
    } else {
      cur += filter[i];
    }
  }
  if (!cur.IsEmpty()) parts.push_back(cur);
  CString out;
  // The closing "||" leaves one empty part without a partner, which the bound i + 1 skips.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty()) break;
    CString patterns;
    CString rest = parts[i + 1];
    while (!rest.IsEmpty()) {
      const int semi = rest.Find(';');
      const CString one = semi < 0 ? rest : rest.Left(semi);
      rest = semi < 0 ? CString() : rest.Mid(semi + 1);
      if (!patterns.IsEmpty()) patterns += ";";
      patterns += AnyCasePatterns(one);
    }
    if (!out.IsEmpty()) out += "|";
    out += parts[i] + "|" + patterns;
  }
  return out;
}

// The previous handler is returned so that a caller can put it back; an empty one brings the real
// dialog back.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  FileDialogHandler old = std::move(TheFileHandler());
  TheFileHandler() = std::move(handler);
  return old;
}

}  // namespace qmr::ui

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* defExt, const char* fileName, UINT flags, const char* filter,
                         CWnd* pParent)
    : m_bOpen(bOpenFileDialog),
      m_strDefExt(defExt ? defExt : ""),
      m_strPath(fileName ? fileName : ""),
      m_nFlags(flags),
      m_strFilter(filter ? filter : ""),
      m_pParent(pParent) {}

int CFileDialog::DoModal() {
  if (auto& handler = qmr::ui::TheFileHandler()) {
    // The handler edits a copy, so a cancelled dialog keeps its old path.
    CString path = m_strPath;
    const int r = handler(*this, path);
    if (r == IDOK) m_strPath = path;
    return r;
  }
  if (!qmr::ui::EnsureToolkit()) return IDCANCEL;
  wxWindow* parent = m_pParent && m_pParent->GetWx() ? m_pParent->GetWx() : qmr::ui::TopModalWindow();
  long style = m_bOpen ? wxFD_OPEN : wxFD_SAVE;
  if (m_bOpen && (m_nFlags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
  if (!m_bOpen && (m_nFlags & OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
  wxFileDialog dlg(parent, m_bOpen ? "Open" : "Save As", wxString(), qmr::ui::ToWx(m_strPath),
                   qmr::ui::ToWx(qmr::ui::FilterToWildcard(m_strFilter)), style);
  if (dlg.ShowModal() != wxID_OK) return IDCANCEL;
  CString path = qmr::ui::FromWx(dlg.GetPath());
  // A saved file without an extension gets the default one.
  if (!m_bOpen && !m_strDefExt.IsEmpty()) {
    // Only the part after the last slash is searched, so a dot in a folder name does not count:
    // "/a.b/plan" with default "cf2" becomes "/a.b/plan.cf2".
    const int slash = path.ReverseFind('/');
    const CString name = path.Mid(slash + 1);
    if (name.Find('.') < 0) {
      CString ext = m_strDefExt;
      if (ext[0] != '.') ext = "." + ext;
      path += ext;
    }
  }
  m_strPath = path;
  return IDOK;
}

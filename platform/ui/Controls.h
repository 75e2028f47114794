// Control objects over the toolkit's controls: buttons (push, check, radio),
// edits, statics, combo boxes, list boxes and report lists, with item data
// and positions in characters as the editor counts them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Wnd.h"

using DWORD_PTR = std::uintptr_t;

inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;

inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

// Push button, check box or radio button.
class CButton : public CWnd {
 public:
  // 1 when checked, else 0 (push buttons: 0).
  int GetCheck() const;
  // Sets the check mark without a click notification. A radio button that is
  // cleared while checked leaves its group with no member checked.
  void SetCheck(int check);
  BOOL IsRadio() const;
  BOOL IsCheckBox() const;
};

class CStatic : public CWnd {};

// Single-line or multi-line edit. The text of a multi-line edit has CR LF
// between its lines, and positions count both characters, whatever the
// toolkit keeps.
class CEdit : public CWnd {
 public:
  void SetWindowText(const CString& text) override;  // sends EN_CHANGE
  CString GetWindowText() const override;
  BOOL IsMultiLine() const;

  // Selection in characters; nStart == nEnd is the caret.
  void GetSel(int& nStart, int& nEnd) const;
  void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
  // Replaces the selection (or inserts at the caret).
  void ReplaceSel(const CString& text, BOOL bCanUndo = TRUE);
  void Undo();
  BOOL CanUndo() const;
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void ScrollCaret();
  int LineFromChar(int nIndex = -1) const;
  // Whether the text was changed since it was last set (by typing, pasting,
  // cutting, Undo and the like); setting the text clears it.
  BOOL GetModify() const { return m_bModified ? TRUE : FALSE; }
  void SetModify(BOOL bModified = TRUE) { m_bModified = bModified != FALSE; }

 protected:
  void OnAttached() override;

 private:
  // How the next change of the text counts for Undo: typed by the user, set
  // (which forgets what Undo had), an edit that Undo can take back, Undo itself.
  enum class ChangeMode { User, SetText, Undoable, Undo };
  void OnTextChanged();
  void BreakUndoRun();
  CString m_strUndo;  // what Undo restores
  CString m_strLast;  // the text before the latest change
  bool m_bHasUndo = false;
  bool m_bRunOpen = false;  // a run of typing that one Undo takes back whole
  ChangeMode m_mode = ChangeMode::User;
  bool m_bModeFresh = false;    // m_mode applies to the next change only
  bool m_bSettingText = false;  // inside SetWindowText
  bool m_bModified = false;
  friend class CDialog;
};

// A drop-down list (no typing) with item data; sorted by text when its
// template says so.
class CComboBox : public CWnd {
 public:
  int AddString(const CString& text);
  int InsertString(int index, const CString& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // -1: no selection
  void GetLBText(int index, CString& text) const;
  CString GetLBText(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int FindStringExact(int start, const CString& text) const;
  BOOL IsSorted() const;

 protected:
  void OnAttached() override;
};

// A list box with item data; sorted by text when its template says so.
class CListBox : public CWnd {
 public:
  int AddString(const CString& text);
  int InsertString(int index, const CString& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetText(int index, CString& text) const;
  CString GetText(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int FindStringExact(int start, const CString& text) const;
  BOOL IsSorted() const;
  int GetTopIndex() const;
  // Row at a point of the list's client area; -1 outside the rows.
  int ItemFromPoint(CPoint client) const;
};

inline constexpr int LVCFMT_LEFT = 0;
inline constexpr UINT LVHT_ONITEM = 0x000E;
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_FOCUSED = 0x0001;

// A report list: columns with widths in pixels (a column 0 wide is hidden and
// still holds its texts), rows with item data.
class CListCtrl : public CWnd {
 public:
  int InsertColumn(int col, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
  BOOL DeleteColumn(int col);
  int GetColumnCount() const;
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int cx);
  CString GetColumnHeading(int col) const;

  int InsertItem(int item, const CString& text);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemText(int item, int subItem, const CString& text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  // The selected row, -1 without one.
  int GetSelectionMark() const;
  int GetNextSelectedItem() const { return GetSelectionMark(); }
  BOOL SetItemState(int item, UINT state, UINT mask);
  BOOL EnsureVisible(int item, BOOL partialOK);

  // Row under a point of the list's client area (the header is on no row),
  // -1 none: the row the toolkit draws there.
  int HitTest(CPoint client, UINT* flags = nullptr) const;
  // Row and column under a point of the client area; -1, -1 when not on a row.
  int SubItemHitTest(CPoint client, int* subItem) const;

 protected:
  void OnAttached() override;

 private:
  std::vector<int> m_widths;  // what the columns were given; 0 stays 0
  std::vector<CString> m_headings;
};

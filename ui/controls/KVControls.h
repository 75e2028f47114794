// Controls bound to tuning keys. Binding reads the key and, when it is
// missing (or holds another type), writes the control's default at once; a
// change is stored straight into the tuning when the user finishes it, and
// then the page that holds the control is told: it is marked modified and
// its UpdateControls re-derives which controls are enabled or shown.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"

class CKVItemContainer;
class CTavrinOpts;

namespace qmr::ui {
// Marks the page of control c modified and, unless bTextOnly, lets a tuning
// page update its controls; a button also reports its click.
void NotifyPageOfStore(CWnd& c, bool bTextOnly, bool bButton);
}  // namespace qmr::ui

// A check box or radio button bound to one BOOL key.
class CKVItemButton : public CButton {
 public:
  BOOL Bind(CKVItemContainer* c, const CString& key, BOOL bDefault);
  void AddDependent(CKVItemButton* other) { m_dependents.push_back(other); }
  void ClearDependents() { m_dependents.clear(); }
  BOOL StoreValue();
  // The dependents first, in the order they were added, then this button.
  BOOL StoreAll();
  void OnClicked();
  BOOL OnReflect(UINT code) override;

  CKVItemContainer* m_pContainer = nullptr;
  CString m_strKey;
  std::vector<CKVItemButton*> m_dependents;  // not owned
};

// A drop-down list whose rows stand for one BOOL key each; the selected
// row's key is TRUE and every other row's FALSE.
class CKVItemCombo : public CComboBox {
 public:
  void ResetContent();
  void AddItem(CKVItemContainer* c, const CString& key, const CString& label, BOOL bDefault);
  BOOL StoreValue();
  void OnSelChange();
  BOOL OnReflect(UINT code) override;

  CKVItemContainer* m_pContainer = nullptr;
  CStringArray m_keys;

 private:
  // Rows whose missing key got a TRUE default; whether a row's key was TRUE.
  std::vector<bool> m_defaultedTrue;
  bool m_bHeldTrue = false;
};

// A REAL key; lengths are kept in millimetres and shown in inches on demand.
// Losing the focus stores the text only when the user changed it since it was
// shown: the text is rounded to the decimals shown, the value is not.
class CKVRealEdit : public CEdit {
 public:
  BOOL Bind(CKVItemContainer* c, const CString& key, double dDefaultMM, BOOL bInches, BOOL bAllowNegative,
            BOOL bAllowZero);
  BOOL StoreValue();
  void OnKillfocus();
  BOOL OnReflect(UINT code) override;

  CKVItemContainer* m_pContainer = nullptr;
  CString m_strKey;
  BOOL m_bInches = FALSE;
  BOOL m_bAllowNegative = FALSE;
  BOOL m_bAllowZero = FALSE;
  int m_nDecimals = -1;  // -1: shown with six decimals and stored as typed
};

// An INT key; like the real edit, stored only after a change of the text.
class CKVUintEdit : public CEdit {
 public:
  BOOL Bind(CKVItemContainer* c, const CString& key, UINT nDefault);
  BOOL StoreValue();
  void OnKillfocus();
  BOOL OnReflect(UINT code) override;

  CKVItemContainer* m_pContainer = nullptr;
  CString m_strKey;
  BOOL m_bAllowZero = TRUE;
};

// A TEXT key, stored at every change of the text; its context menu offers a
// run-time data reference as the whole text.
class CKVTextEdit : public CEdit {
 public:
  BOOL Bind(CKVItemContainer* c, const CString& key, const CString& strDefault);
  BOOL StoreValue();
  void OnChange();
  void OnReferenceRunTimeData();
  BOOL OnReflect(UINT code) override;
  BOOL OnContextMenu(CPoint screen) override;
  // What a command of the context menu does.
  void OnCommand(UINT id);

  CKVItemContainer* m_pContainer = nullptr;
  CString m_strKey;
  CMenu m_menu;
};

// An INT key holding a number of decimals: rows "0" (4545), ".0" to ".4".
class CNDecCombo : public CComboBox {
 public:
  BOOL Bind(CKVItemContainer* c, const CString& key, int nDefault);
  BOOL StoreValue();
  void OnSelChange();
  BOOL OnReflect(UINT code) override;

  CKVItemContainer* m_pContainer = nullptr;
  CString m_strKey;
};

// A multi-line template text; its owner loads and stores it. Its context menu
// inserts run-time data references and directive words.
class CKVItemMulti : public CEdit {
 public:
  virtual void SetSelAndScroll(int nStart, int nEnd);
  // The selection without one leading and one trailing blank; "" when nothing is selected.
  CString GetSelectedText() const;
  void InsertText(const CString& s);
  void OnInsertRunTimeData();
  void OnInsertAtDirective();
  BOOL OnContextMenu(CPoint screen) override;
  void OnCommand(UINT id);

  CMenu m_menu;
  CTavrinOpts* m_pOpts = nullptr;
};

// Shows the length unit: "in." or "mm.".
class CUnitsStatic : public CStatic {
 public:
  void SetUnits(BOOL bInches);
};

// The defined tools: "T" for the default tool (item data -1), then T1 to Tn.
class CPerToolListBox : public CListBox {
 public:
  void Fill(CKVItemContainer* c);
  // "T_" for the default tool, "T" + n + "_" for tool n; "" without a selection.
  void GetSelectedPrefix(CString& out) const;
  CString GetSelectedPrefix() const {
    CString s;
    GetSelectedPrefix(s);
    return s;
  }

  BOOL m_bShowSubordinates = TRUE;
};

// Commands of the context menus.
inline constexpr UINT ID_RTD_COMMAND = 32772;
inline constexpr UINT ID_ATDIR_COMMAND = 32771;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_SELECT_ALL = 32777;

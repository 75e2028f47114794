/*
 * Steps for driving the Tools page of a running editor, and readers that turn a tuning into
 * comparable text. ToolsPageScript brings the page up first; SelectTool and SelectedTool then find
 * it again through ToolsPage on every call, so no page pointer is kept between steps. KeysOf and
 * AllLines only walk a container and need no editor.
 */
#include "ToolsPageUtil.h"

#include <gtest/gtest.h>

#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/pages/NCParamsToolData.h"

namespace uitest {

void LoadTuningLines(CTavrinMgr& mgr, const std::vector<std::string>& lines) {
  // EXPECT rather than ASSERT: a rejected line is reported by its text and the rest still load.
  for (const std::string& l : lines) EXPECT_TRUE(mgr.m_opts.ParseTuneLine(CString(l), 2)) << l;
}

CNCParamsToolData* ToolsPage() {
  CNCParamsSheet* sheet = EditorSheet();
  // The cast gives nullptr while another page is active.
  return sheet ? dynamic_cast<CNCParamsToolData*>(sheet->GetActivePage()) : nullptr;
}

Script ToolsPageScript(std::function<void()> before) {
  Script s = EditorScript(0);
  if (before) s.Do(before);
  s.Do([] {
    const int i = EditorPageIndex("Tools");
    ASSERT_GE(i, 0);
    EditorSheet()->SetActivePage(i);
  });
  // Tests the page first, since the wait may begin before it is active.
  s.Until([] { return ToolsPage() && IsShownOnScreen(ToolsPage()->GetFrameWx()); }, "the Tools page on the screen");
  return s;
}

void SelectTool(int n) {
  CNCParamsToolData* page = ToolsPage();
  ASSERT_NE(page, nullptr);
  CComboBox& c = page->m_toolCombo;
  // Matches on the item data, so the order and text of the rows don't matter.
  for (int i = 0; i < c.GetCount(); ++i)
    if (static_cast<int>(static_cast<intptr_t>(c.GetItemData(i))) == n) {
      c.SetCurSel(i);
      // In MFC SetCurSel sends no notification, so the page's handler is called explicitly.
      page->Dispatch(1103, CBN_SELCHANGE);
      return;
    }
  ADD_FAILURE() << "no tool " << n << " in the selector";
}

std::string SelectedTool() {
  CComboBox& c = ToolsPage()->m_toolCombo;
  return c.GetCurSel() < 0 ? std::string() : c.GetLBText(c.GetCurSel()).str();
}

std::map<std::string, std::string> KeysOf(const CKVItemContainer& c, const std::string& prefix) {
  std::map<std::string, std::string> out;
  CKVItemContainer::POSITION pos = c.GetStartPosition();
  while (pos) {
    CString key;
    const CKVItem* item = c.GetNextAssoc(pos, key);
    // The prefix needs its underscore: "T1" would also take the keys of T10.
    if (key.str().compare(0, prefix.size(), prefix) != 0) continue;
    // The type word and the value of the item's line, without the key, so
    // that two tools' keys compare equal.
    std::string line = c.FormatItem(key, item).str();
    const std::string type = line.substr(0, line.find(' '));
    std::string value = line.substr(line.find(key.str()) + key.str().size());
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // With prefix "ToolRot_", the line "TEXT ToolRot_sAddr C" is stored as "sAddr" with "TEXT C".
    out[key.str().substr(prefix.size())] = type + " " + value;
  }
  return out;
}

std::vector<std::string> AllLines(const CKVItemContainer& c) {
  // Keeps the container's own order, whereas KeysOf sorts by key.
  std::vector<std::string> out;
  CKVItemContainer::POSITION pos = c.GetStartPosition();
  while (pos) {
    CString key;
    const CKVItem* item = c.GetNextAssoc(pos, key);
    out.push_back(c.FormatItem(key, item).str());
  }
  return out;
}

}  // namespace uitest

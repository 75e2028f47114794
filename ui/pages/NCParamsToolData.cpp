/*
 * Edits the tools of a tuning: a count, an optional default tool and a group of keys per tool, set
 * apart by the prefix from MakeToolPrefix. Choosing a tool runs BindToolControls, which points one
 * shared set of controls at that prefix and refills the template, type and master lists;
 * UpdateControls then enables or hides them by tool type and by settings of other pages. Creating,
 * redefining and deleting flush the focused edit first, then change the keys, then bind again. The
 * selector's item data carries the tool number, and m_nCurTool remembers the tool bound last.
 */
#include "ui/pages/NCParamsToolData.h"

#include "ui/pages/SpeedGrid.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"
#include "ui/dialogs/ToolDialogs.h"

using namespace qmr::ui;

namespace {

// OnCreateNewTool refuses to go beyond this count. A larger stored count is still listed, since
// OnSetActive does not cap it.
constexpr int kMaxTools = 30;

// Adds kPerTool to a copy of the spec and keeps its other flags. UnbindToolControls picks controls
// by this flag, so a per-tool entry without it would stay bound to the last tool.
constexpr BoundSpec PerTool(BoundSpec s) {
  s.flags |= kPerTool;
  return s;
}
// Every real edit of this page allows negative values and zero; lengths
// follow the inch display, angles do not, and both show the length decimals.
constexpr BoundSpec Length(UINT id, const char* key, double def) {
  return Real(id, key, def, kLengthDec, kPerTool | kLength | kNegative | kZero);
}
constexpr BoundSpec Angle(UINT id, const char* key, double def) {
  return Real(id, key, def, kLengthDec, kPerTool | kNegative | kZero);
}

// Per-tool keys stand here without their prefix, which Bind receives separately. A new per-tool
// control needs its entry here, its id in a Bind call of BindToolControls and, if it depends on
// the tool type, a place in UpdateControls.
constexpr BoundSpec kControls[] = {
    // The table: keys without a prefix
    Chk(1284, "bDefaultTool", 0),
    // Selection
    PerTool(Chk(1182, "bOnAfterSelect", 0)),
    PerTool(Chk(1183, "bOffReqBeforeDesel", 1)),
    // Tool rotation
    PerTool(Chk(1276, "bTangential", 0)),
    PerTool(Chk(1277, "b180Symmetry", 0)),
    Angle(1278, "rLiftAngDEG", 0),
    // Small radii
    PerTool(Chk(1186, "SmFacet_bUse", 0)),
    Length(1187, "SmFacet_rMaxRadiusMM", 0),
    Angle(1188, "SmFacet_rLiftAngleDEG", 0),
    // Minimum move
    Length(1286, "rMinMoveMM", 0),
    // Software tool offset
    PerTool(Chk(1056, "ToolOff_bUse", 0)),
    Length(1006, "ToolOff_rAxis1MM", 0),
    Length(1007, "ToolOff_rAxis2MM", 0),
    // Fly mode
    PerTool(Chk(1090, "Fly_bUse", 0)),
    Angle(1298, "Fly_rDEG_MaxAngDeviation", 10),
    // Speed values: column Param 1, then Param 2, rows 1 to 4
    Txt(1221, "Speed_P1_sV1", "", kPerTool),
    Txt(1207, "Speed_P1_sV2", "", kPerTool),
    Txt(1208, "Speed_P1_sV3", "", kPerTool),
    Txt(1209, "Speed_P1_sV4", "", kPerTool),
    Txt(1210, "Speed_P2_sV1", "", kPerTool),
    Txt(1211, "Speed_P2_sV2", "", kPerTool),
    Txt(1212, "Speed_P2_sV3", "", kPerTool),
    Txt(1213, "Speed_P2_sV4", "", kPerTool),
    // Arcs
    PerTool(Chk(1317, "Speed_bSepForArcs", 0)),
    Txt(1205, "Speed_sForArcs_P1", "", kPerTool),
    Txt(1215, "Speed_sForArcs_P2", "", kPerTool),
    PerTool(Chk(1206, "Speed_bUseSmallRadiiFormula", 0)),
    // Length units
    Units(1294),
    Units(1295),
};

// The type rows, each with its BOOL key and default.
struct TypeRow {
  const char* label;
  const CString* key;
  BOOL def;
};
// The order is fixed: UpdateControls takes row 0 as a tool and row 1 as a subordinate tool. Keys
// are held by address, so the table does not depend on the strings being constructed before it.
const TypeRow kTypes[] = {
    {"Tool", &KEY_bToolTool, TRUE},
    {"Subordinate Tool", &KEY_bToolSubordinate, FALSE},
    {"Unused", &KEY_bToolUnused, FALSE},
};

// The per-tool templates with their titles.
struct ToolTemplate {
  UINT titleId;
  const CString* name;
};
// Each name is appended to the tool's prefix, so every tool has its own set of these templates.
const ToolTemplate kToolTemplates[] = {
    {20020, &TMPL_ToolSel_},
    {20022, &TMPL_ToolDesel_},
    {20023, &TMPL_ToolOn_},
    {20024, &TMPL_ToolOff_},
};

constexpr UINT kSpeedCells[] = {1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213};
// Runs in step with m_strRowLabel and the result of SpeedRowLabels: index 2 is control 1081 in all
// of them.
constexpr UINT kRowLabels[] = {1077, 1079, 1081, 1083};

}  // namespace

CNCParamsToolData::CNCParamsToolData(CTavrinMgr* mgr) : COptionPage(mgr, 189, kControls) {
  OnNotify(CBN_SELCHANGE, 1103, [this] { OnSelChangeTool(); });
  OnNotify(CBN_SELCHANGE, 1105, [this] { OnSelChangeMasterTool(); });
  OnNotify(NM_DBLCLK, 1225, [this] { OnDblClkTemplateList(); });
  OnNotify(BN_CLICKED, 1179, [this] { OnCreateNewTool(); });
  OnNotify(BN_CLICKED, 1180, [this] { OnRedefineTool(); });
  OnNotify(BN_CLICKED, 1318, [this] { OnDeleteLastTool(); });
  OnNotify(BN_CLICKED, 1189, [this] { OnViewToolData(); });
}

void CNCParamsToolData::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Control(pDX, 1103, m_toolCombo);
  DDX_Control(pDX, 1104, m_typeCombo);
  DDX_Control(pDX, 1105, m_masterCombo);
  DDX_Control(pDX, 1225, m_templates);
  DDX_Text(pDX, 1181, m_nNumOfTools);
  for (int i = 0; i < 4; ++i) DDX_Text(pDX, static_cast<int>(kRowLabels[i]), m_strRowLabel[i]);
}

BOOL CNCParamsToolData::OnInitDialog() {
  COptionPage::OnInitDialog();
  m_templates.InitColumns(TRUE);
  // Offered: every tool's settings side by side.
  Show(1189, true);
  return TRUE;
}

bool CNCParamsToolData::TuningBool(const CString& key, bool bDefault) const {
  CTavrinOpts* opts = GetOpts();
  BOOL b = bDefault ? TRUE : FALSE;
  if (opts) opts->GetBool(key, b);
  return b != FALSE;
}

BOOL CNCParamsToolData::OnSetActive() {
  MarkModified();
  m_nNumOfTools = 0;
  if (CTavrinOpts* opts = GetOpts()) {
    int n = 0;
    // A negative count becomes 0. Cast directly, -1 would turn into 4294967295 and pass every "at
    // least one tool" test.
    if (opts->GetInt(KEY_nNumOfTools, n)) m_nNumOfTools = static_cast<UINT>(n < 0 ? 0 : n);
  }
  // Bound before the selector is filled, because FillToolCombo reads this check box to decide on
  // the default tool's row.
  BindOne(1284);
  FillToolCombo(m_toolCombo);
  if (m_toolCombo.GetCount() > 0) {
    m_toolCombo.SetCurSel(0);
    BindToolControls(static_cast<int>(static_cast<intptr_t>(m_toolCombo.GetItemData(0))));
  } else {
    UpdateControls();
  }
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

CString CNCParamsToolData::FormatToolName(int nTool) {
  if (nTool < 0) return "T";
  CString s;
  s.Format("T%d", nTool);
  return s;
}

int CNCParamsToolData::GetSelectedTool() const {
  const int sel = m_toolCombo.GetCurSel();
  if (sel < 0) return -1;
  // The -1 stored for the default tool comes back as -1, the same result as for no selection.
  // Callers that must tell the two apart check GetCurSel as well.
  return static_cast<int>(static_cast<intptr_t>(m_toolCombo.GetItemData(sel)));
}

// Leaves no row selected; the caller selects one, usually through BindToolControls. Rows are not
// tool numbers, since the default tool's row shifts the others, so the number goes into the item
// data.
void CNCParamsToolData::FillToolCombo(CComboBox& combo) {
  combo.ResetContent();
  if (IsChecked(1284)) {
    const int r = combo.AddString(FormatToolName(-1));
    combo.SetItemData(r, static_cast<DWORD_PTR>(-1));
  }
  for (int i = 1; i <= static_cast<int>(m_nNumOfTools); ++i) {
    const int r = combo.AddString(FormatToolName(i));
    combo.SetItemData(r, static_cast<DWORD_PTR>(i));
  }
}

void CNCParamsToolData::FillMasterToolCombo(CComboBox& combo, int nSelect) {
  combo.ResetContent();
  for (int i = 1; i <= static_cast<int>(m_nNumOfTools); ++i) {
    if (!TuningBool(MakeToolPrefix(i) + KEY_bToolTool, false)) continue;
    const int r = combo.AddString(FormatToolName(i));
    combo.SetItemData(r, static_cast<DWORD_PTR>(i));
    if (i == nSelect) combo.SetCurSel(r);
  }
}

// Takes a tool number or -1 for the default tool. With 0 or without options it only empties the
// template list and leaves the other bindings and m_nCurTool as they were.
void CNCParamsToolData::BindToolControls(int nTool) {
  m_templates.RemoveAll();
  CTavrinOpts* opts = GetOpts();
  if (!opts || nTool == 0) return;
  m_nCurTool = nTool;
  const CString prefix = MakeToolPrefix(nTool);
  int row = -1;
  for (int i = 0; i < m_toolCombo.GetCount(); ++i)
    if (static_cast<int>(static_cast<intptr_t>(m_toolCombo.GetItemData(i))) == nTool) row = i;
  // Comes before UpdateControls, which reads the tool number back from the selector. A tool that
  // is not listed gives row -1, which clears the selection.
  m_toolCombo.SetCurSel(row);

  Bind({1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213}, prefix);
  // The master tool is read, not created: it is written when one is chosen.
  int physical = nTool;
  opts->GetInt(prefix + KEY_nPhysicalTool, physical);
  // Without a stored master the tool's own number is looked for. If tool 3 is not of type Tool, 3
  // is not in the list and no master is selected.
  FillMasterToolCombo(m_masterCombo, physical);
  Bind({1294, 1295});
  Bind({1276, 1277, 1186, 1206, 1317, 1205, 1215, 1182, 1183, 1090, 1298}, prefix);

  for (const ToolTemplate& t : kToolTemplates) m_templates.AddTemplate(t.titleId, prefix + *t.name);
  m_templates.Fill(opts, FALSE);

  Bind({1286, 1278, 1187, 1188, 1056, 1006, 1007}, prefix);

  m_typeCombo.ResetContent();
  for (const TypeRow& t : kTypes) m_typeCombo.AddItem(opts, prefix + *t.key, t.label, t.def);

  // Runs last, because it reads the type row and the check boxes loaded above.
  UpdateControls();
  UpdateData(FALSE);
}

void CNCParamsToolData::UnbindToolControls() {
  // With 0 here OnSelChangeMasterTool writes nothing.
  m_nCurTool = 0;
  m_templates.RemoveAll();
  m_typeCombo.ResetContent();
  m_masterCombo.ResetContent();
  for (const BoundSpec& s : kControls) {
    if (!(s.flags & kPerTool)) continue;
    switch (s.kind) {
      case Bound::Check:
        Ctl<CKVItemButton>(s.id).Bind(nullptr, CString(), s.def != 0 ? TRUE : FALSE);
        break;
      case Bound::Real:
        Ctl<CKVRealEdit>(s.id).Bind(nullptr, CString(), s.def, FALSE, TRUE, TRUE);
        break;
      case Bound::Text:
        Ctl<CKVTextEdit>(s.id).Bind(nullptr, CString(), s.text);
        break;
      default:
        break;
    }
  }
}

void CNCParamsToolData::UpdateControls() {
  const int typeRow = m_typeCombo.GetCurSel();
  const bool numbered = m_toolCombo.GetCurSel() >= 0 && GetSelectedTool() >= 1;
  // The default tool has number -1 and so is never "numbered"; it counts as a tool only while its
  // check box is on.
  const bool isTool = typeRow == 0 && (numbered || IsChecked(1284));
  const bool isSub = typeRow == 1;
  const bool speedShown = isTool || isSub;

  // The default tool is always a tool.
  Enable(1104, GetSelectedTool() >= 1);
  Enable(1318, m_nNumOfTools >= 1);
  Enable(1180, m_nNumOfTools >= 1);

  for (UINT id : {1225u, 1364u, 1365u, 1353u, 1354u, 1206u, 1317u, 1205u, 1215u}) Enable(id, speedShown);
  for (UINT id : kRowLabels) Enable(id, speedShown);
  for (UINT id : kSpeedCells) Enable(id, speedShown);
  Show(1105, isSub);
  Show(1349, isSub);
  Show(1182, isTool);
  Show(1183, isTool);
  // Covers the whole group first; for a tool, the block further down then narrows single controls,
  // so the two must stay in this order.
  for (UINT id : {1350u, 1352u, 1351u, 1355u, 1356u, 1357u, 1358u, 1359u, 1360u, 1361u, 1362u, 1363u, 1366u, 1282u,
                  1294u, 1295u, 1276u, 1277u, 1186u, 1090u, 1298u, 1286u, 1278u, 1187u, 1188u, 1056u, 1006u, 1007u})
    Enable(id, isTool);

  // The grid follows the Speed page's keys; none of them is created here.
  const bool one = TuningBool(KEY_Speed_b1, false);
  const bool four = TuningBool(KEY_Speed_b4, false);
  const bool twoParams = TuningBool(KEY_Speed_b2Params, true);
  Show(1221, true);
  Show(1210, twoParams);
  Show(1207, !one);
  Show(1211, !one && twoParams);
  Show(1208, four);
  Show(1209, four);
  Show(1212, four && twoParams);
  Show(1213, four && twoParams);
  const auto rows = SpeedRowLabels(one, four);
  for (size_t i = 0; i < rows.size(); ++i) m_strRowLabel[i] = rows[i];

  // The arc speeds follow their check box, whatever the type.
  const bool sepArcs = IsChecked(1317);
  Enable(1206, sepArcs);
  Enable(1205, sepArcs);
  Enable(1215, sepArcs && twoParams);

  if (isTool) {
    const bool tangential = IsChecked(1276);
    Enable(1277, tangential);
    Show(1278, tangential);
    Enable(1186, true);
    Enable(1187, IsChecked(1186));
    Enable(1188, IsChecked(1186));
    const bool fly = TuningBool(KEY_Fly_bSupport, false);
    Enable(1090, fly);
    Enable(1298, fly && IsChecked(1090));
    // A software offset would be wrong in a rotated or mirrored call.
    const bool offset = !TuningBool(KEY_bUseRotations, false) && !TuningBool(KEY_bUseMirror, false);
    Enable(1056, offset);
    Enable(1006, offset && IsChecked(1056));
    Enable(1007, offset && IsChecked(1056));
  }
  UpdateData(FALSE);
}

void CNCParamsToolData::OnButtonClicked(UINT nID) {
  if (nID != 1284) return;
  // Read before the refill, which drops the selection. The tool is found again by number because
  // its row may move: tool 2 is the third row with the default tool listed and the second without
  // it.
  const int kept = GetSelectedTool();
  FillToolCombo(m_toolCombo);
  BindToolControls(kept);
}

void CNCParamsToolData::OnSelChangeTool() {
  // A value still being typed belongs to the tool it was typed for: the
  // selector turned by the mouse wheel, or a button pressed by its access
  // key, leaves the focus in the edit.
  FlushFocus();
  if (m_toolCombo.GetCurSel() < 0) {
    // Nothing left to show: no tool's keys are bound, or created.
    UnbindToolControls();
    // The type list is empty now, so neither type applies and the controls that depend on it are
    // disabled.
    UpdateControls();
    return;
  }
  BindToolControls(GetSelectedTool());
}

void CNCParamsToolData::OnSelChangeMasterTool() {
  CTavrinOpts* opts = GetOpts();
  const int sel = m_masterCombo.GetCurSel();
  if (!opts || sel < 0 || m_nCurTool == 0) return;
  // This combo box is not bound to a key, so the choice is written here, under the tool bound
  // last.
  opts->SetInt(MakeToolPrefix(m_nCurTool) + KEY_nPhysicalTool,
               static_cast<int>(static_cast<intptr_t>(m_masterCombo.GetItemData(sel))));
}

void CNCParamsToolData::OnDblClkTemplateList() { m_templates.EditTemplateAtCursor(GetOpts()); }

void CNCParamsToolData::OnCreateNewTool() {
  // Stores a value still being typed, so that it is included if its tool is chosen as the source.
  FlushFocus();
  CTavrinOpts* opts = GetOpts();
  if (!opts) return;
  if (m_nNumOfTools >= kMaxTools) {
    AfxMessageBox(LoadResString(21299), MB_OK);
    return;
  }
  int source = 0;
  // The first tool has nothing to copy from, so no dialog appears and source stays 0.
  if (m_nNumOfTools >= 1) {
    CRedefToolDlg dlg(this);
    dlg.m_nNumTools = static_cast<int>(m_nNumOfTools);
    if (dlg.DoModal() != IDOK) return;
    source = dlg.m_nSource;
  }
  ++m_nNumOfTools;
  const int tool = static_cast<int>(m_nNumOfTools);
  opts->SetInt(KEY_nNumOfTools, tool);
  UpdateData(FALSE);
  // Copied before BindToolControls, so that the controls load the copied values.
  if (source >= 1) opts->CopyPrefixed(MakeToolPrefix(source), MakeToolPrefix(tool));
  FillToolCombo(m_toolCombo);
  BindToolControls(tool);
}

void CNCParamsToolData::OnRedefineTool() {
  // Flushed before the copy; a value stored later would overwrite what was copied.
  FlushFocus();
  CTavrinOpts* opts = GetOpts();
  if (!opts || m_toolCombo.GetCurSel() < 0) return;
  const int tool = GetSelectedTool();
  CRedefToolDlg dlg(this);
  dlg.m_nNumTools = static_cast<int>(m_nNumOfTools);
  dlg.m_nTool = tool;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_nSource != tool) opts->CopyPrefixed(MakeToolPrefix(dlg.m_nSource), MakeToolPrefix(tool));
  BindToolControls(tool);
}

void CNCParamsToolData::OnDeleteLastTool() {
  // Flushed while the keys still exist; stored after the removal, the value would bring back a key
  // of the deleted tool.
  FlushFocus();
  CTavrinOpts* opts = GetOpts();
  if (!opts || m_nNumOfTools < 1) return;
  const int removed = static_cast<int>(m_nNumOfTools);
  const int shown = m_nCurTool;
  --m_nNumOfTools;
  const int left = static_cast<int>(m_nNumOfTools);
  opts->SetInt(KEY_nNumOfTools, left);
  opts->RemoveKeysWithPrefix(MakeToolPrefix(removed));
  UpdateData(FALSE);
  FillToolCombo(m_toolCombo);
  // Deleting tool 5 while it is shown moves on to tool 4; with tool 2 shown, tool 2 stays.
  if (shown == removed || shown == -1) {
    if (left == 0) {
      // Selects the default tool's row if there is one. Otherwise the list is empty, the selection
      // stays at -1 and OnSelChangeTool unbinds the controls.
      m_toolCombo.SetCurSel(0);
      OnSelChangeTool();
    } else {
      BindToolControls(left);
    }
  } else {
    BindToolControls(shown);
  }
}

void CNCParamsToolData::OnViewToolData() {
  CViewToolOptDlg dlg(this, GetOpts());
  dlg.DoModal();
}

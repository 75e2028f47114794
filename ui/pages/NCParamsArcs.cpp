#include "ui/pages/NCParamsArcs.h"

#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

using namespace qmr::ui;

namespace {

constexpr BoundSpec kControls[] = {
    // Arcs defined by
    Rad(1147, "bArcByCen", 1, kFirst),
    Rad(1148, "bArcByRad", 0),
    Rad(1149, "bArcBySub", 0),
    // By centre (the two row lists are filled at activation)
    Chk(1250, "bArcDataModal", 0),
    Rows(1152),
    Rows(1038),
    Txt(1150, "sCenAx1Addr", ""),
    Txt(1151, "sCenAx2Addr", ""),
    // By radius
    Rad(1252, "bRadCWArcPosIsShort", 1, kFirst),
    Rad(1251, "bRadCWArcPosIsLong", 0),
    Rad(1253, "bRadCCWArcPosIsShort", 1, kFirst),
    Rad(1254, "bRadCCWArcPosIsLong", 0),
    Txt(1161, "sRadArcAddr", ""),
    // By sub angle
    Txt(1155, "sSubArcAddr", ""),
    Rad(1156, "bSubArcPosCW", 1, kFirst),
    Rad(1157, "bSubArcPosCCW", 0),
    Real(1320, "rSubArcFactor", 1.0, 6, kNegative),
    Dec(1324, "nSubArcNDec", 2),
    // Faceting for large radii. The maximum ordinates are never converted:
    // rMaxOrdMM is the limit of inch output and rMaxOrdIN that of metric
    // output, as the generator reads them.
    Real(1030, "rFacetTolMM", 0.01, kLengthDec, kLength | kNegative | kZero),
    Units(1292),
    Real(1002, "rMaxOrdMM", 1000000, kLengthDec, kNegative | kZero),
    Real(1004, "rMaxOrdIN", 100000, kLengthDec, kNegative | kZero),
    // Faceting for small radii, per tool (no subordinate tools)
    Tools(1280, kNoSubs),
    Chk(1186, "SmFacet_bUse", 0, kPerTool),
    Real(1187, "SmFacet_rMaxRadiusMM", 0.0, kLengthDec, kLength | kNegative | kZero | kPerTool),
    Units(1293),
    // An angle in degrees, yet shown with the length decimals.
    Real(1188, "SmFacet_rLiftAngleDEG", 0.0, kLengthDec, kNegative | kZero | kPerTool),
};

// The rows of the two lists of the centre set: each row a BOOL key.
struct ComboRow {
  UINT list;
  UINT textId;
  const char* key;
  BOOL def;
};

constexpr ComboRow kIncRows[] = {
    {1038, 21309, "bInIncCenFromStart", TRUE},
    {1038, 21310, "bInIncCenFromEnd", FALSE},
};
constexpr ComboRow kAbsRows[] = {
    {1152, 21309, "bInAbsCenFromStart", TRUE},
    {1152, 21310, "bInAbsCenFromEnd", FALSE},
    {1152, 21311, "bInAbsCenIsAbs", FALSE},
};

constexpr UINT kCentreSet[] = {1250, 1249, 1152, 1244, 1038, 1247, 1242, 1150, 1243, 1151};
constexpr UINT kRadiusSet[] = {1245, 1252, 1251, 1246, 1253, 1254, 1248, 1161};
constexpr UINT kSubAngleSet[] = {1158, 1155, 1160, 1156, 1157, 1321, 1320, 1322, 1323, 1324};

}  // namespace

CNCParamsArcs::CNCParamsArcs(CTavrinMgr* mgr) : COptionPage(mgr, 160, kControls) {
  OnNotify(LBN_SELCHANGE, 1280, [this] { OnSelChangeToolList(); });
}

BOOL CNCParamsArcs::OnSetActive() {
  MarkModified();
  Bind({1250, 1147, 1148, 1149, 1150, 1151});
  CTavrinOpts* opts = GetOpts();
  auto fill = [&](std::span<const ComboRow> rows) {
    auto& list = Ctl<CKVItemCombo>(rows.front().list);
    list.ResetContent();
    for (const ComboRow& r : rows) list.AddItem(opts, r.key, LoadResString(r.textId), r.def);
  };
  fill(kIncRows);
  fill(kAbsRows);
  Bind({1252, 1251, 1253, 1254, 1161, 1030});
  // Only here, from the tuning: a limit is of no use for output units that
  // never occur.
  BOOL metric = FALSE, inches = FALSE;
  if (opts) {
    opts->GetBool(KEY_bOutUnitsMetric, metric);
    opts->GetBool(KEY_bOutUnitsInches, inches);
  }
  Enable(1002, !metric);
  BindOne(1002);
  Enable(1004, !inches);
  BindOne(1004);
  Bind({1155, 1156, 1157, 1324, 1320, 1292});
  LinkRadioGroups();
  Ctl<CPerToolListBox>(1280).Fill(opts);
  OnSelChangeToolList();
  UpdateControls();
  return CNCParamsPage::OnSetActive();
}

void CNCParamsArcs::OnSelChangeToolList() {
  // A value still being typed belongs to the tool it was typed for.
  FlushFocus();
  const CString prefix = Ctl<CPerToolListBox>(1280).GetSelectedPrefix();
  const bool tool = !prefix.IsEmpty();
  Enable(1186, tool);
  Enable(1187, tool);
  Enable(1188, tool);
  if (tool) Bind({1186, 1187, 1188, 1293}, prefix);
  UpdateData(FALSE);
  UpdateControls();
}

void CNCParamsArcs::UpdateControls() {
  // A later form that is on overrides an earlier one; none on shows no set.
  enum class Form { None, Centre, Radius, SubAngle } form = Form::None;
  if (IsChecked(1147)) form = Form::Centre;
  if (IsChecked(1148)) form = Form::Radius;
  if (IsChecked(1149)) form = Form::SubAngle;
  // The sets that go are hidden before the one that comes is shown, so that
  // the page never needs the room of two sets at once.
  const std::span<const UINT> sets[] = {kCentreSet, kRadiusSet, kSubAngleSet};
  const Form forms[] = {Form::Centre, Form::Radius, Form::SubAngle};
  for (int i = 0; i < 3; ++i)
    if (forms[i] != form)
      for (UINT id : sets[i]) Show(id, false);
  for (int i = 0; i < 3; ++i)
    if (forms[i] == form)
      for (UINT id : sets[i]) Show(id, true);

  const bool tool = Ctl<CPerToolListBox>(1280).GetCurSel() >= 0;
  const bool facet = tool && IsChecked(1186);
  Enable(1186, tool);
  Enable(1187, facet);
  Enable(1188, facet);
}

// The job-data, geometry and run-time data entry points, checked in the
// manager they write to.
#include <gtest/gtest.h>

#include <string>

#include "generator/TavrinMgr.h"
#include "host/QuillmarApp.h"
#include "quillmar.h"

namespace {

// Calls the exported setters and geometry functions and then reads the manager's members directly,
// so a swapped argument or a wrong conversion shows at the field it hit. Job data land in m_ctl,
// programs and their elements in m_geom, run-time values in m_rtdValues. All of it lives in the
// one global manager, which the fixture clears before and after a test.
class EntryJobTest : public ::testing::Test {
 protected:
  void SetUp() override { Qmr_Clear(); }
  void TearDown() override { Qmr_Clear(); }
  // Makes the manager if a clear has removed it. The reference holds only until the next
  // Qmr_Clear, so the tests fetch it anew after one. The check is an EXPECT because a fatal gtest
  // assertion cannot be used in a function that returns a value.
  CTavrinMgr& Mgr() {
    CTavrinMgr* mgr = GetTavrinMgr();
    EXPECT_NE(mgr, nullptr);
    return *mgr;
  }
};

TEST_F(EntryJobTest, TextSettersWriteTheirField) {
  // Pairs an entry point with the member it has to write, so one loop covers all the setters.
  struct Case {
    int (*fn)(const wchar_t*);
    CString CNCControllerState::*field;
  };
  const Case cases[] = {
      {Qmr_SetTuningFileName, &CNCControllerState::m_strTuneFile},
      {Qmr_SetFileName, &CNCControllerState::m_strCADFile},
      {Qmr_SetOutputName, &CNCControllerState::m_strOutputName},
      {Qmr_SetMaterialFile, &CNCControllerState::m_strMaterialFile},
      {Qmr_SetDataSetName, &CNCControllerState::m_strDataSetName},
      {Qmr_SetTuneMenuPick, &CNCControllerState::m_strTuneMenuPick},
      {Qmr_SetDate, &CNCControllerState::m_strDate},
      {Qmr_SetTime, &CNCControllerState::m_strTime},
  };
  for (const Case& c : cases) {
    c.fn(L"C:\\jobs\\caf\u00e9 \u20ac.dxf");
    // Wide text is stored in the single-byte code page: e acute as 0xE9, the euro sign as 0x80.
    EXPECT_EQ(Mgr().m_ctl.*c.field, "C:\\jobs\\caf\xe9 \x80.dxf");
    c.fn(nullptr);  // reads as empty and overwrites
    EXPECT_EQ(Mgr().m_ctl.*c.field, "");
  }
  // Each wrote only its own field.
  Qmr_SetFileName(L"drawing");
  EXPECT_EQ(Mgr().m_ctl.m_strOutputName, "");
  EXPECT_EQ(Mgr().m_ctl.m_strCADFile, "drawing");
}

// The dash itself is dropped. "2009-12-14 10:30" gives the date "2009" and the time "12-14 10:30";
// without a dash the whole text is the date.
TEST_F(EntryJobTest, DateTimeSplitsAtTheFirstDash) {
  struct Case {
    const wchar_t* text;
    const char* date;
    const char* time;
  } cases[] = {
      {L"2009-12-14 10:30", "2009", "12-14 10:30"},
      {L"14.12.2009 10:30", "14.12.2009 10:30", ""},
      {L"-10:30", "", "10:30"},
      {L"2009-", "2009", ""},
      {L"", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // A leftover time shows that a text without a dash also empties the time instead of leaving
    // it.
    Qmr_SetTime(L"stale");
    Qmr_SetDateTime(c.text);
    EXPECT_EQ(Mgr().m_ctl.m_strDate, c.date);
    EXPECT_EQ(Mgr().m_ctl.m_strTime, c.time);
  }
}

// The conversion happens when the radius is set: with the flag on, 2.0 is stored as 2.0 * 25.4 =
// 50.8. Setting the flag afterwards does not touch a radius already stored, so the order of the
// two calls matters.
TEST_F(EntryJobTest, RotaryRadiusIsConvertedWhenInchesComeFirst) {
  Qmr_SetAutoUnitsToInches(1);
  Qmr_SetRotaryRadius(2.0);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dRotaryRadius, 50.8);
  // Drops the flag together with the manager, so the second half starts without inches.
  Qmr_Clear();
  Qmr_SetRotaryRadius(2.0);
  Qmr_SetAutoUnitsToInches(1);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dRotaryRadius, 2.0);
  Qmr_SetAutoUnitsToInches(0);
  Qmr_SetRotaryRadius(3.0);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dRotaryRadius, 3.0);
}

TEST_F(EntryJobTest, AutoInchesFlagIsStoredUnchanged) {
  Qmr_SetAutoUnitsToInches(5);
  // The flag is not reduced to 0 or 1, and a value other than 1 still switches the conversion on,
  // as the radius below shows.
  EXPECT_EQ(Mgr().m_ctl.m_bAutoInches, 5);
  Qmr_SetRotaryRadius(1.0);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dRotaryRadius, 25.4);
}

TEST_F(EntryJobTest, TileRoundTripsWithItsSign) {
  short tile = 0;
  Qmr_GetTileToOutput(&tile);
  EXPECT_EQ(tile, 0);
  Qmr_SetTileToOutput(-1);
  EXPECT_EQ(Mgr().m_ctl.m_nTile, -1);
  Qmr_GetTileToOutput(&tile);
  EXPECT_EQ(tile, -1);
  // Only the low 16 bits go back.
  Mgr().m_ctl.m_nTile = 0x12345;
  Qmr_GetTileToOutput(&tile);
  // 0x12345 loses its upper bits and leaves 0x2345.
  EXPECT_EQ(tile, 0x2345);
  Mgr().m_ctl.m_nTile = 0x18000;
  Qmr_GetTileToOutput(&tile);
  // 0x18000 leaves 0x8000, which as a signed short is -32768.
  EXPECT_EQ(tile, -32768);
}

TEST_F(EntryJobTest, BlankAndFinalPosition) {
  Qmr_SetBlankSize(1200.5, 800.25);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dBlankX, 1200.5);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dBlankY, 800.25);

  Qmr_SetFinalPosition(10.0, 20.0);
  EXPECT_TRUE(Mgr().m_ctl.m_bFinalPos);
  // Only the flag goes; code that reads the position has to look at m_bFinalPos first, since the
  // old coordinates remain.
  Qmr_SetNullFinalPos();
  EXPECT_FALSE(Mgr().m_ctl.m_bFinalPos);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dFinalX, 10.0);  // the position stays
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dFinalY, 20.0);
  Qmr_SetFinalPosition(-1.0, -2.0);
  EXPECT_TRUE(Mgr().m_ctl.m_bFinalPos);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dFinalX, -1.0);
  EXPECT_DOUBLE_EQ(Mgr().m_ctl.m_dFinalY, -2.0);
}

TEST_F(EntryJobTest, JobDataOutliveTheGeometry) {
  Qmr_SetFileName(L"a.dxf");
  Qmr_StartMain(L"MAIN", 0, 0, 0, 0);
  // The second start throws away the first program, but the file name lives in m_ctl and is kept.
  Qmr_StartMain(L"MAIN", 0, 0, 0, 0);
  EXPECT_EQ(Mgr().m_ctl.m_strCADFile, "a.dxf");
}

TEST_F(EntryJobTest, ElementsBeforeAnyProgramAreDropped) {
  Qmr_AddLine(1, 0, 0.5, 0, 0, 10, 0, 0, 0);
  Qmr_AddArc(1, 0, 0.5, 0, 0, 10, 0, 5, 0, 5, 0, 0);
  Qmr_AddText(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 3, L"T");
  Qmr_AddInclude(L"SUB", 0, 0, 0, 0, 0, 0, 0);
  // An element does not open a program on its own; without a StartMain or StartSub there is
  // nothing to hold it.
  EXPECT_EQ(Mgr().m_geom.GetGeomDataCount(), 0);
}

TEST_F(EntryJobTest, GeometryGoesToTheCurrentProgram) {
  Qmr_StartMain(L"Main\u00e9", 1.0, 2.0, 1, 0);
  // The arguments differ from one another where it matters, so two swapped ones would show in the
  // checks below.
  Qmr_AddLine(-1, -2, 0.7, 0, 0, 10, 0, 0.3, -3);
  Qmr_AddArc(2, 4, 0.7, 10, 0, 10, 10, 10, 5, -5, 0.0, 2);
  Qmr_AddText(3, 1, 1, 2, 3, 4, 5, 0.5, 6, 7, 8, L"Hi \u20ac");
  Qmr_AddInclude(L"SUB", 50, 60, 51, 61, 3.14159, 1, 0);
  Qmr_StartSub(L"SUB", 5.0, 6.0, 0, 1);
  Qmr_AddLine(1, 0, 0, 0, 0, 1, 1, 0, 0);
  Qmr_AddText(3, 1, 1, 2, 3, 4, 5, 0.5, 6, 7, 8, nullptr);  // texts only in the main program

  CNCGeomMgr& geom = Mgr().m_geom;
  ASSERT_EQ(geom.GetGeomDataCount(), 2);
  EXPECT_EQ(geom.GetGeomDataName(0), "Main\xe9");
  double x = 0, y = 0;
  geom.GetGeomDataCen(0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
  // The main program has side 1 and grain 0, the sub the reverse, so mixing up the two would fail
  // here.
  EXPECT_EQ(geom.GetGeomData(0)->m_nSide, 1);
  EXPECT_EQ(geom.GetGeomData(1)->m_nGrain, 1);
  ASSERT_EQ(geom.GetDataCount(0), 4);
  // Two elements were sent to the sub, but only the line is held: the text was dropped.
  ASSERT_EQ(geom.GetDataCount(1), 1);

  const CNCData* line = geom.GetData(0, 0);
  ASSERT_TRUE(line->IsLine());
  EXPECT_EQ(line->GetType(), -1);  // shorts widened with their sign
  EXPECT_EQ(line->GetLineType(), -2);
  EXPECT_EQ(line->GetBridgeNum(), -3);
  EXPECT_DOUBLE_EQ(line->GetBridgeWidth(), 0.3);
  EXPECT_DOUBLE_EQ(line->GetCutWidth(), 0.7);
  EXPECT_DOUBLE_EQ(line->GetEndX(), 10.0);

  const CNCData* arc = geom.GetData(0, 1);
  ASSERT_TRUE(arc->IsArc());
  // The direction travels in the sign of the radius: -5 here means counterclockwise, while the
  // size 5 fits the centre (10, 5).
  EXPECT_FALSE(arc->IsClockwise());  // negative radius
  EXPECT_DOUBLE_EQ(arc->GetCenY(), 5.0);
  EXPECT_EQ(arc->GetBridgeNum(), 2);

  const CNCData* text = geom.GetData(0, 2);
  ASSERT_TRUE(text->IsText());
  EXPECT_EQ(text->GetText(), "Hi \x80");
  EXPECT_DOUBLE_EQ(text->GetTextRotation(), 0.5);
  EXPECT_DOUBLE_EQ(text->GetTextHeight(), 8.0);
  EXPECT_DOUBLE_EQ(text->GetTextLen1(), 5.0);

  const CNCData* inc = geom.GetData(0, 3);
  ASSERT_TRUE(inc->IsInclude());
  EXPECT_EQ(inc->GetName(), "SUB");
  EXPECT_DOUBLE_EQ(inc->GetAngle(), 3.14159);
  EXPECT_TRUE(inc->GetMirrorX());
  EXPECT_FALSE(inc->GetMirrorY());
}

TEST_F(EntryJobTest, StartMainDeletesEverythingBefore) {
  Qmr_StartMain(L"A", 0, 0, 0, 0);
  Qmr_AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  Qmr_StartSub(L"S", 0, 0, 0, 0);
  Qmr_AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  Qmr_StartMain(L"B", 0, 0, 0, 0);
  CNCGeomMgr& geom = Mgr().m_geom;
  // The sub S is gone as well as the old main program, and the new one starts at index 0 without
  // elements.
  ASSERT_EQ(geom.GetGeomDataCount(), 1);
  EXPECT_EQ(geom.GetGeomDataName(0), "B");
  EXPECT_EQ(geom.GetDataCount(0), 0);
}

TEST_F(EntryJobTest, ClearRunTimeDataEmptiesValuesAndFileName) {
  Mgr().m_rtdValues.SetText("RTD(1)", "x", TEXTKIND_PLAIN);
  Mgr().m_strRTDTuneFile = "def.rtd";
  Mgr().m_opts.GetRunTimeDataDef()->AddRow("Row", FALSE);
  Qmr_ClearRunTimeData();
  EXPECT_EQ(Mgr().m_rtdValues.GetCount(), 0);
  EXPECT_EQ(Mgr().m_strRTDTuneFile, "");
  // The definition of the rows belongs to the tuning options and stays; only the values and the
  // file name are emptied.
  EXPECT_EQ(Mgr().m_opts.GetRunTimeDataDef()->m_rows.size(), 1u);
}

TEST_F(EntryJobTest, NameTuneFileIsTheLastUpdatedPath) {
  wchar_t* name = nullptr;
  // The path is kept as given even though no file is expected there, so the name does not depend
  // on a successful read.
  Qmr_UpdateDefaultValuesForExpressions(L"/no/such/def.rtd");
  Qmr_GetNameTuneFileForRTDDef(&name);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::wstring(name), L"/no/such/def.rtd");
  // The returned string belongs to the caller.
  QmrBstrFree(name);
}

}  // namespace

// The tuning-line entry points through the loaded library, as a host sees them.
#include <string>
#include <vector>

#include "EntryApi.h"
#include "platform/CodePage.h"

namespace {

using qmrentry::EntryTest;

// The lines of a whole-tuning text; each must end with 0x08.
std::vector<std::wstring> SplitTuning(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring cur;
  // Each 0x08 closes a line, so "A\x08B\x08" gives A and B, and two in a row give an empty line.
  // Text after the last one is reported but not returned.
  for (wchar_t c : text) {
    if (c == L'\x08') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  EXPECT_TRUE(cur.empty()) << "text after the last 0x08";
  return lines;
}

// Compares whole lines, so the trailing blank that most item lines carry must be part of the
// argument.
bool Contains(const std::vector<std::wstring>& lines, const std::wstring& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

TEST_F(EntryTest, SplitLineIsJoinedWithoutSeparator) {
  api.AddToTunelineBuffer(L"TEXT sOpenComment ");
  api.ReadTuneLine(L"(");
  // The pieces "TEXT sOpenComment " and "(" join as they are. The blank after the bracket comes
  // from the listing, as neither piece ends with it.
  EXPECT_EQ(api.NextTuneLine(L"sOpenComment").first, L"TEXT sOpenComment ( ");
  // The buffer was emptied: the next line stands alone.
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  EXPECT_EQ(api.NextTuneLine(L"bUseSpace").first, L"BOOL bUseSpace true ");
}

TEST_F(EntryTest, SeveralPiecesAndTheIgnoringReaderJoinToo) {
  api.AddToTunelineBuffer(L"INT  nNum");
  api.AddToTunelineBuffer(nullptr);  // reads as empty
  api.AddToTunelineBuffer(L"OfTools ");
  api.ReadTuneLineIgnoreRTDDefs(L"7 ");
  // The key itself was cut in two, "nNum" and "OfTools ", so a separator added at a joint would
  // give another key.
  EXPECT_EQ(api.NextTuneLine(L"nNumOfTools").first, L"INT  nNumOfTools 7 ");
}

TEST_F(EntryTest, UnreadableLineChangesNothingAndDropsPendingText) {
  api.ReadTuneLine(L"BOOL bA true ");
  const std::wstring before = api.Tuning();
  // Together with the next call this makes "NOTATYPE bB true ", whose first word is no type.
  api.AddToTunelineBuffer(L"NOTATYPE bB ");
  api.ReadTuneLine(L"true ");
  EXPECT_EQ(api.Tuning(), before);
  // If the refused text were still pending, it would stand before this line and spoil it too.
  api.ReadTuneLine(L"BOOL bC false ");
  EXPECT_EQ(api.NextTuneLine(L"bC").first, L"BOOL bC false ");
  EXPECT_EQ(api.NextTuneLine(L"bB").first, L"");
}

TEST_F(EntryTest, NullLineReadsAsEmptyAndTakesThePendingText) {
  api.AddToTunelineBuffer(L"BOOL bFromBuffer true ");
  // A null line still ends the pending text, so the buffer alone makes up the item.
  api.ReadTuneLine(nullptr);
  EXPECT_EQ(api.NextTuneLine(L"bFromBuffer").first, L"BOOL bFromBuffer true ");
}

TEST_F(EntryTest, KeyWalkFromStartKeyToEmpty) {
  EXPECT_EQ(api.StartKey(), L"");
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  api.ReadTuneLine(L"INT  nNumOfTools 3 ");
  api.ReadTuneLine(L"REAL rTol 0.5 ");
  api.ReadTuneLine(L"TEXT sOpenComment ( ");

  std::vector<std::wstring> keys;
  std::vector<std::wstring> lines;
  std::wstring key = api.StartKey();
  // The limit of 10 ends the loop if the keys should ever run in a circle; four are expected.
  while (!key.empty() && keys.size() < 10) {
    keys.push_back(key);
    // One call gives the line of the key asked for and the key after it, which drives the next
    // step.
    auto [line, next] = api.NextTuneLine(key.c_str());
    lines.push_back(line);
    key = next;
  }
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"bUseSpace", L"nNumOfTools", L"rTol", L"sOpenComment"}));
  // The listing has its own form: INT is followed by two blanks, and 0.5 is written with nine
  // decimals.
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"BOOL bUseSpace true ", L"INT  nNumOfTools 3 ",
                                              L"REAL rTol 0.500000000 ", L"TEXT sOpenComment ( "}));
}

TEST_F(EntryTest, NextTuneLineOfMissingOrMiscasedKeyGivesTwoEmptyTexts) {
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  api.ReadTuneLine(L"BOOL bZ true ");
  // The cast gives the null the same type as the literals. A bare nullptr would leave the list
  // without one common type.
  for (const wchar_t* key : {L"bNotThere", L"busespace", L"BUSESPACE", L"", static_cast<const wchar_t*>(nullptr)}) {
    wchar_t* line = reinterpret_cast<wchar_t*>(1);  // overwritten, never freed
    wchar_t* next = reinterpret_cast<wchar_t*>(1);
    api.GetNextTuneLine(key, &line, &next);
    EXPECT_EQ(qmrentry::Take(line), L"");
    EXPECT_EQ(qmrentry::Take(next), L"");
  }
  // The last key has its line but an empty successor, which is how a walk knows its end.
  EXPECT_EQ(api.NextTuneLine(L"bZ"), std::make_pair(std::wstring(L"BOOL bZ true "), std::wstring()));
  EXPECT_EQ(api.NextTuneLine(L"bUseSpace").second, L"bZ");
}

TEST_F(EntryTest, NextTuneLineOnEmptyTuning) {
  EXPECT_EQ(api.NextTuneLine(L"bUseSpace"), std::make_pair(std::wstring(), std::wstring()));
}

TEST_F(EntryTest, WholeTuningEndsEveryLineWithBackspaceDefinitionFirst) {
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  api.ReadTuneLine(L"ROW TEXT Punch!#SP#!one ");
  api.ReadTuneLine(L"DATASETDEF Steel ");
  api.ReadTuneLine(L"DSD Steel TEXT RTD(1,1) 12 ");
  const std::wstring text = api.Tuning();
  // Must stop here when the text is empty, since back() needs at least one character.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), L'\x08');
  const auto lines = SplitTuning(text);
  // Four lines were read in, and the UPD line, which no call here supplied, makes the fifth.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front().rfind(L"UPD ", 0), 0u);
  EXPECT_TRUE(Contains(lines, L"ROW TEXT Punch!#SP#!one "));
  // The DATASETDEF line is listed without the trailing blank that the ROW and DSD lines have.
  EXPECT_TRUE(Contains(lines, L"DATASETDEF Steel"));
  EXPECT_TRUE(Contains(lines, L"DSD Steel TEXT RTD(1,1) 12 "));
  // Typed items and definition share the whole text, but only typed items have keys to walk.
  EXPECT_TRUE(Contains(lines, L"BOOL bUseSpace true "));
  // The walk gives only the typed items.
  EXPECT_EQ(api.StartKey(), L"bUseSpace");
  EXPECT_EQ(api.NextTuneLine(L"bUseSpace").second, L"");
}

TEST_F(EntryTest, IgnoringReaderTakesOnlyUpdAndDatasetNames) {
  api.ReadTuneLineIgnoreRTDDefs(L"ROW TEXT Punch ");
  api.ReadTuneLineIgnoreRTDDefs(L"DATASETDEF Steel ");
  api.ReadTuneLineIgnoreRTDDefs(L"DSD Steel TEXT RTD(1,1) 12 ");
  const auto lines = SplitTuning(api.Tuning());
  EXPECT_TRUE(Contains(lines, L"DATASETDEF Steel"));
  // The same kinds of line are taken by the plain reader, so it is the choice of entry point that
  // drops them.
  EXPECT_FALSE(Contains(lines, L"ROW TEXT Punch "));
  EXPECT_FALSE(Contains(lines, L"DSD Steel TEXT RTD(1,1) 12 "));
  EXPECT_EQ(api.StartKey(), L"");  // definition lines never reach the typed items
}

TEST_F(EntryTest, ClearTuningKeepsTheDefinition) {
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  api.ReadTuneLine(L"MSG TEXT Operator ");
  api.ClearTuning();
  EXPECT_EQ(api.StartKey(), L"");
  // The whole text still carries the definition, although the key walk above is already empty.
  const auto lines = SplitTuning(api.Tuning());
  EXPECT_TRUE(Contains(lines, L"MSG TEXT Operator "));
  EXPECT_FALSE(Contains(lines, L"BOOL bUseSpace true "));
}

TEST_F(EntryTest, ClearDeletesTheManagerButKeepsPendingText) {
  api.ReadTuneLine(L"BOOL bUseSpace true ");
  api.ReadTuneLine(L"MSG TEXT Operator ");
  // Half a line: its value comes only after both Clear calls, so the item can exist only if the
  // buffer outlives the manager.
  api.AddToTunelineBuffer(L"BOOL bKept ");
  api.Clear();
  api.Clear();  // nothing to delete
  EXPECT_EQ(api.StartKey(), L"");
  // Asking for the tuning after Clear still gives well-formed text, only without the old
  // definition.
  EXPECT_FALSE(Contains(SplitTuning(api.Tuning()), L"MSG TEXT Operator "));
  api.ReadTuneLine(L"true ");
  EXPECT_EQ(api.NextTuneLine(L"bKept").first, L"BOOL bKept true ");
}

TEST_F(EntryTest, NonAsciiTextCrossesTheBoundary) {
  api.ReadTuneLine(L"TEXT sText \u00e9\u20acchr(200)\u00ff ");
  EXPECT_EQ(api.NextTuneLine(L"sText").first, L"TEXT sText \u00e9\u20acchr(200)\u00ff ");
  EXPECT_TRUE(Contains(SplitTuning(api.Tuning()), L"TEXT sText \u00e9\u20acchr(200)\u00ff "));

  // Characters Windows-1252 cannot hold come back as '?', in values and keys.
  api.ReadTuneLine(L"TEXT sGreek \u03a9\U0001F600x ");
  // Each of the two characters gives a single '?', also the one beyond 16 bits, since it is one
  // wide character here.
  EXPECT_EQ(api.NextTuneLine(L"sGreek").first, L"TEXT sGreek ??x ");
  api.ReadTuneLine(L"BOOL b\u0416 true ");
  EXPECT_EQ(api.NextTuneLine(L"b?").first, L"BOOL b? true ");
  // The key asked for is narrowed in the same way as the stored one, so both spellings arrive at
  // "b?".
  EXPECT_EQ(api.NextTuneLine(L"b\u0416").first, L"BOOL b? true ");
}

TEST_F(EntryTest, EveryWindows1252ByteRoundTrips) {
  // Every printable byte in its wide form, 0x80-0x9F by the code page table.
  std::wstring value;
  // Starts at 0x21 because a blank (0x20) would end the value.
  for (int b = 0x21; b <= 0xFF; ++b) value += qmr::AnsiToWideChar(static_cast<unsigned char>(b));
  // The value begins with byte 0x21, so byte 0x80 stands at index 95. This checks that the table
  // was used and not a plain cast.
  EXPECT_EQ(value[0x80 - 0x21], L'\u20ac');
  const std::wstring line = L"TEXT sAll " + value + L" ";
  api.ReadTuneLine(line.c_str());
  EXPECT_EQ(api.NextTuneLine(L"sAll").first, line);
}

TEST_F(EntryTest, OutParametersAreOverwrittenNotFreed) {
  api.ReadTuneLine(L"BOOL bA true ");
  wchar_t* key = reinterpret_cast<wchar_t*>(1);  // a freed value would crash
  api.GetStartKey(&key);
  EXPECT_EQ(qmrentry::Take(key), L"bA");
  // A null out pointer receives nothing and does not crash.
  api.GetStartKey(nullptr);
  // Only the absence of a crash is checked here, as there is no result to look at.
  api.GetTuning(nullptr);
  wchar_t* line = nullptr;
  // A null for one out parameter does not keep the other from being filled.
  api.GetNextTuneLine(L"bA", &line, nullptr);
  EXPECT_EQ(qmrentry::Take(line), L"BOOL bA true ");
}

}  // namespace

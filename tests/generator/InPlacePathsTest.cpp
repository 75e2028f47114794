// The in-place paths of the generation give what the plain forms give: blocks
// put into the output with their delimiter, expansions appended to a string
// that holds text already, option texts and template keys read through memos
// and through the address of the asker's text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/BufferMgr.h"
#include "generator/state/DebugMgr.h"
#include "generator/state/PackedTexts.h"
#include "tuning/Vocabulary.h"

using gentest::DebugTexts;
using gentest::SetTemplate;
using gentest::TakeOutput;

namespace {

// What a buffer manager held: its entries in the order they come out, and the two counters as they
// stood before anything was taken out.
struct Drained {
  std::vector<std::string> entries;
  int bytes = 0;
  int buffers = 0;
};

// Empties the manager. The counters are read first because taking the strings out may change them,
// and CurBufferHasMoreData is asked again after each string since it alone ends the loop.
Drained Drain(CBufferMgr& b) {
  Drained d;
  d.bytes = b.GetCurBytes();
  d.buffers = b.GetNumOfBuffers();
  int more = 0;
  for (b.CurBufferHasMoreData(&more); more; b.CurBufferHasMoreData(&more)) {
    CString s;
    b.GetNextString(s);
    d.entries.push_back(s.str());
  }
  return d;
}

// AddString gets the delimiter as escape text behind the block, AddStdBlock gets the block alone.
// Entries, byte count and buffer count must all agree, so a block that is split or counted
// differently fails even when the joined text is the same.
void ExpectSameAsAddString(const std::string& block) {
  CBufferMgr plain, direct;
  plain.AddString(CString(block) + "chr(13)chr(10)");
  direct.AddStdBlock(block);
  const Drained a = Drain(plain), b = Drain(direct);
  EXPECT_EQ(b.entries, a.entries) << block;
  EXPECT_EQ(b.bytes, a.bytes) << block;
  EXPECT_EQ(b.buffers, a.buffers) << block;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// The hard blocks end in the middle of an escape: "chr(13" with the delimiter behind it reads
// "chr(13chr(13)chr(10)", so the direct path cannot treat block and delimiter as independent.
// Others, such as "chr(73)ODWELL", spell a marker only once a character code is put in.
TEST(InPlacePaths, StandardBlockEqualsAddStringWithTheDelimiter) {
  for (const char* block : {"", "N10 G01 X1", "chr(", "chr(65)", "ch", "chr", "c", "r(", "IODWELL", "IODWELL[2]",
                            "A IODWELL[3 B", "chr(73)ODWELL", "chrchr(40)", "chr(99)hr(40)10)", "(13)", "chr(13"})
    ExpectSameAsAddString(block);
  // Random blocks of the pieces that escapes and markers are made of.
  const std::vector<std::string> pieces = {"chr(", "c",       "h", "r", "(", ")", "1", "3",  "0",
                                           "4",    "IODWELL", "I", "[", "]", " ", "X", "\r", "\n"};
  // The fixed seed makes a failure repeatable, and the block itself is printed with it. A block
  // has 0 to 11 pieces, so empty ones occur as well.
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string block;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) block += pieces[rng() % pieces.size()];
    ExpectSameAsAddString(block);
  }
}

// One Push of two parts must come out as one entry, "ab" and "cd" as "abcd". Two empty parts still
// make an entry of their own: Pop gives TRUE with an empty text, and FALSE only once the queue is
// used up.
TEST(InPlacePaths, PackedQueueTakesTwoPartsAsOne) {
  CPackedQueue q;
  q.Push("ab", "cd");
  q.Push("", "");
  q.Push(std::string(300, 'x'), "\r\n");
  std::string s;
  ASSERT_TRUE(q.Pop(s));
  EXPECT_EQ(s, "abcd");
  ASSERT_TRUE(q.Pop(s));
  EXPECT_EQ(s, "");
  ASSERT_TRUE(q.Pop(s));
  EXPECT_EQ(s, std::string(300, 'x') + "\r\n");
  EXPECT_FALSE(q.Pop(s));
}

// ExpandTemplateTextInto appends, so one string can collect several expansions; the second call
// here adds to the result of the first.
TEST(InPlacePaths, ExpansionIntoAStringKeepsWhatItHeld) {
  CTavrinMgr m;
  m.m_ctl.m_strCADFile = "part";
  CString out("abc");
  m.ExpandTemplateTextInto("O<@CADFile>", out);
  EXPECT_EQ(out, "abcOpart");
  m.ExpandTemplateTextInto("plain", out);
  EXPECT_EQ(out, "abcOpartplain");

  // Past the word bound the expansion gives nothing, and takes away only its
  // own part.
  m.m_opts.SetText("sMainProgNum", Repeat("<@SideCode>", 40).c_str(), 0);
  // Each text refers 40 times to the next, over five levels. Expanded in full that would be 40 to
  // the fifth power, 102,400,000 pieces, so the bound has to stop the work long before the end.
  m.m_opts.SetText("sInsideCode", Repeat("<@GrainCode>", 40).c_str(), 0);
  m.m_opts.SetText("sHorizCode", Repeat("<@FlyModeCode>", 40).c_str(), 0);
  m.m_opts.SetText("Fly_sOffCode", Repeat("<@UnitsCode[NONMODAL]>", 40).c_str(), 0);
  m.m_opts.SetText("sInchCode", Repeat("<@AbsIncCode[NONMODAL]>", 40).c_str(), 0);
  m.m_opts.SetText("sAbsCode", "X", 0);
  CString held("kept");
  // Even the plain "O" in front of the tag is taken back, so the result is "kept" and not "keptO".
  // One message is logged for the whole nest, not one per level, and the depth must be back at 0
  // or later expansions would start as if nested.
  m.ExpandTemplateTextInto("O<@MainProgNum>", held);
  EXPECT_EQ(held, "kept");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 1u);
  EXPECT_EQ(m.m_nExpandDepth, 0);
}

// One memo serves the whole test, so each step checks that a value remembered from the step before
// is dropped once the options change.
TEST(InPlacePaths, MemoTextsFollowEveryChangeOfTheTuning) {
  CTavrinMgr m;
  CTextMemo memo;
  // The string starts with "<" so that the text is appended to something; substr(1) takes that
  // mark off again.
  auto viaMemo = [&] {
    CString out("<");
    m.AppendExpandedText(memo, KEY_sAx1Addr, out);
    return out.str().substr(1);
  };
  EXPECT_EQ(viaMemo(), "");  // no such key
  m.m_opts.SetText(KEY_sAx1Addr, "X", 0);
  EXPECT_EQ(viaMemo(), "X");
  m.m_opts.SetText(KEY_sAx1Addr, "U", 0);
  EXPECT_EQ(viaMemo(), "U");
  m.m_ctl.m_strCADFile = "cad";
  // The memo has seen only plain texts up to here. This one holds a tag, so it must be expanded
  // again and not copied out as it stands.
  m.m_opts.SetText(KEY_sAx1Addr, "<@CADFile>:", 0);  // no longer plain
  EXPECT_EQ(viaMemo(), "cad:");
  EXPECT_EQ(viaMemo(), m.GetExpandedText(KEY_sAx1Addr).str());
  // The key still exists but no longer holds a text, so the remembered "<@CADFile>:" must not
  // survive.
  m.m_opts.SetBool(KEY_sAx1Addr, TRUE);  // not a text
  EXPECT_EQ(viaMemo(), "");
  m.m_opts.SetText(KEY_sAx1Addr, "Q", 0);
  // Emptying the map must be noticed just like setting a key, and so must the same key set anew
  // afterwards.
  m.m_opts.DeleteMap();
  EXPECT_EQ(viaMemo(), "");
  m.m_opts.SetText(KEY_sAx1Addr, "W", 0);
  EXPECT_EQ(viaMemo(), "W");
}

// The same manager and job generate twice with only the options changed in between. The new
// address must appear and the old one must be gone, since a word kept from the first run would
// still show "X10".
TEST(InPlacePaths, WordsFollowTheTuningBetweenGenerations) {
  CTavrinMgr m;
  gentest::LoadTuningLines(m, {"BOOL bUseSpace true ", "INT  nNumOfTools 1 ", "TEXT sAx1Addr X ", "TEXT sAx2Addr Y ",
                               "MULTI Line_tTmpl NNUL <@EndPtWords> "});
  ASSERT_TRUE(gentest::LoadJobText(m, "MAIN P 0 0 1 1\nLINE 1 0 0 0 0 10 20 0 0\n"));
  const std::string first = gentest::Generate(m);
  EXPECT_NE(first.find("X10"), std::string::npos) << first;
  m.m_opts.SetText(KEY_sAx1Addr, "U", 0);
  m.m_opts.SetBool(KEY_bUseSpace, FALSE);
  const std::string second = gentest::Generate(m);
  EXPECT_EQ(second.find("X10"), std::string::npos) << second;
  EXPECT_NE(second.find("U10"), std::string::npos) << second;
}

TEST(InPlacePaths, TextsAtAReusedAddressAreTheirOwn) {
  CTavrinMgr m;
  m.m_ctl.m_strCADFile = "cad";
  m.m_ctl.m_strOutputName = "out";
  // One string object, its contents changed in place between expansions.
  CString text;
  // The text changes under the same object, so its address alone cannot tell two texts apart. The
  // rounds also meet an unchanged text: round 0 ends with "<@OutputFile>B" and round 1 begins with
  // it.
  for (int i = 0; i < 4; ++i) {
    text = (i % 2) ? "<@OutputFile>B" : "<@CADFile>A";
    EXPECT_EQ(m.ExpandTemplateText(text), (i % 2) ? "outB" : "cadA") << i;
    text.str().assign((i % 2) ? "<@CADFile>A" : "<@OutputFile>B");
    EXPECT_EQ(m.ExpandTemplateText(text), (i % 2) ? "cadA" : "outB") << i;
  }
}

// Both names have two characters and sit in the same string object, so neither address nor length
// shows the change from "A_" to "B_"; only the contents do.
TEST(InPlacePaths, TemplatesAskedByAReusedNameAreTheirOwn) {
  CTavrinMgr m;
  SetTemplate(m, "A_", {"AAA"});
  SetTemplate(m, "B_", {"BBB"});
  CString name("A_");
  m.OutputTemplate(name);
  name.str().assign("B_");
  m.OutputTemplate(name);
  name.str().assign("A_");
  m.OutputTemplate(name);
  EXPECT_EQ(TakeOutput(m), "AAA\r\nBBB\r\nAAA\r\n");
  // A change of the tuning is seen by the next call.
  SetTemplate(m, "A_", {"CCC"});
  m.OutputTemplate(name);
  EXPECT_EQ(TakeOutput(m), "CCC\r\n");
  // Four calls give four heads, also where the same template is asked for twice in a row.
  const std::vector<std::string> heads = DebugTexts(m, DEBUG_TEMPLATE);
  EXPECT_EQ(heads, (std::vector<std::string>{"<A_tTmpl>", "<B_tTmpl>", "<A_tTmpl>", "<A_tTmpl>"}));
}

// A text given as a view and one given as a CString must leave equal records. The number passed as
// third argument ends up in m_dwValue of its record.
TEST(InPlacePaths, DebugTextsByViewAreStoredAsTheyStand) {
  CNCDebugMgr d;
  d.Add(DEBUG_TEMPLATE, std::string_view("<Line_tTmpl>"));
  d.Add(DEBUG_TEMPLATE, CString("<Line_tTmpl>"));
  d.Add(DEBUG_BLOCK, std::string_view("N10 G01"));
  d.Add(DEBUG_MESSAGE, "m", 5);
  ASSERT_EQ(d.GetCount(), 4);
  WORD code = 0;
  CString text;
  d.GetAt(0, &code, &text);
  EXPECT_EQ(code, DEBUG_TEMPLATE);
  EXPECT_EQ(text, "<Line_tTmpl>");
  d.GetAt(1, &code, &text);
  EXPECT_EQ(text, "<Line_tTmpl>");
  d.GetAt(2, &code, &text);
  EXPECT_EQ(code, DEBUG_BLOCK);
  EXPECT_EQ(text, "N10 G01");
  EXPECT_EQ(d.GetRecord(3).m_dwValue, 5u);
}

// A CTextRef remembers where a text was stored, so it may be out of date in several ways: another
// text, a list emptied since, or another manager. In each case the text given with the call must
// win over the remembered one.
TEST(InPlacePaths, RememberedDebugTextsAreCheckedAgainstTheList) {
  CNCDebugMgr d;
  CNCDebugMgr::CTextRef ref;
  d.Add(DEBUG_TEMPLATE, std::string_view("<A_tTmpl>"), ref);
  d.Add(DEBUG_TEMPLATE, std::string_view("<A_tTmpl>"), ref);
  // The reference of one text given with another: the other is stored.
  d.Add(DEBUG_TEMPLATE, std::string_view("<C_tTmpl>"), ref);
  d.Add(DEBUG_BLOCK, std::string_view("N10"), ref);
  // From here on ref stands for a record that is gone. The new text has the same length as the old
  // ones, so a check of the length alone would not notice.
  d.RemoveAll();
  d.Add(DEBUG_TEMPLATE, std::string_view("<B_tTmpl>"), ref);
  d.Add(DEBUG_TEMPLATE, std::string_view("<B_tTmpl>"), ref);
  CNCDebugMgr other;
  other.Add(DEBUG_TEMPLATE, std::string_view("<D_tTmpl>"), ref);
  ASSERT_EQ(d.GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(d.GetRecord(i).m_strText, "<B_tTmpl>");
  ASSERT_EQ(other.GetCount(), 1);
  EXPECT_EQ(other.GetRecord(0).m_strText, "<D_tTmpl>");
  // In a fresh list the reference moves from text to text, and a record of another code comes in
  // between. Each record must keep the text and the code of its own call.
  CNCDebugMgr first;
  CNCDebugMgr::CTextRef r1;
  first.Add(DEBUG_TEMPLATE, std::string_view("<A_tTmpl>"), r1);
  first.Add(DEBUG_TEMPLATE, std::string_view("<C_tTmpl>"), r1);
  first.Add(DEBUG_BLOCK, std::string_view("N10"), r1);
  first.Add(DEBUG_TEMPLATE, std::string_view("<C_tTmpl>"), r1);
  const std::vector<std::string> want = {"<A_tTmpl>", "<C_tTmpl>", "N10", "<C_tTmpl>"};
  ASSERT_EQ(first.GetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first.GetRecord(i).m_strText.str(), want[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(first.GetRecord(2).m_wCode, DEBUG_BLOCK);
}

// The prefix is empty until a number of tools is set, and each change of the options after that
// must show in the next call, although the prefixes are remembered per tool.
TEST(InPlacePaths, ToolPrefixesFollowTheTuning) {
  CTavrinMgr m;
  EXPECT_EQ(m.ToolPrefixOf(1, TRUE), "");
  m.m_opts.SetInt("nNumOfTools", 2);
  EXPECT_EQ(m.ToolPrefixOf(1, TRUE), "T1_");
  EXPECT_EQ(m.ToolPrefixOf(2, FALSE), "T2_");
  // Tool 2 now hangs on physical tool 1. With TRUE the prefix is that of the physical tool, "T1_";
  // with FALSE it stays the tool's own, "T2_".
  m.m_opts.SetBool("T2_bToolSubordinate", TRUE);
  m.m_opts.SetInt("T2_nPhysicalTool", 1);
  EXPECT_EQ(m.ToolPrefixOf(2, TRUE), "T1_");
  EXPECT_EQ(m.ToolPrefixOf(2, FALSE), "T2_");
  // Tools outside the table are kept as well.
  m.m_opts.SetInt("nNumOfTools", -1);
  EXPECT_EQ(m.ToolPrefixOf(500, FALSE), "T500_");
  EXPECT_EQ(m.ToolPrefixOf(-7, TRUE), "");
  m.m_opts.SetBool("bDefaultTool", TRUE);
  EXPECT_EQ(m.ToolPrefixOf(-7, TRUE), "T_");
  // The flags of a tool follow the tuning too.
  CTavrinMgr::CToolMemo& t1 = m.ToolMemo(1, TRUE);
  EXPECT_FALSE(m.IsTangentialTool(t1));
  m.m_opts.SetBool("T1_bTangential", TRUE);
  EXPECT_TRUE(m.IsTangentialTool(m.ToolMemo(1, TRUE)));
}

// The lines of a template, written one by one through OutputTemplateLine.
std::string WriteLinesOneByOne(CTavrinMgr& m, const std::vector<std::string>& lines) {
  // A new CTemplateLine for each line and call keeps nothing prepared from one round to the next,
  // which makes this the reference for OutputTemplate.
  for (size_t i = 0; i < lines.size(); ++i) {
    CTemplateLine line(lines[i].c_str(), 0);
    m.OutputTemplateLine(&line, TRUE);
  }
  return TakeOutput(m);
}

TEST(InPlacePaths, PreparedTemplateLinesFollowTheTuning) {
  const std::vector<std::vector<std::string>> templates = {
      {"<@CADFile>!a comment", "plain", "!all comment", "<@NBlockOn[SETTO(7),INCBY(1)]>X", "", "<@NBlockOff>Y"},
      {"<@CADFile>-<@CADFile>", "!x", "<@NBlockOn>Z"},
      {"<@Unknown>", "G<@CADFile"}};
  // Manager a writes whole templates, b the same lines one at a time. Both get the same options
  // and the same sequence of lines, so anything that carries over, such as block numbering, moves
  // on in step.
  CTavrinMgr a, b;
  for (CTavrinMgr* m : {&a, &b}) {
    m->m_ctl.m_strCADFile = "cad";
    m->m_opts.SetText("sNWordAddr", "N", 0);
  }
  for (const auto& lines : templates) {
    SetTemplate(a, "A_", lines);
    // The first round meets the template new, the later ones meet it again, so lines kept from an
    // earlier round are compared too.
    for (int i = 0; i < 3; ++i) {
      a.OutputTemplate("A_");
      EXPECT_EQ(TakeOutput(a), WriteLinesOneByOne(b, lines)) << i;
    }
  }
  // The last template has an unknown tag and one that is not closed, so the messages must agree as
  // well as the output.
  EXPECT_EQ(DebugTexts(a, DEBUG_MESSAGE), DebugTexts(b, DEBUG_MESSAGE));
  EXPECT_EQ(DebugTexts(a, DEBUG_BLOCK), DebugTexts(b, DEBUG_BLOCK));
}

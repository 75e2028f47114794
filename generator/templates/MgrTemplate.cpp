// The template engine: writes named templates line by line, applies comments,
// block numbers, blank lines, unterminated lines and the block delimiter, and
// expands the directive and run-time data words inside a line.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr UINT IDS_NBLOCK_OFF = 20301;
constexpr UINT IDS_NBLOCK_ON = 20302;
constexpr UINT IDS_COULD_NOT_EVALUATE_WORD = 21260;

// Option texts may hold directive words whose builders expand option texts in
// turn, so expansion nests. A legitimate tuning nests two or three levels; a
// text that refers to itself would nest without end. At this depth the text is
// reported once ("Could not evaluate: " + the text) and expands to "", and so
// does every nested expansion until the outermost one returns.
constexpr int kMaxExpandDepth = CTavrinMgr::kExpandDepthLimit;

// Option texts that name one another several times multiply: six texts of
// forty words each make a hundred million words of one short line, and a host
// text may be as long as the host likes. A legitimate line evaluates a few
// dozen words and makes a block of a few hundred bytes. One outermost
// expansion, with all it nests, evaluates at most this many words and makes
// at most this many bytes; past either bound it is reported once
// ("Could not evaluate: " + the start of the text where the bound was passed)
// and the whole expansion gives "", so a template line writes nothing rather
// than a block cut short.
constexpr int kMaxExpandWords = CTavrinMgr::kExpandWordLimit;
constexpr int kMaxExpandedBytes = 64 * 1024;
// How much of the text the report quotes.
constexpr int kReportedChars = 200;

// Start of a word at text[i]: "<@" or "<RTD".
inline bool IsWordStart(std::string_view text, size_t i) {
  if (text[i] != '<') return false;
  std::string_view rest = text.substr(i + 1);
  return (!rest.empty() && rest[0] == '@') || rest.substr(0, 3) == "RTD";
}

// Calls f for every piece of text in order: the literal text in front of each
// word (also when empty), each word without its angle brackets, and the rest
// after the last word (also when empty). A word runs to the first ">" after
// it; when no ">" follows, it stays in front of the next piece, without its
// "<". Pieces are views into text and keep the text as it stands, so a word
// that runs over another word's "<" keeps that "<".
template <typename F>
void ForEachTemplatePiece(std::string_view text, F&& f) {
  const size_t n = text.size();
  size_t r = 0;              // start of the text not yet handed out
  size_t scan = 0;           // where the search for the next word goes on
  bool noCloseLeft = false;  // no ">" in the rest of the text
  while (true) {
    size_t m = scan;
    while (m < n && !IsWordStart(text, m)) {
      m = text.find('<', m + 1);
      if (m == std::string_view::npos) m = n;
    }
    if (m >= n) break;
    f(text.substr(r, m - r));
    r = m + 1;  // the "<" is dropped
    size_t g = noCloseLeft ? std::string_view::npos : text.find('>', r);
    if (g == std::string_view::npos) {
      noCloseLeft = true;
      scan = r;  // the word stays at the front of what is left
      continue;
    }
    f(text.substr(r, g - r));
    r = g + 1;
    scan = r;
  }
  f(text.substr(r));
}

// Keeps the nesting depth of ExpandTemplateText right on every way out.
class CExpandDepthGuard {
 public:
  explicit CExpandDepthGuard(CTavrinMgr& mgr) : m_mgr(mgr) { ++m_mgr.m_nExpandDepth; }
  ~CExpandDepthGuard() {
    if (--m_mgr.m_nExpandDepth <= 0) {
      m_mgr.m_nExpandDepth = 0;
      m_mgr.m_bExpandOverflow = FALSE;
      m_mgr.m_nExpandWords = 0;
    }
  }
  CExpandDepthGuard(const CExpandDepthGuard&) = delete;
  CExpandDepthGuard& operator=(const CExpandDepthGuard&) = delete;

 private:
  CTavrinMgr& m_mgr;
};

bool IsNumberingDirective(std::string_view name) {
  static const std::string_view off = qmr::FindResString(IDS_NBLOCK_OFF) ? qmr::FindResString(IDS_NBLOCK_OFF) : "";
  static const std::string_view on = qmr::FindResString(IDS_NBLOCK_ON) ? qmr::FindResString(IDS_NBLOCK_ON) : "";
  return (!off.empty() && name == off) || (!on.empty() && name == on);
}

bool IsBlankOnly(const CString& s) {
  for (char c : s.view())
    if (c != ' ') return false;
  return true;
}

}  // namespace

namespace {

// A text that is one piece and no word.
bool IsPlainText(const CString& text) {
  return text.Find('<') < 0 && text.GetAt(0) != '@' && !(text.GetLength() > 3 && text.view().substr(0, 4) == "RTD(") &&
         text.GetLength() <= kMaxExpandedBytes;
}

}  // namespace

// A text split into its pieces, each directive with its name looked up and
// its keyword list read: what ExpandTemplateText and the numbering pre-scan
// do to a text before they evaluate anything, done once per text.
struct CTavrinMgr::CCompiledTexts {
  struct Piece {
    enum Kind { Literal, Directive, RunTimeData } kind = Literal;
    CString text;  // the literal text, the run-time data word, or the directive's name
    DirectiveHandler handler = nullptr;
    DirectiveAppender appender = nullptr;
    std::unique_ptr<CAtDirKeywords> kw;
  };
  struct Text {
    std::vector<Piece> pieces;       // empty pieces left out: they add nothing
    std::vector<CString> numbering;  // the numbering words, as the pre-scan applies them
  };
  // Texts come from the tuning; a host could make them without end, so the
  // table is emptied when it grows past this, between two expansions.
  static constexpr size_t kMaxTexts = 4096;
  std::unordered_map<std::string, Text> texts;
  // The texts asked for last, by the address of the asker's text: template
  // lines and option texts stay where they are, so the same few come back
  // again and again. A hit also needs the same bytes.
  struct Recent {
    const char* data = nullptr;
    const std::string* key = nullptr;  // in texts
    const Text* text = nullptr;
  };
  static constexpr size_t kRecent = 64;
  Recent recent[kRecent];
  void ForgetRecent() {
    for (Recent& r : recent) r = Recent();
  }
  // Counts the times the table was emptied: a Text* taken before is good
  // while the count is the same.
  unsigned long long generation = 0;
  // Template lines of the tuning as OutputTemplate writes them: the comment
  // cut off, whether the text is plain and its compiled form, by the line's
  // address. The lines are the tuning's own and stay as they are while its
  // version does.
  struct Line {
    const CTemplateLine* line = nullptr;
    unsigned long long version = ~0ull;
    unsigned long long generation = 0;
    int bang = -1;
    CString cut;  // the text before the "!" when there is one
    bool plain = false;
    const Text* compiled = nullptr;  // null for a plain text
  };
  static constexpr size_t kLines = 128;
  Line lines[kLines];

  static Text Compile(std::string_view source) {
    Text t;
    ForEachTemplatePiece(source, [&t](std::string_view piece) {
      if (piece.empty()) return;
      Piece p;
      if (piece[0] == '@') {
        p.kind = Piece::Directive;
        p.text = CString(piece);
        p.kw = std::make_unique<CAtDirKeywords>(p.text);  // cuts the name before its "["
        p.handler = FindDirectiveHandler(p.text.view());
        p.appender = FindDirectiveAppender(p.text.view());
        if (IsNumberingDirective(piece.substr(0, piece.find('[')))) t.numbering.emplace_back(piece);
      } else if (piece.size() > 3 && piece.substr(0, 4) == "RTD(") {
        p.kind = Piece::RunTimeData;
        p.text = CString(piece);
      } else {
        p.text = CString(piece);
      }
      t.pieces.push_back(std::move(p));
    });
    return t;
  }
};

const CTavrinMgr::CCompiledTexts::Text& CompiledText(CTavrinMgr& m, const CString& text) {
  if (!m.m_pCompiledTexts) m.m_pCompiledTexts = std::make_shared<CTavrinMgr::CCompiledTexts>();
  CTavrinMgr::CCompiledTexts& table = *m.m_pCompiledTexts;
  const std::string_view v = text.view();
  const uintptr_t a = reinterpret_cast<uintptr_t>(v.data());
  CTavrinMgr::CCompiledTexts::Recent& r = table.recent[((a >> 4) ^ (a >> 10)) % CTavrinMgr::CCompiledTexts::kRecent];
  if (r.data == v.data() && r.key != nullptr && *r.key == v) return *r.text;
  auto& texts = table.texts;
  auto it = texts.find(text.str());
  if (it == texts.end()) {
    // Only between expansions: an expansion in progress holds on to its text.
    if (texts.size() >= CTavrinMgr::CCompiledTexts::kMaxTexts && m.m_nExpandDepth == 0) {
      texts.clear();
      table.ForgetRecent();
      ++table.generation;
    }
    it = texts.emplace(text.str(), CTavrinMgr::CCompiledTexts::Compile(text.view())).first;
  }
  r.data = v.data();
  r.key = &it->first;
  r.text = &it->second;
  return it->second;
}

void SplitTemplateWords(CString text, CStringArray* out) {
  if (out == nullptr) return;
  ForEachTemplatePiece(text.view(), [out](std::string_view piece) { out->emplace_back(piece); });
}

void CTavrinMgr::OutputTemplate(const CString& name) { WriteTemplate(TemplateKeysOf(name)); }

void CTavrinMgr::OutputTemplate(const CString& name, CTemplateSlot& slot) {
  // The keys stay in place until the table is emptied, which only a new
  // version of the tuning does.
  if (slot.keys == nullptr || slot.clears != m_nTemplateKeysClears || m_nTemplateKeysVersion != m_opts.GetVersion()) {
    slot.keys = &TemplateKeysOf(name);
    slot.clears = m_nTemplateKeysClears;
  }
  WriteTemplate(*slot.keys);
}

const CTavrinMgr::CTemplateKeys& CTavrinMgr::TemplateKeysOf(const CString& name) {
  // The keys of a template are read once while the tuning stays as it is:
  // the same few templates are written for every element.
  const unsigned long long version = m_opts.GetVersion();
  if (version != m_nTemplateKeysVersion) {
    m_templateKeys.clear();
    ++m_nTemplateKeysClears;
    for (CTemplateRecent& r : m_templateRecent) r = CTemplateRecent();
    m_nTemplateKeysVersion = version;
  }
  const std::string_view nameView = name.view();
  const uintptr_t addr = reinterpret_cast<uintptr_t>(nameView.data());
  CTemplateRecent& recent = m_templateRecent[((addr >> 3) ^ (addr >> 9)) % std::size(m_templateRecent)];
  if (recent.data == nameView.data() && recent.name != nullptr && SameBytes(*recent.name, nameView))
    return *recent.keys;
  auto found = m_templateKeys.find(name.str());
  if (found == m_templateKeys.end()) {
    // One key buffer for the template and its flags: name + suffix.
    CString key(name);
    const size_t base = key.str().size();
    auto withSuffix = [&key, base](const CString& suffix) -> const CString& {
      key.str().resize(base);
      key += suffix;
      return key;
    };
    CTemplateKeys k;
    k.header = ("<" + withSuffix(SUFFIX_tTmpl) + ">").str();
    // The lines are read in place: nothing a template writes changes the
    // tuning, so no copy is needed.
    k.lines = m_opts.LookupMulti(key);
    if (k.lines) k.bTerminate = GetBool(withSuffix(SUFFIX_bTerminiate), TRUE, FALSE);
    k.bClearSpeed = GetBool(withSuffix(SUFFIX_bClearSpeed), FALSE, FALSE);
    k.bClearAbsInc = GetBool(withSuffix(SUFFIX_bClearAbsInc), FALSE, FALSE);
    k.bClearInterp = GetBool(withSuffix(SUFFIX_bClearInterp), FALSE, FALSE);
    found = m_templateKeys.emplace(name.str(), std::move(k)).first;
  }
  recent.data = nameView.data();
  recent.name = &found->first;
  recent.keys = &found->second;
  return found->second;
}

void CTavrinMgr::WriteTemplate(const CTemplateKeys& k) {
  m_debug.Add(DEBUG_TEMPLATE, std::string_view(k.header), k.headerRef);
  if (const CTemplateLineArray* lines = k.lines) {
    const size_t count = lines->size();
    if (k.programs.size() != count) {
      k.programs.clear();
      k.programs.resize(count);
    }
    for (size_t i = 0; i < count; ++i) {
      const BOOL terminate = (k.bTerminate || i + 1 < count) ? TRUE : FALSE;
      const CTemplateLine* line = (*lines)[i].get();
      // A line written while another is being made, or from inside an
      // expansion, takes the general path.
      if (line == nullptr || !m_bCompileLines || m_nLineDepth != 0 || m_nExpandDepth != 0) {
        OutputTemplateLineOf(line, terminate, true);
        continue;
      }
      std::unique_ptr<CLineProgram>& prog = k.programs[i];
      if (!prog) prog = CompileLine(*line);
      WriteLineProgram(*prog, terminate);
    }
  }
  if (k.bClearSpeed) {
    m_out.m_strLastSpeed1.Empty();
    m_out.m_strLastSpeed2.Empty();
  }
  if (k.bClearAbsInc) m_out.m_strLastAbsInc.Empty();
  if (k.bClearInterp) m_out.m_strLastInterp.Empty();
}

namespace {

void ExpandPieces(CTavrinMgr& m, const CString& text, const CTavrinMgr::CCompiledTexts::Text& compiled,
                  CString& result) {
  const size_t start = result.str().size();
  CExpandDepthGuard guard(m);
  auto spent = [&m, &text] {
    m.m_nExpandWords = kMaxExpandWords + 1;
    m.m_bExpandOverflow = TRUE;
    m.ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + text.Left(kReportedChars));
  };
  for (const CTavrinMgr::CCompiledTexts::Piece& piece : compiled.pieces) {
    if (m.m_nExpandWords > kMaxExpandWords) break;
    if (piece.kind != CTavrinMgr::CCompiledTexts::Piece::Literal && ++m.m_nExpandWords > kMaxExpandWords) {
      spent();
      break;
    }
    switch (piece.kind) {
      case CTavrinMgr::CCompiledTexts::Piece::Directive:
        m.AppendResolvedDirective(piece.handler, piece.appender, piece.text, *piece.kw, result);
        break;
      case CTavrinMgr::CCompiledTexts::Piece::RunTimeData:
        result += m.EvaluateRunTimeData(piece.text);
        break;
      default:
        result += piece.text;
        break;
    }
    if (m.m_nExpandWords <= kMaxExpandWords && result.str().size() - start > static_cast<size_t>(kMaxExpandedBytes))
      spent();
  }
  if (m.m_nExpandWords > kMaxExpandWords) result.str().resize(start);
}

void ExpandCompiledInto(CTavrinMgr& m, const CString& text, const CTavrinMgr::CCompiledTexts::Text& compiled,
                        CString& result) {
  if (m.m_bExpandOverflow || m.m_nExpandWords > kMaxExpandWords) return;
  if (m.m_nExpandDepth >= kMaxExpandDepth) {
    m.m_bExpandOverflow = TRUE;  // also stops the expansions of the report itself
    m.ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + text);
    return;
  }
  ExpandPieces(m, text, compiled, result);
}

}  // namespace

void CTavrinMgr::OutputTemplateLine(const CTemplateLine* line, BOOL bTerminate) {
  OutputTemplateLineOf(line, bTerminate, false);
}

void CTavrinMgr::NumberLineBlock(BOOL bSet, int* pOld) {
  if (!m_strPendingBlock.IsEmpty() || !m_ctl.m_bBlockNumOn) return;
  const int inc = m_ctl.m_nBlockInc;
  if (bSet) {
    // A set number is raised to the next multiple of the increment.
    const int n = m_ctl.m_nBlockNum;
    long long r = qmr::SaturateToInt(RoundToMultiple(static_cast<double>(n), static_cast<double>(inc)));
    if (r < n) r += inc;
    m_ctl.m_nBlockNum = qmr::SaturateToInt(static_cast<double>(r));
    *pOld = n;
  } else {
    m_ctl.AdvanceBlockNum(static_cast<UINT>(inc));
  }
}

void CTavrinMgr::OutputTemplateLineOf(const CTemplateLine* line, BOOL bTerminate, bool bTuningLine) {
  if (line == nullptr) return;
  // The line's own text is read in place; only a comment is cut off a copy.
  const CString* pText = &line->m_sText;
  CString cut;
  bool plain = false;
  const CCompiledTexts::Text* compiled = nullptr;
  // A line written while another is being made does not take the record the
  // other one reads.
  if (bTuningLine && m_nLineDepth == 0) {
    if (!m_pCompiledTexts) m_pCompiledTexts = std::make_shared<CCompiledTexts>();
    CCompiledTexts& table = *m_pCompiledTexts;
    const uintptr_t a = reinterpret_cast<uintptr_t>(line);
    CCompiledTexts::Line& prep = table.lines[((a >> 4) ^ (a >> 11)) % CCompiledTexts::kLines];
    const unsigned long long version = m_opts.GetVersion();
    if (prep.line != line || prep.version != version || prep.generation != table.generation) {
      prep.line = line;
      prep.version = version;
      prep.bang = line->m_sText.Find('!');
      prep.cut = prep.bang > 0 ? line->m_sText.Left(prep.bang) : CString();
      const CString& text = prep.bang > 0 ? prep.cut : line->m_sText;
      prep.plain = IsPlainText(text);
      prep.compiled = prep.plain || prep.bang == 0 ? nullptr : &CompiledText(*this, text);
      // Compiling may have emptied the table (and counted it).
      prep.generation = table.generation;
    }
    if (prep.bang == 0) return;
    if (prep.bang > 0) pText = &prep.cut;
    plain = prep.plain;
    compiled = prep.compiled;
  } else {
    const int bang = line->m_sText.Find('!');
    if (bang == 0) return;
    if (bang > 0) {
      cut = line->m_sText.Left(bang);
      pText = &cut;
    }
    plain = IsPlainText(*pText);
  }
  const CString& text = *pText;

  // The block is made in a string kept from one block to the next, so that
  // writing it needs no new memory; a line written while another is being
  // made (nothing does that now) gets a string of its own.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(m_nLineDepth);
  CString own;
  CString& out = m_nLineDepth == 1 ? m_strBlockScratch : own;
  out.Empty();
  if (!text.IsEmpty()) {
    int old = m_ctl.m_nBlockNum;
    BOOL bSet = FALSE;
    // A plain text holds no numbering directive.
    if (compiled != nullptr) {
      for (const CString& word : compiled->numbering) ApplyBlockNumDirective(word, &bSet);
    } else if (!plain) {
      ScanBlockNumDirectives(text, &bSet);
    }
    NumberLineBlock(bSet, &old);
    if (compiled != nullptr)
      ExpandCompiledInto(*this, text, *compiled, out);
    else
      ExpandTemplateTextInto(text, out, plain);
    if (IsBlankOnly(out)) {
      if (old >= 0) m_ctl.m_nBlockNum = old;
      // A line whose words all came out empty writes nothing; a single
      // character (a lone blank, say) is kept on purpose.
      if (text.GetLength() > 1) return;
    }
    // What goes in front is made after the words, as their effects require.
    if (!m_strPendingBlock.IsEmpty()) {
      out.str().insert(0, m_strPendingBlock.str());
      m_strPendingBlock.Empty();
    } else if (m_ctl.m_bBlockNumOn) {
      // The N word, then the words after it, in a second kept string that
      // then trades places with the first: no move of the words.
      CString ownFront;
      CString& front = m_nLineDepth == 1 ? m_strBlockFront : ownFront;
      front.Empty();
      AppendNWord(front);
      front += out;
      out.str().swap(front.str());
    }
  }

  if (bTerminate) {
    if (m_memoBlockDelimStd.Get(m_opts, [this] { return GetBool(KEY_bBlockDelimStd, TRUE, FALSE); })) {
      m_buffers.AddStdBlock(out.view(), m_debug);
    } else {
      m_debug.Add(DEBUG_BLOCK, out.view());
      m_buffers.AddString(AppendBlockDelimiter(out));
    }
  } else {
    m_strPendingBlock = out;
  }
}

namespace {

bool IsBlankOnly(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

}  // namespace

namespace {

// A piece of a compiled text as a step: the words whose options resolve to
// plain texts are written in place, every other one through the dispatcher.
void CompileStep(CTavrinMgr& m, const CTavrinMgr::CCompiledTexts::Piece& piece, CLineStep& step) {
  using Piece = CTavrinMgr::CCompiledTexts::Piece;
  step.text = piece.text;
  switch (piece.kind) {
    case Piece::Literal:
      step.op = CLineStep::kText;
      break;
    case Piece::RunTimeData:
      step.op = CLineStep::kRunTimeData;
      break;
    case Piece::Directive: {
      const CAtDirKeywords& kw = *piece.kw;
      step.op = CLineStep::kDirective;
      const UINT id = piece.handler != nullptr ? CTavrinMgr::FindDirectiveId(piece.text.view()) : 0;
      switch (id) {
        case 20301:  // @NBlockOff and @NBlockOn: applied by the pre-scan
        case 20302:
          step.op = CLineStep::kNothing;
          break;
        case 20201:
          if (m.ResolveInterpStep(kw, step)) step.op = CLineStep::kInterp;
          break;
        case 20280:
          if (m.ResolveAbsIncStep(kw, step)) step.op = CLineStep::kAbsInc;
          break;
        case 20202:  // @StartPtWords
        case 20258:  // @IncludePtWords
        case 20203:  // @EndPtWords
        case 20204:  // @CenPtWords
        case 20206:  // @ArcData, by centre
          if (id == 20206 && (m.m_opts.IsArcByRad() || m.m_opts.IsArcBySub())) break;
          step.point = id == 20203                  ? CLineStep::kEnd
                       : id == 20204 || id == 20206 ? CLineStep::kCentre
                                                    : CLineStep::kStart;
          if (m.ResolvePointStep(kw, step)) step.op = CLineStep::kPoint;
          break;
        case 20236:
          if (m.ResolveSpeedStep(kw, step)) step.op = CLineStep::kSpeed;
          break;
        case 20231:
          step.op = CLineStep::kToolId;
          break;
        case 20261:
          if (m.ResolveIncludeRotStep(kw, step)) step.op = CLineStep::kIncludeRot;
          break;
        case 20262:
          if (m.ResolveIncludeRotStep(kw, step)) step.op = CLineStep::kIncludeRotReset;
          break;
        case 20252:
          if (m.ResolveIncludeNumStep(step)) step.op = CLineStep::kIncludeNum;
          break;
        default:
          break;
      }
      step.handler = piece.handler;
      step.appender = piece.appender;
      step.kw = std::make_shared<const CAtDirKeywords>(kw);
      break;
    }
  }
}

}  // namespace

std::unique_ptr<CLineProgram> CTavrinMgr::CompileLine(const CTemplateLine& line) {
  auto prog = std::make_unique<CLineProgram>();
  const int bang = line.m_sText.Find('!');
  if (bang == 0) {
    prog->skip = true;
    return prog;
  }
  prog->text = bang > 0 ? line.m_sText.Left(bang) : line.m_sText;
  prog->separator = ReadUseSpace() != FALSE;
  ResolveAxisFormats(*prog);
  prog->nAddrPlain = PlainTextOf(KEY_sNWordAddr, prog->nAddr);
  // The address, the digits of any int and a blank.
  prog->front = prog->nAddrPlain ? prog->nAddr.size() + 24 : 0;
  const CString& text = prog->text;
  if (text.IsEmpty()) return prog;
  if (IsPlainText(text)) {
    CLineStep step;
    step.text = text;
    prog->steps.push_back(std::move(step));
    return prog;
  }
  const CCompiledTexts::Text& compiled = CompiledText(*this, text);
  prog->numbering = compiled.numbering;
  for (const CCompiledTexts::Piece& piece : compiled.pieces) {
    CLineStep step;
    CompileStep(*this, piece, step);
    prog->steps.push_back(std::move(step));
  }
  return prog;
}

bool CTavrinMgr::CompileNestedText(const CString& key, std::vector<CLineStep>& steps, int& words) {
  steps.clear();
  words = 0;
  const auto* item = dynamic_cast<const CTextKVItem*>(m_opts.Lookup(key));
  if (item == nullptr || item->GetText().IsEmpty()) return true;
  const CString& text = item->GetText();
  if (IsPlainText(text)) {
    CLineStep step;
    step.text = text;
    steps.push_back(std::move(step));
    return true;
  }
  // A short text of words that write in place: it cannot reach the bound of
  // the bytes of an expansion, and it nests no expansion of its own.
  if (text.GetLength() > 1024) return false;
  const CCompiledTexts::Text& compiled = CompiledText(*this, text);
  if (compiled.pieces.size() > 16) return false;
  for (const CCompiledTexts::Piece& piece : compiled.pieces) {
    CLineStep step;
    CompileStep(*this, piece, step);
    switch (step.op) {
      case CLineStep::kText:
        break;
      case CLineStep::kNothing:
      case CLineStep::kInterp:
      case CLineStep::kAbsInc:
      case CLineStep::kPoint:
      case CLineStep::kToolId:
        ++words;
        break;
      default:
        return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

void CTavrinMgr::PutToolId(CBlockBuffer& out) {
  if (m_out.m_nCurTool < 1) return;
  char* p = out.Room(16);
  out.Commit(p + FormatIntText(p, m_out.m_nCurTool));
}

void CTavrinMgr::PutNestedSteps(const std::vector<CLineStep>& steps, const CLineProgram& prog, CBlockBuffer& out) {
  for (const CLineStep& step : steps) {
    switch (step.op) {
      case CLineStep::kText:
        out.Put(step.text.view());
        continue;
      case CLineStep::kInterp:
        PutInterpCode(step, prog.separator, out);
        break;
      case CLineStep::kAbsInc:
        PutAbsIncCode(step, prog.separator, out);
        break;
      case CLineStep::kPoint:
        PutPointWords(step, prog, out);
        break;
      case CLineStep::kToolId:
        PutToolId(out);
        break;
      default:
        break;
    }
    ++m_nExpandWords;
  }
}

void CTavrinMgr::WriteLineProgram(const CLineProgram& prog, BOOL bTerminate) {
  if (prog.skip) return;
  const CString& text = prog.text;
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(m_nLineDepth);
  CBlockBuffer& w = m_blockBuf;
  // The words go after room for the N word, which is made after them.
  const size_t start = prog.front;
  w.Resize(0);
  w.Room(start);
  w.Resize(start);
  std::string_view block;
  CString joined;  // a block whose front did not fit in that room
  if (!text.IsEmpty()) {
    int old = m_ctl.m_nBlockNum;
    BOOL bSet = FALSE;
    for (const CString& word : prog.numbering) ApplyBlockNumDirective(word, &bSet);
    NumberLineBlock(bSet, &old);
    // The expansion, as ExpandCompiledInto makes it.
    if (!m_bExpandOverflow && m_nExpandWords <= kMaxExpandWords) {
      if (m_nExpandDepth >= kMaxExpandDepth) {
        m_bExpandOverflow = TRUE;
        ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + text);
      } else {
        CExpandDepthGuard guard(*this);
        auto spent = [this, &text] {
          m_nExpandWords = kMaxExpandWords + 1;
          m_bExpandOverflow = TRUE;
          ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + text.Left(kReportedChars));
        };
        for (const CLineStep& step : prog.steps) {
          if (m_nExpandWords > kMaxExpandWords) break;
          if (step.op != CLineStep::kText && ++m_nExpandWords > kMaxExpandWords) {
            spent();
            break;
          }
          // Once an expansion nested in this one ran over its bounds, plain
          // texts expand to nothing: the dispatcher's path knows that.
          CLineStep::Op op = m_bExpandOverflow && step.kw ? CLineStep::kDirective : step.op;
          // Words the nested text would count past the bound: the dispatcher's
          // path knows what that does.
          if (op == CLineStep::kIncludeRot && m_nExpandWords + step.nestedWords > kMaxExpandWords)
            op = CLineStep::kDirective;
          switch (op) {
            case CLineStep::kText:
              w.Put(step.text.view());
              break;
            case CLineStep::kNothing:
              break;
            case CLineStep::kInterp:
              PutInterpCode(step, prog.separator, w);
              break;
            case CLineStep::kAbsInc:
              PutAbsIncCode(step, prog.separator, w);
              break;
            case CLineStep::kPoint:
              PutPointWords(step, prog, w);
              break;
            case CLineStep::kSpeed:
              PutSpeedWords(step, prog.separator, w);
              break;
            case CLineStep::kToolId:
              PutToolId(w);
              break;
            case CLineStep::kIncludeRot:
              PutIncludeRotWord(step, prog, w);
              break;
            case CLineStep::kIncludeRotReset:
              PutIncludeRotResetWord(step, prog.separator, w);
              break;
            case CLineStep::kIncludeNum:
              PutIncludeNum(step, w);
              break;
            case CLineStep::kDirective: {
              CString r;
              AppendResolvedDirective(step.handler, step.appender, step.text, *step.kw, r);
              w.Put(r.view());
              break;
            }
            case CLineStep::kRunTimeData:
              w.Put(EvaluateRunTimeData(step.text).view());
              break;
          }
          if (m_nExpandWords <= kMaxExpandWords && w.Size() - start > static_cast<size_t>(kMaxExpandedBytes)) spent();
        }
        if (m_nExpandWords > kMaxExpandWords) w.Resize(start);
      }
    }
    const std::string_view words = w.View(start);
    if (IsBlankOnly(words)) {
      if (old >= 0) m_ctl.m_nBlockNum = old;
      // A line whose words all came out empty writes nothing; a single
      // character (a lone blank, say) is kept on purpose.
      if (text.GetLength() > 1) return;
    }
    // What goes in front is made after the words, as their effects require.
    if (!m_strPendingBlock.IsEmpty()) {
      joined = m_strPendingBlock;
      joined += words;
      m_strPendingBlock.Empty();
      block = joined.view();
    } else if (m_ctl.m_bBlockNumOn) {
      if (prog.nAddrPlain) {
        // Written from the right in the room in front of the words.
        char* p = w.Data() + start;
        if (prog.separator) *--p = ' ';
        p = m_blockNumText.Put(p, m_ctl.m_nBlockNum) - prog.nAddr.size();
        CopyBytes(p, prog.nAddr.data(), prog.nAddr.size());
        block = w.View(static_cast<size_t>(p - w.Data()));
      } else {
        AppendNWord(joined);
        joined += words;
        block = joined.view();
      }
    } else {
      block = words;
    }
  } else {
    block = w.View(start);
  }

  if (bTerminate) {
    if (m_memoBlockDelimStd.Get(m_opts, [this] { return GetBool(KEY_bBlockDelimStd, TRUE, FALSE); })) {
      m_buffers.AddStdBlock(block, m_debug);
    } else {
      m_debug.Add(DEBUG_BLOCK, block);
      m_buffers.AddString(AppendBlockDelimiter(CString(block)));
    }
  } else {
    m_strPendingBlock = CString(block);
  }
}

BOOL CTavrinMgr::ExpandsToItself(const CString& text) const {
  return !m_bExpandOverflow && m_nExpandWords <= kMaxExpandWords && m_nExpandDepth < kMaxExpandDepth &&
                 IsPlainText(text)
             ? TRUE
             : FALSE;
}

CString CTavrinMgr::ExpandTemplateText(CString text) {
  CString result;
  ExpandTemplateTextInto(text, result);
  return result;
}

void CTavrinMgr::ExpandTemplateTextInto(const CString& text, CString& result) {
  ExpandTemplateTextInto(text, result, IsPlainText(text));
}

bool CTavrinMgr::IsPlainTemplateText(const CString& text) { return IsPlainText(text); }

void CTavrinMgr::ExpandTemplateTextInto(const CString& text, CString& result, bool bPlain) {
  if (m_bExpandOverflow || m_nExpandWords > kMaxExpandWords) return;
  if (m_nExpandDepth >= kMaxExpandDepth) {
    m_bExpandOverflow = TRUE;  // also stops the expansions of the report itself
    ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + text);
    return;
  }
  // Most option texts are plain: one piece, no word, the text itself.
  if (bPlain) {
    if (m_nExpandDepth == 0) {
      m_bExpandOverflow = FALSE;
      m_nExpandWords = 0;
    }
    result += text;
    return;
  }
  // The compiled text and its pieces stay in place while they are evaluated:
  // the table is only emptied between outermost expansions.
  ExpandPieces(*this, text, CompiledText(*this, text), result);
}

void CTavrinMgr::ScanBlockNumDirectives(const CString& text, BOOL* pSet) {
  BOOL dummy = FALSE;
  if (pSet == nullptr) pSet = &dummy;
  *pSet = FALSE;
  // Only the two numbering directives do anything here: the compiled text
  // lists them.
  for (const CString& word : CompiledText(*this, text).numbering) ApplyBlockNumDirective(word, pSet);
}

CString CTavrinMgr::ApplyBlockNumDirective(CString word, BOOL* pSet) {
  CAtDirKeywords kw(word);
  const char* off = qmr::FindResString(IDS_NBLOCK_OFF);
  const char* on = qmr::FindResString(IDS_NBLOCK_ON);
  if (off != nullptr && word == off) {
    m_ctl.m_bBlockNumOn = FALSE;
  } else if (on != nullptr && word == on) {
    m_ctl.m_bBlockNumOn = TRUE;
    if (kw.IsNormal(FALSE)) m_ctl.m_nBlockInc = GetInt(KEY_nNWordBigInc, 10, FALSE);
    if (kw.IsSpecial(FALSE)) m_ctl.m_nBlockInc = GetInt(KEY_nNWordSmInc, 1, FALSE);
    if (kw.HasIncBy(FALSE)) m_ctl.m_nBlockInc = kw.GetIncBy(GetInt(KEY_nNWordBigInc, 10, FALSE));
    if (kw.HasSetTo(FALSE)) {
      // SaturateToInt truncates toward zero.
      m_ctl.m_nBlockNum = qmr::SaturateToInt(kw.GetSetTo(0.0));
      if (pSet != nullptr) *pSet = TRUE;
    }
  }
  return CString();
}

CString CTavrinMgr::AppendBlockDelimiter(CString text) {
  if (m_memoBlockDelimStd.Get(m_opts, [this] { return GetBool(KEY_bBlockDelimStd, TRUE, FALSE); })) {
    text += "chr(13)chr(10)";
    return text;
  }
  text += GetExpandedText(KEY_sBlockDelim, FALSE);
  return text;
}

CString CTavrinMgr::BuildNWord() {
  CString word;
  AppendNWord(word);
  return word;
}

void CTavrinMgr::AppendNWord(CString& out) {
  AppendExpandedText(m_blockMemos.sNWordAddr, KEY_sNWordAddr, out);
  char digits[16];
  out += std::string_view(digits, static_cast<size_t>(FormatIntText(digits, m_ctl.m_nBlockNum)));
  AppendWordSeparator(out);
}

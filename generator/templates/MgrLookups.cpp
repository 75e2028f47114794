// Tuning lookups with the caller's defaults, and the one error channel.
#include <utility>

#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "platform/StringTable.h"

namespace {
// The shared front of each failed lookup's report in this file; the key or word that failed is
// joined on behind it.
constexpr UINT IDS_COULD_NOT_EVALUATE_KEY = 21277;
}

BOOL CTavrinMgr::GetBool(const CString& key, BOOL def, BOOL bReport) {
  BOOL v = def;
  if (m_opts.GetBool(key, v)) return v;
  if (bReport) ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + key);
  return def;
}

// A failed lookup gives def itself, not whatever was left in v: GetInt(KEY_nNWordBigInc, 10,
// FALSE) then returns 10 and reports nothing.
int CTavrinMgr::GetInt(const CString& key, int def, BOOL bReport) {
  int v = def;
  if (m_opts.GetInt(key, v)) return v;
  if (bReport) ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + key);
  return def;
}

double CTavrinMgr::GetReal(const CString& key, double def, BOOL bReport) {
  double v = def;
  if (m_opts.GetReal(key, v)) return v;
  if (bReport) ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + key);
  return def;
}

CString CTavrinMgr::GetExpandedText(const CString& key, BOOL bReport) {
  CString out;
  AppendExpandedText(key, out, bReport);
  return out;
}

void CTavrinMgr::AppendExpandedText(const CString& key, CString& out, BOOL bReport) {
  // Read in place: nothing an expansion does changes the tuning.
  const auto* item = dynamic_cast<const CTextKVItem*>(m_opts.Lookup(key));
  // Null for a missing key and also for an item that is not a text; an empty text is found, so it
  // adds nothing and is not reported.
  if (item == nullptr) {
    if (bReport) ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + key);
    return;
  }
  const CString& text = item->GetText();
  if (text.IsEmpty()) return;
  ExpandTemplateTextInto(text, out);
}

// The memo is checked by tuning version alone, not by key, so each memo must stay with one key. A
// missing text is remembered too and adds nothing, without a report.
void CTavrinMgr::AppendExpandedTextOf(CTextMemo& memo, const CString& key, CString& out) {
  const unsigned long long version = m_opts.GetVersion();
  if (memo.version != version) {
    const auto* item = dynamic_cast<const CTextKVItem*>(m_opts.Lookup(key));
    // Points into the tuning's own item, so it is used only while the version matches.
    memo.text = item ? &item->GetText() : nullptr;
    memo.plain = memo.text != nullptr && IsPlainTemplateText(*memo.text);
    memo.version = version;
  }
  if (memo.text == nullptr || memo.text->IsEmpty()) return;
  if (memo.plain && AppendPlainText(*memo.text, out)) return;
  ExpandTemplateTextInto(*memo.text, out, memo.plain);
}

// True with an empty text also covers a missing key; false means the text holds words that must be
// expanded at each use, as CompileLine arranges for the N word's address.
bool CTavrinMgr::PlainTextOf(const CString& key, std::string& text) {
  text.clear();
  const auto* item = dynamic_cast<const CTextKVItem*>(m_opts.Lookup(key));
  if (item == nullptr || item->GetText().IsEmpty()) return true;
  if (!IsPlainTemplateText(item->GetText())) return false;
  text = item->GetText().str();
  return true;
}

BOOL CTavrinMgr::GetMulti(const CString& key, COwnedArray<CTemplateLine>& lines, BOOL bReport) {
  if (m_opts.GetMulti(key, lines)) return TRUE;
  if (bReport) ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + key);
  return FALSE;
}

CString CTavrinMgr::EvaluateRunTimeData(const CString& word) {
  CString value;
  if (m_rtdValues.GetText(word, value)) return value;
  ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_KEY) + word);
  return CString();
}

// The comment enters the buffers at once, so an error raised while a line is being expanded stands
// before that line's block. AppendBlockDelimiter may itself expand an option text, which is why
// the expansion code sets its overflow flag before reporting.
void CTavrinMgr::ReportError(CString msg) {
  m_debug.Add(DEBUG_MESSAGE, msg);
  if (!m_bErrorsAsComments) return;
  CString comment = m_strOpenComment + msg + m_strCloseComment;
  m_debug.Add(DEBUG_BLOCK, comment);
  m_buffers.AddString(AppendBlockDelimiter(comment));
}

// Unlike ReportError, this writes to the output in either case; the flag only decides whether the
// comment marks go around the message.
void CTavrinMgr::ReportJobMessage(const CString& msg) {
  m_debug.Add(DEBUG_MESSAGE, msg);
  CString block = m_bErrorsAsComments ? m_strOpenComment + msg + m_strCloseComment : msg;
  m_debug.Add(DEBUG_BLOCK, block);
  m_buffers.AddString(AppendBlockDelimiter(block));
}

void CTavrinMgr::ReportJobFailure(const CString& msg) {
  // Emptied first, so that the message stands alone and has the released memory to use.
  m_buffers.RemoveAll();
  m_debug.RemoveAll();
  try {
    ReportJobMessage(msg);
  } catch (...) {
    // Not even the message fits: no output at all rather than a part of it.
    m_buffers.RemoveAll();
    m_debug.RemoveAll();
  }
}

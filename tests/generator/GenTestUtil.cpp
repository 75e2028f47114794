#include "GenTestUtil.h"

#include <list>
#include <memory>

#include "platform/TextFile.h"
#include "tuning/RunTimeDataDef.h"

namespace gentest {

int LoadTuningLines(CTavrinMgr& mgr, const std::vector<std::string>& lines) {
  int rejected = 0;
  for (const std::string& line : lines)
    if (!mgr.m_opts.ParseTuneLine(CString(line), RTD_MODE_TUNING)) ++rejected;
  return rejected;
}

bool LoadTuningFile(CTavrinMgr& mgr, const std::string& path) {
  std::list<CString> lines;
  if (!qmr::ReadTextFileLines(CString(path), lines)) return false;
  for (const CString& line : lines) mgr.m_opts.ParseTuneLine(line, RTD_MODE_TUNING);
  return true;
}

void SetTemplate(CTavrinMgr& mgr, const CString& name, const std::vector<std::string>& lines) {
  CTemplateLineArray arr;
  for (const std::string& l : lines) arr.push_back(std::make_unique<CTemplateLine>(CString(l), 0));
  mgr.m_opts.SetMulti(name + "tTmpl", arr);
}

std::vector<std::vector<std::string>> TakeBuffers(CTavrinMgr& mgr) {
  std::vector<std::vector<std::string>> out;
  const int n = mgr.m_buffers.GetNumOfBuffers();
  for (int i = 1; i <= n; ++i) {
    out.emplace_back();
    if (!mgr.m_buffers.SetCurBuffer(i)) continue;
    int more = 0;
    mgr.m_buffers.CurBufferHasMoreData(&more);
    while (more) {
      CString s;
      mgr.m_buffers.GetNextString(s);
      out.back().push_back(s.str());
      mgr.m_buffers.CurBufferHasMoreData(&more);
    }
  }
  return out;
}

std::string TakeOutput(CTavrinMgr& mgr) {
  std::string all;
  for (const auto& buffer : TakeBuffers(mgr))
    for (const std::string& s : buffer) all += s;
  return all;
}

std::string Generate(CTavrinMgr& mgr) {
  mgr.GenerateOutput();
  return TakeOutput(mgr);
}

std::vector<std::string> DebugTexts(const CTavrinMgr& mgr, WORD kind) {
  std::vector<std::string> out;
  for (int i = 0; i < mgr.m_debug.GetCount(); ++i) {
    const CNCDebugInfo& r = mgr.m_debug.GetRecord(i);
    if (r.m_wCode == kind) out.push_back(r.m_strText.str());
  }
  return out;
}

std::string ToLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace gentest

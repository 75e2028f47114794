// What element output did, as a list: the name of every template it started
// and, prefixed with "!", every message it reported.
#pragma once

#include <string>
#include <vector>

#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

namespace elemtest {

// Takes the records from the debug list, so each call sees only what came
// after the previous one.
inline std::vector<std::string> TakeTrace(CTavrinMgr& mgr) {
  std::vector<std::string> out;
  for (int i = 0; i < mgr.m_debug.GetCount(); ++i) {
    const CNCDebugInfo& r = mgr.m_debug.GetRecord(i);
    std::string text = r.m_strText.str();
    if (r.m_wCode == DEBUG_TEMPLATE) {
      // "<" name "tTmpl>"
      if (text.size() >= 7) text = text.substr(1, text.size() - 7);
      out.push_back(text);
    } else if (r.m_wCode == DEBUG_MESSAGE) {
      out.push_back("!" + text);
    }
  }
  mgr.m_debug.RemoveAll();
  return out;
}

using Trace = std::vector<std::string>;

}  // namespace elemtest

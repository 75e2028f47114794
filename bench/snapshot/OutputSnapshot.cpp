// Writes what a broad set of jobs generates, one file per job, so that two
// builds can be compared byte for byte (scripts/output-snapshot.sh): every
// entry of every buffer as the host reads it, and the whole debug list.
//
//   qmr_output_snapshot OUTDIR [MAXSIZE]
//
// Jobs: both example tunings with every CFF2 layout of the source tree, the
// golden jobs of tests/golden, and synthetic layouts of the generation
// benchmark (up to MAXSIZE elements, default 200000) with both tunings.
// Everything runs through the entry points, linked in, as a host would call
// them; the debug list is read from the manager before the buffers.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "bench/GenerationHarness.h"
#include "generator/TavrinMgr.h"
#include "host/QuillmarApp.h"
#include "platform/CodePage.h"
#include "quillmar.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = QMR_SOURCE_DIR;

// Wide text with every character above 0x7F (and controls but CR, LF and TAB)
// as \u{hex}: nothing is lost and the files stay plain text.
void PutWide(std::string& out, const wchar_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned long c = static_cast<unsigned long>(s[i]);
    if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t') {
      out += static_cast<char>(c);
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "\\u{%lx}", c);
      out += buf;
    }
  }
}

void PutNarrow(std::string& out, const CString& text) {
  const std::wstring w = qmr::AnsiToWide(text);
  PutWide(out, w.data(), w.size());
}

// After Qmr_End: the debug list, then every entry of every buffer.
std::string Collect() {
  std::string out;
  if (CTavrinMgr* mgr = GetTavrinMgr()) {
    const int n = mgr->m_debug.GetCount();
    out += "@@ debug " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
      const CNCDebugInfo rec = mgr->m_debug.GetRecord(i);
      out += std::to_string(rec.m_wCode) + " " + std::to_string(rec.m_dwValue) + " ";
      PutNarrow(out, rec.m_strText);
      out += "\n";
    }
  }
  short count = 0;
  Qmr_GetNumOfBuffers(&count);
  out += "@@ buffers " + std::to_string(count) + "\n";
  for (short b = 1; b <= count && b > 0; ++b) {
    Qmr_SetCurBuffer(b);
    out += "@@ buffer " + std::to_string(b) + "\n";
    for (;;) {
      int more = 0;
      Qmr_CurBufferHasMoreData(&more);
      if (!more) break;
      wchar_t* entry = nullptr;
      Qmr_GetOutputBuffer(&entry);
      const unsigned len = QmrBstrLen(entry);
      out += "@@ entry " + std::to_string(len) + "\n";
      PutWide(out, entry, len);
      out += "\n";
      QmrBstrFree(entry);
    }
  }
  return out;
}

bool LoadTuning(const std::string& path) {
  CTavrinMgr* mgr = GetTavrinMgr();
  return mgr && gentest::LoadTuningFile(*mgr, path);
}

void SetJobData(const std::string& cadFile) {
  Qmr_SetFileName(qmr::AnsiToWide(CString(cadFile)).c_str());
  Qmr_SetOutputName(L"out.nc");
  Qmr_SetDateTime(L"2024-01-01 12:34:56");
}

int g_failures = 0;

void Write(const std::string& dir, const std::string& name, const std::string& text) {
  std::ofstream f(dir + "/" + name + ".out", std::ios::binary);
  f << text;
  if (!f) {
    std::fprintf(stderr, "cannot write %s/%s.out\n", dir.c_str(), name.c_str());
    ++g_failures;
  }
}

std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

std::vector<std::string> Files(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

void CffJobs(const std::string& dir, const std::vector<std::string>& tunings) {
  std::vector<std::string> layouts = Files(kSource + "/tests/data/cff2", ".cf2");
  for (const std::string& p : Files(kSource + "/examples", ".cf2")) layouts.push_back(p);
  for (const std::string& tun : tunings) {
    for (const std::string& cf2 : layouts) {
      Qmr_Clear();
      if (!LoadTuning(tun)) {
        std::fprintf(stderr, "cannot read %s\n", tun.c_str());
        ++g_failures;
        continue;
      }
      SetJobData(fs::path(cf2).filename().string());
      Qmr_OpenCF2File(qmr::AnsiToWide(CString(cf2)).c_str());
      Qmr_End();
      const std::string where = fs::path(cf2).parent_path().filename().string();
      Write(dir, "cff2-" + Stem(tun) + "-" + where + "-" + Stem(cf2), Collect());
    }
  }
}

// tests/golden/<name>/: tuning.tun with job.txt, or tuning.tun, then
// <case>.tun when there is one, with <case>.job.
void GoldenJobs(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kSource + "/tests/golden"))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string base = kSource + "/tests/golden/" + name + "/";
    std::vector<std::pair<std::string, std::string>> jobs;  // case, job file
    if (fs::exists(base + "job.txt")) jobs.emplace_back("", base + "job.txt");
    for (const std::string& job : Files(base, ".job")) jobs.emplace_back(Stem(job), job);
    for (const auto& [caseName, job] : jobs) {
      Qmr_Clear();
      CTavrinMgr* mgr = GetTavrinMgr();
      std::string error;
      bool ok = mgr && LoadTuning(base + "tuning.tun");
      if (ok && !caseName.empty() && fs::exists(base + caseName + ".tun")) ok = LoadTuning(base + caseName + ".tun");
      if (ok) ok = gentest::LoadJobFile(*mgr, job, &error);
      if (!ok) {
        std::fprintf(stderr, "golden %s %s not loaded: %s\n", name.c_str(), caseName.c_str(), error.c_str());
        ++g_failures;
        continue;
      }
      Qmr_End();
      Write(dir, "golden-" + name + (caseName.empty() ? "" : "-" + caseName), Collect());
    }
  }
}

void SyntheticJobs(const std::string& dir, const std::vector<std::string>& tunings, long maxSize) {
  qmrbench::Api api;
  api.BstrFree = &QmrBstrFree;
  api.BstrLen = &QmrBstrLen;
  api.AddLine = &Qmr_AddLine;
  api.AddArc = &Qmr_AddArc;
  api.AddInclude = &Qmr_AddInclude;
  const struct {
    long n;
    uint64_t seed;
  } sizes[] = {{1000, 11}, {1000, 3}, {20000, 11}, {20000, 5}, {200000, 11}};
  for (const std::string& tun : tunings) {
    for (const auto& s : sizes) {
      if (s.n > maxSize) continue;
      const qmrbench::Layout layout = qmrbench::MakeLayout(s.n, s.seed);
      Qmr_Clear();
      if (!LoadTuning(tun)) {
        ++g_failures;
        continue;
      }
      SetJobData("layout.cf2");
      Qmr_SetBlankSize(12000.0, 8000.0);
      Qmr_StartMain(L"Layout", 0.0, 0.0, 0, 0);
      qmrbench::AddElements(api, layout.main);
      for (size_t k = 0; k < layout.subs.size(); ++k) {
        Qmr_StartSub(qmrbench::SubName(static_cast<int>(k)).c_str(), 0.0, 0.0, 0, 0);
        qmrbench::AddElements(api, layout.subs[k]);
      }
      Qmr_End();
      Write(dir, "synthetic-" + Stem(tun) + "-" + std::to_string(s.n) + "-" + std::to_string(s.seed), Collect());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [MAXSIZE]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long maxSize = argc > 2 ? std::atol(argv[2]) : 200000;
  fs::create_directories(dir);
  // Last-used values go to a store of this run's own.
  char store[] = "/tmp/qmr-snapshot-XXXXXX";
  if (!mkdtemp(store)) return 1;
  setenv("QUILLMAR_STORE_DIR", store, 1);

  const std::vector<std::string> tunings = {kSource + "/examples/iso-gcode.tun", kSource + "/examples/radius-inch.tun"};
  CffJobs(dir, tunings);
  GoldenJobs(dir);
  SyntheticJobs(dir, tunings, maxSize);
  Qmr_Clear();
  fs::remove_all(store);
  return g_failures == 0 ? 0 : 1;
}

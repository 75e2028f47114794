#include "HostJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>

namespace qmrhost {
namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string IntText(long long n) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), n);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string LocalTimeText(const char* fmt) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return std::string();
  char buf[64];
  const size_t n = std::strftime(buf, sizeof(buf), fmt, &tm);
  return std::string(buf, n);
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool WriteAll(std::FILE* f, const std::string& bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

// ---- SegmentWriter ----

SegmentWriter::SegmentWriter(std::wstring dwellMarker, Encoding enc) : m_marker(std::move(dwellMarker)), m_enc(enc) {}

void SegmentWriter::Emit(std::wstring_view text) { m_bytes += Encode(text, m_enc); }

void SegmentWriter::Put(std::wstring_view entry) {
  if (entry.empty()) return;
  const bool dwell = !m_marker.empty() && entry.substr(0, m_marker.size()) == m_marker;
  if (dwell) {
    if (!m_atLineStart) Emit(m_eol);
    Emit(entry);
    m_needEol = true;
    m_atLineStart = false;
    return;
  }
  if (m_needEol) {
    // The block after a marker often brings its own line end.
    if (entry.front() != L'\r' && entry.front() != L'\n') Emit(m_eol);
    m_needEol = false;
  }
  Emit(entry);
  const wchar_t last = entry.back();
  m_atLineStart = last == L'\n' || last == L'\r';
  if (entry.size() >= 2 && entry.substr(entry.size() - 2) == L"\r\n")
    m_eol = L"\r\n";
  else if (last == L'\n')
    m_eol = L"\n";
}

void SegmentWriter::Finish() {
  if (m_needEol) {
    Emit(m_eol);
    m_needEol = false;
    m_atLineStart = true;
  }
}

// ---- Files ----

std::string SegmentPath(const std::string& path, int n) {
  if (n <= 1) return path;
  const std::filesystem::path p(path);
  std::filesystem::path name = p.stem();
  name += "-" + IntText(n);
  name += p.extension();
  return (p.parent_path() / name).string();
}

std::vector<std::string> SplitLines(std::string_view data) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    const size_t next = end == std::string_view::npos ? data.size() : end + 1;
    if (end == std::string_view::npos) end = data.size();
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.emplace_back(data.substr(start, stop - start));
    start = next;
  }
  return lines;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "is a directory";
    return false;
  }
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  data.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f.get())) > 0) data.append(buf, n);
  if (std::ferror(f.get())) {
    why = "read error";
    return false;
  }
  return true;
}

bool CheckInputFiles(const HostOptions& opts, const Reporter& rep) {
  struct Input {
    const char* what;
    const std::string& path;
  };
  const Input inputs[] = {
      {"tuning file", opts.tuningPath}, {"run-time data definition file", opts.rtdPath}, {"CFF2 file", opts.cff2Path}};
  bool ok = true;
  for (const Input& in : inputs) {
    if (in.path.empty()) continue;
    struct stat st {};
    std::string why;
    if (::stat(in.path.c_str(), &st) != 0)
      why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
      why = "is a directory";
    else if (::access(in.path.c_str(), R_OK) != 0)
      why = std::strerror(errno);
    if (!why.empty()) {
      rep.error(std::string("cannot read the ") + in.what + " " + Quote(in.path) + ": " + why);
      ok = false;
    }
  }
  return ok;
}

// ---- HostJob ----

HostJob::HostJob(const QmrApi& api, const HostOptions& opts, Reporter rep)
    : m_api(api), m_opts(opts), m_rep(std::move(rep)) {}

std::wstring HostJob::Take(wchar_t* bstr) const {
  if (!bstr) return std::wstring();
  // The length prefix counts: a block may hold NUL characters.
  std::wstring text(bstr, m_api.QmrBstrLen(bstr));
  m_api.QmrBstrFree(bstr);
  return text;
}

bool HostJob::SendTuning() {
  std::string data, why;
  if (!ReadWholeFile(m_opts.tuningPath, data, why)) {
    m_rep.error("cannot read the tuning file " + Quote(m_opts.tuningPath) + ": " + why);
    return false;
  }
  const auto readLine = m_opts.ignoreRtdDefs ? m_api.Qmr_ReadTuneLineIgnoreRTDDefs : m_api.Qmr_ReadTuneLine;
  const size_t chunk = m_opts.lineChunk > 0 ? m_opts.lineChunk : 1024;
  // Editors like to start UTF-8 files with a byte order mark.
  if (m_opts.encoding == Encoding::Utf8 && data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);
  m_api.Qmr_ClearTuning();
  for (const std::string& bytes : SplitLines(data)) {
    const std::wstring line = Decode(bytes, m_opts.encoding);
    size_t pos = 0;
    for (; line.size() - pos > chunk; pos += chunk) m_api.Qmr_AddToTunelineBuffer(line.substr(pos, chunk).c_str());
    readLine(line.c_str() + pos);
  }
  return true;
}

void HostJob::SendRunTimeData() {
  // Paths go over byte for byte, so that the library opens the same file.
  const std::wstring path = Cp1252ToWide(m_opts.rtdPath);
  m_api.Qmr_ReadRTDDefFromFile(path.c_str());

  struct Given {
    std::wstring asText, asBytes, value;
    bool used = false;
  };
  std::vector<Given> given;
  for (const auto& [expr, value] : m_opts.exprValues)
    given.push_back({ArgToWide(expr), Cp1252ToWide(expr), ArgToWide(value)});

  std::set<std::wstring> seen;
  for (;;) {
    wchar_t* raw = nullptr;
    int isText = 0;
    m_api.Qmr_GetNextRTDExpr(&raw, &isText);
    const std::wstring expr = Take(raw);
    if (expr.empty()) break;
    if (!seen.insert(expr).second) {
      m_rep.warning("the library handed out the expression " + Quote(Show(expr)) + " twice; stopping there");
      break;
    }
    Given* match = nullptr;
    for (Given& g : given)
      if (g.asText == expr || g.asBytes == expr) match = &g;  // the last --expr wins
    if (!match) {
      m_rep.warning("no value given for the " + std::string(isText ? "text" : "real") + " expression " +
                    Quote(Show(expr)) + " (--expr " + Quote(Show(expr) + "=VALUE") + "); it stays empty");
      continue;
    }
    for (Given& g : given)
      if (g.asText == expr || g.asBytes == expr) g.used = true;
    m_api.Qmr_SetRTDExprValue(expr.c_str(), match->value.c_str());
  }
  for (const Given& g : given)
    if (!g.used) m_rep.warning("--expr " + Quote(Show(g.asText)) + ": the definition has no such expression");

  m_api.Qmr_UpdateDefaultValuesForExpressions(path.c_str());
}

// The dialog as a CAD host shows it before an export: on the tuning's own
// definition, for the --dataset proposed, with the values remembered under
// the tune menu pick, by which the generation finds them again.
bool HostJob::ShowRunTimeDataDialog(std::wstring& chosen) {
  const std::wstring dataset = ArgToWide(m_opts.dataset.value_or(std::string()));
  const std::wstring prefix = ArgToWide(m_opts.tuneMenuPick.value_or(std::string()));
  wchar_t* raw = nullptr;
  m_api.Qmr_DisplayRTDataDlg(L"", dataset.c_str(), prefix.c_str(), &raw);
  chosen = Take(raw);
  return !chosen.empty();
}

void HostJob::SendJobData() {
  auto text = [](const std::string& s) { return ArgToWide(s); };
  m_api.Qmr_SetTuningFileName(text(m_opts.tuningName.value_or(m_opts.tuningPath)).c_str());
  m_api.Qmr_SetFileName(text(m_opts.cadFile.value_or(m_opts.cff2Path)).c_str());
  m_api.Qmr_SetOutputName(text(m_opts.outputName.value_or(m_opts.outputPath)).c_str());
  if (m_opts.materialFile) m_api.Qmr_SetMaterialFile(text(*m_opts.materialFile).c_str());
  if (m_opts.dataset) m_api.Qmr_SetDataSetName(text(*m_opts.dataset).c_str());
  if (m_opts.tuneMenuPick) m_api.Qmr_SetTuneMenuPick(text(*m_opts.tuneMenuPick).c_str());
  if (m_opts.dateTime) {
    m_api.Qmr_SetDateTime(text(*m_opts.dateTime).c_str());
  } else {
    m_api.Qmr_SetDate(text(m_opts.date.value_or(LocalTimeText("%Y-%m-%d"))).c_str());
    m_api.Qmr_SetTime(text(m_opts.time.value_or(LocalTimeText("%H:%M:%S"))).c_str());
  }
  // The unit first: the radius is converted by the unit set at its call.
  if (m_opts.inches) m_api.Qmr_SetAutoUnitsToInches(*m_opts.inches ? 1 : 0);
  if (m_opts.rotaryRadius) m_api.Qmr_SetRotaryRadius(*m_opts.rotaryRadius);
  if (m_opts.blank) m_api.Qmr_SetBlankSize(m_opts.blank->x, m_opts.blank->y);
  if (m_opts.tile) m_api.Qmr_SetTileToOutput(*m_opts.tile);
  if (m_opts.finalPos) m_api.Qmr_SetFinalPosition(m_opts.finalPos->x, m_opts.finalPos->y);
  if (m_opts.noFinalPos) m_api.Qmr_SetNullFinalPos();
}

bool HostJob::WriteSegment(const std::string& path, const std::wstring& marker, bool select, short n) {
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    m_rep.error("cannot write " + Quote(path) + ": " + std::strerror(errno));
    return false;
  }
  if (select) m_api.Qmr_SetCurBuffer(n);
  SegmentWriter writer(marker, m_opts.encoding);
  bool ok = true;
  for (;;) {
    int more = 0;
    m_api.Qmr_CurBufferHasMoreData(&more);
    if (!more) break;
    wchar_t* raw = nullptr;
    m_api.Qmr_GetOutputBuffer(&raw);
    writer.Put(Take(raw));
    if (writer.Bytes().size() >= 65536) {
      ok = ok && WriteAll(f.get(), writer.Bytes());
      writer.Bytes().clear();
    }
  }
  writer.Finish();
  ok = ok && WriteAll(f.get(), writer.Bytes());
  const int closeResult = std::fclose(f.release());
  if (!ok || closeResult != 0) {
    m_rep.error("cannot write " + Quote(path) + ": " + std::strerror(errno));
    return false;
  }
  m_files.push_back(path);
  return true;
}

bool HostJob::WriteSegments() {
  wchar_t* raw = nullptr;
  m_api.Qmr_GetIODwellStr(&raw);
  std::wstring marker = Take(raw);
  if (marker.empty()) marker = L"IODWELL";

  short count = 0;
  m_api.Qmr_GetNumOfBuffers(&count);
  if (count <= 0) {
    m_rep.warning("the generation wrote no output; " + Quote(m_opts.outputPath) + " is empty");
    return WriteSegment(m_opts.outputPath, marker, false, 0);
  }
  for (short n = 1; n <= count && n > 0; ++n)
    if (!WriteSegment(SegmentPath(m_opts.outputPath, n), marker, true, n)) return false;
  return true;
}

int HostJob::Run() {
  if (!CheckInputFiles(m_opts, m_rep)) return kExitFile;
  const std::vector<std::string> missing = MissingEntryPoints(m_api, m_opts);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
    m_rep.error("the library lacks the entry point(s) " + list);
    return kExitLibrary;
  }

  int status = kExitOk;
  std::wstring chosen;
  if (!SendTuning()) {
    status = kExitFile;
  } else {
    if (!m_opts.rtdPath.empty()) SendRunTimeData();
    if (m_opts.rtdDialog && !ShowRunTimeDataDialog(chosen)) {
      m_rep.error("the run-time data dialog gave no dataset (cancelled, no display, or no dataset defined); "
                  "nothing written");
      status = kExitNoDataset;
    } else {
      SendJobData();
      // The dataset chosen in the dialog, whatever --dataset proposed.
      if (!chosen.empty()) m_api.Qmr_SetDataSetName(chosen.c_str());
      if (!m_opts.cff2Path.empty()) m_api.Qmr_OpenCF2File(Cp1252ToWide(m_opts.cff2Path).c_str());
      m_api.Qmr_End();
      if (!WriteSegments()) status = kExitFile;
    }
  }
  m_api.Qmr_Clear();

  if (status == kExitOk && !m_opts.quiet) {
    std::string list;
    for (const std::string& f : m_files) list += (list.empty() ? "" : ", ") + f;
    m_rep.info("wrote " +
               (m_files.size() == 1 ? std::string() : IntText(static_cast<long long>(m_files.size())) + " segments: ") +
               list);
  }
  return status;
}

// ---- The program ----

int RunHost(const std::vector<std::string>& args, const std::string& program, const Reporter& rep) {
  try {
    HostOptions opts;
    std::string error;
    switch (ParseArgs(args, opts, error)) {
      case ParseResult::Help:
        rep.info(UsageText(program));
        return kExitOk;
      case ParseResult::Error:
        rep.error(error + " (see " + program + " --help)");
        return kExitUsage;
      case ParseResult::Run:
        break;
    }
    if (!CheckInputFiles(opts, rep)) return kExitFile;

    QmrLibrary lib;
    if (!opts.libraryPath.empty()) {
      if (!lib.Open(opts.libraryPath, error)) {
        rep.error("cannot load the library " + Quote(opts.libraryPath) + ": " + error);
        return kExitLibrary;
      }
    } else {
      const std::vector<std::string> candidates = DefaultLibraryPaths();
      std::string tried;
      bool opened = false;
      for (const std::string& path : candidates) {
        tried += (tried.empty() ? "" : ", ") + path;
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (!lib.Open(path, error)) {
          rep.error("cannot load the library " + Quote(path) + ": " + error);
          return kExitLibrary;
        }
        opened = true;
        break;
      }
      if (!opened) {
        rep.error("cannot find libquillmar.so (looked for " + tried + "); give it with --library FILE");
        return kExitLibrary;
      }
    }

    QmrApi api;
    BindApi(api, [&](const char* name) { return lib.Symbol(name); });
    const std::vector<std::string> missing = MissingEntryPoints(api, opts);
    if (!missing.empty()) {
      std::string list;
      for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
      rep.error("the library " + Quote(lib.Path()) + " lacks the entry point(s) " + list);
      return kExitLibrary;
    }
    return HostJob(api, opts, rep).Run();
  } catch (const std::exception& e) {
    rep.error(std::string("unexpected failure: ") + e.what());
    return kExitFile;
  } catch (...) {
    rep.error("unexpected failure");
    return kExitFile;
  }
}

}  // namespace qmrhost

#include "HostJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace qmrhost {
namespace {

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

// The messages of the library's error channel, some with printf fields.
struct CatalogueEntry {
  unsigned id;
  const char* text;
};
constexpr CatalogueEntry kMessages[] = {
#include "resources/strings_messages.inc"
};

// The first word of a line, split at blanks as the readers split it.
std::string_view FirstWord(std::string_view line, size_t* words) {
  std::string_view first;
  size_t count = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (count++ == 0) first = line.substr(start, i - start);
    if (count >= 3) break;
  }
  *words = count;
  return first;
}

// f(line) for the lines of data as SplitLines splits them, until f returns
// true; whether it did.
template <class F>
bool ForEachLine(std::string_view data, F&& f) {
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    const size_t next = end == std::string_view::npos ? data.size() : end + 1;
    if (end == std::string_view::npos) end = data.size();
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    if (f(data.substr(start, stop - start))) return true;
    start = next;
  }
  return false;
}

std::string ListOf(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& s : items) list += (list.empty() ? "" : ", ") + s;
  return list;
}

}  // namespace

// ---- What the inputs hold ----

bool HoldsTuningLine(std::string_view data) {
  static constexpr std::string_view kTypeWords[] = {"BOOL", "INT", "REAL", "TEXT", "T_EXPR", "R_EXPR", "MULTI"};
  static constexpr std::string_view kDefinitionWords[] = {"UPD", "MSG", "ROW", "COL", "DATASETDEF", "DSD"};
  return ForEachLine(data, [](std::string_view line) {
    size_t words = 0;
    const std::string_view first = FirstWord(line, &words);
    for (std::string_view w : kTypeWords)
      if (first == w && words >= 3) return true;
    for (std::string_view w : kDefinitionWords)
      if (first == w && words >= 2) return true;
    return false;
  });
}

bool HoldsCff2Record(std::string_view data) {
  static constexpr std::string_view kRecords[] = {"SUB", "L", "A", "C", "T", "UM", "UI", "UR"};
  // Line by line up to the first record, not the whole layout at once.
  return ForEachLine(data, [](std::string_view line) {
    std::string text(line);
    for (char& c : text)
      if (c == ',') c = ' ';
    size_t words = 0;
    const std::string_view first = FirstWord(text, &words);
    if (first.size() == 4) {
      std::string upper(first);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper == "MAIN") return true;
    }
    for (std::string_view r : kRecords)
      if (first == r) return true;
    return false;
  });
}

namespace {

// A message of the catalogue as the literal pieces between its printf fields,
// widened once, and their length together: an entry holds the message when it
// holds the pieces in order, so one shorter than that holds none.
struct WideMessage {
  std::vector<std::wstring> pieces;
  size_t length = 0;
  MessageKind kind = MessageKind::Message;
};

// The library's messages that speak of the whole job.
MessageKind KindOfMessage(unsigned id) {
  if (id >= 21400 && id <= 21404) return MessageKind::Refused;
  if (id == 21405) return MessageKind::CutShort;
  return MessageKind::Message;
}

struct WideCatalogue {
  std::vector<WideMessage> messages;  // each text once
  // The characters a message can start with: an entry without any of them
  // holds none. Empty when a message starts with a character beyond ASCII.
  bool first[128] = {};
  bool firstKnown = true;
  // The first two characters of the messages whose first piece has two
  // ASCII ones; single[c] for a first character c of any other message. An
  // entry holds a message only where one of these starts.
  std::bitset<128 * 128> pairs;
  bool single[128] = {};
  // The distinct first characters, for a search four at a time (none when
  // there are more than kMaxStarts).
  static constexpr size_t kMaxStarts = 8;
  wchar_t starts[kMaxStarts] = {};
  size_t nStarts = 0;
#if defined(__SSE2__)
  // The first characters as bytes, each in every lane; the unused ones
  // repeat the first.
  __m128i startBytes[kMaxStarts] = {};
#endif
};

const WideCatalogue& WideMessages() {
  static const WideCatalogue table = [] {
    WideCatalogue c;
    std::vector<WideMessage>& t = c.messages;
    std::set<std::string_view> seen;
    for (const CatalogueEntry& entry : kMessages) {
      if (!seen.insert(entry.text).second) continue;
      WideMessage m;
      m.kind = KindOfMessage(entry.id);
      std::string_view message = entry.text;
      while (!message.empty()) {
        size_t field = message.find('%');
        while (field != std::string_view::npos && field + 1 < message.size() && message[field + 1] == '%')
          field = message.find('%', field + 2);
        const std::string_view piece = message.substr(0, field);
        if (!piece.empty()) {
          m.pieces.emplace_back(piece.begin(), piece.end());
          m.length += piece.size();
        }
        if (field == std::string_view::npos) break;
        message.remove_prefix(std::min(message.size(), field + 2));
      }
      if (m.pieces.empty()) {
        c.firstKnown = false;  // a message of fields alone can be anything
      } else {
        const std::wstring& piece = m.pieces.front();
        const auto f = static_cast<std::uint32_t>(piece.front());
        if (f < 128) {
          c.first[f] = true;
          const auto g = piece.size() >= 2 ? static_cast<std::uint32_t>(piece[1]) : 128u;
          if (g < 128)
            c.pairs.set(f * 128 + g);
          else
            c.single[f] = true;
        } else {
          c.firstKnown = false;
        }
      }
      t.push_back(std::move(m));
    }
    for (std::uint32_t ch = 0; ch < 128; ++ch) {
      if (!c.first[ch]) continue;
      if (c.nStarts == WideCatalogue::kMaxStarts) {
        c.nStarts = 0;
        break;
      }
      c.starts[c.nStarts++] = static_cast<wchar_t>(ch);
    }
#if defined(__SSE2__)
    for (size_t k = 0; k < WideCatalogue::kMaxStarts; ++k)
      c.startBytes[k] = _mm_set1_epi8(static_cast<char>(c.starts[k < c.nStarts ? k : 0]));
#endif
    return c;
  }();
  return table;
}

}  // namespace

namespace {

// Whether a message of the catalogue starts at entry[i]: a first character
// of one, followed by its second where it has one.
bool StartsHere(const WideCatalogue& catalogue, std::wstring_view entry, size_t i) {
  const auto c = static_cast<std::uint32_t>(entry[i]);
  if (c >= 128 || !catalogue.first[c]) return false;
  if (catalogue.single[c]) return true;
  const auto d = i + 1 < entry.size() ? static_cast<std::uint32_t>(entry[i + 1]) : 128u;
  return d < 128 && catalogue.pairs.test(c * 128 + d);
}

#if defined(__SSE2__)
static_assert(sizeof(wchar_t) == 4, "four-byte characters");
// Bit k set where e[k] (k < 16) is one of the first characters. The
// characters are packed into bytes with saturation first: a character beyond
// ASCII never becomes an ASCII byte.
unsigned StartMask16(const WideCatalogue& catalogue, const wchar_t* e) {
  const auto* q = reinterpret_cast<const __m128i*>(e);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                         _mm_packs_epi32(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
  __m128i hit = _mm_setzero_si128();
  for (const __m128i& start : catalogue.startBytes) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, start));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

// The same for e[k], k < 8.
unsigned StartMask8(const WideCatalogue& catalogue, const wchar_t* e) {
  const auto* q = reinterpret_cast<const __m128i*>(e);
  const __m128i bytes =
      _mm_packus_epi16(_mm_packs_epi32(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)), _mm_setzero_si128());
  __m128i hit = _mm_setzero_si128();
  for (const __m128i& start : catalogue.startBytes) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, start));
  return static_cast<unsigned>(_mm_movemask_epi8(hit)) & 0xFFu;
}
#endif

// Whether a message of the catalogue can start somewhere in the entry. Texts
// of sixteen characters and more are searched sixteen at a time, the last
// step overlapping the one before it; of eight to fifteen in two steps of
// eight that overlap.
bool MayHoldMessage(const WideCatalogue& catalogue, std::wstring_view entry) {
  const size_t n = entry.size();
#if defined(__SSE2__)
  if (catalogue.nStarts != 0 && n >= 16) {
    for (size_t i = 0; i < n; i += 16) {
      const size_t at = i + 16 <= n ? i : n - 16;
      for (unsigned mask = StartMask16(catalogue, entry.data() + at); mask != 0; mask &= mask - 1)
        if (StartsHere(catalogue, entry, at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
      i = at;
    }
    return false;
  }
  if (catalogue.nStarts != 0 && n >= 8) {
    for (const size_t at : {size_t(0), n - 8})
      for (unsigned mask = StartMask8(catalogue, entry.data() + at); mask != 0; mask &= mask - 1)
        if (StartsHere(catalogue, entry, at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    return false;
  }
#endif
  for (size_t i = 0; i < n; ++i)
    if (StartsHere(catalogue, entry, i)) return true;
  return false;
}

}  // namespace

bool IsGenerationMessage(std::wstring_view entry) { return GenerationMessageKind(entry) != MessageKind::None; }

MessageKind GenerationMessageKind(std::wstring_view entry) {
  const WideCatalogue& catalogue = WideMessages();
  if (catalogue.firstKnown && !MayHoldMessage(catalogue, entry)) return MessageKind::None;
  // The message that says most of the job, where an entry holds several.
  MessageKind found = MessageKind::None;
  for (const WideMessage& m : catalogue.messages) {
    if (entry.size() < m.length) continue;
    size_t from = 0;
    bool all = true;
    for (const std::wstring& piece : m.pieces) {
      const size_t at = entry.find(piece, from);
      if (at == std::wstring_view::npos) {
        all = false;
        break;
      }
      from = at + piece.size();
    }
    if (all) found = std::max(found, m.kind);
  }
  return found;
}

// ---- SegmentWriter ----

SegmentWriter::SegmentWriter(std::wstring dwellMarker, Encoding enc) : m_marker(std::move(dwellMarker)), m_enc(enc) {}

void SegmentWriter::Emit(std::wstring_view text) { EncodeAppend(m_bytes, text, m_enc); }

void SegmentWriter::Put(std::wstring_view entry) {
  if (entry.empty()) return;
  // The first character before the whole marker: blocks rarely start with it.
  const bool dwell =
      !m_marker.empty() && entry.front() == m_marker.front() && entry.substr(0, m_marker.size()) == m_marker;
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
  // m_eol is one of the two: told apart by its length, assigned only when it
  // changes.
  if (entry.size() >= 2 && last == L'\n' && entry[entry.size() - 2] == L'\r') {
    if (m_eol.size() != 2) m_eol = L"\r\n";
  } else if (last == L'\n') {
    if (m_eol.size() != 1) m_eol = L"\n";
  }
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
    // The editor makes a new tuning file when there is none.
    if (opts.editTuning && &in.path == &opts.tuningPath && ::access(in.path.c_str(), F_OK) != 0) continue;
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

int HostJob::ReadInputs() {
  std::string why;
  if (!ReadWholeFile(m_opts.tuningPath, m_tuningData, why)) {
    m_rep.error("cannot read the tuning file " + Quote(m_opts.tuningPath) + ": " + why);
    return kExitFile;
  }
  // Editors like to start UTF-8 files with a byte order mark.
  if (m_opts.encoding == Encoding::Utf8 && m_tuningData.rfind("\xEF\xBB\xBF", 0) == 0) m_tuningData.erase(0, 3);
  if (!HoldsTuningLine(m_tuningData)) {
    m_rep.error("the tuning file " + Quote(m_opts.tuningPath) +
                (m_tuningData.empty() ? std::string(" is empty")
                                      : std::string(" holds no tuning line (such as \"BOOL bUseSubs true\")")) +
                "; no NC program written");
    return kExitInput;
  }
  if (m_opts.cff2Path.empty()) return kExitOk;
  // The library reads the layout itself; it is read here only to be judged.
  std::string layout;
  if (!ReadWholeFile(m_opts.cff2Path, layout, why)) {
    m_rep.error("cannot read the CFF2 file " + Quote(m_opts.cff2Path) + ": " + why);
    return kExitFile;
  }
  if (!HoldsCff2Record(layout)) {
    m_rep.error("the CFF2 file " + Quote(m_opts.cff2Path) +
                (layout.empty() ? std::string(" is empty")
                                : std::string(" holds no CFF2 record (MAIN, SUB, L, A, C, T, UM, UI or UR)")) +
                "; no NC program written");
    return kExitInput;
  }
  return kExitOk;
}

void HostJob::SendTuning() {
  const auto readLine = m_opts.ignoreRtdDefs ? m_api.Qmr_ReadTuneLineIgnoreRTDDefs : m_api.Qmr_ReadTuneLine;
  const size_t chunk = m_opts.lineChunk > 0 ? m_opts.lineChunk : 1024;
  m_api.Qmr_ClearTuning();
  for (const std::string& bytes : SplitLines(m_tuningData)) {
    const std::wstring line = Decode(bytes, m_opts.encoding);
    size_t pos = 0;
    for (; line.size() - pos > chunk; pos += chunk) m_api.Qmr_AddToTunelineBuffer(line.substr(pos, chunk).c_str());
    readLine(line.c_str() + pos);
  }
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

bool HostJob::WriteSegment(size_t i, const std::wstring& marker, bool select, short n) {
  const std::string& path = m_out.Path(i);
  if (select) m_api.Qmr_SetCurBuffer(n);
  SegmentWriter writer(marker, m_opts.encoding);
  bool ok = true;
  std::string why;
  for (;;) {
    int more = 0;
    m_api.Qmr_CurBufferHasMoreData(&more);
    if (!more) break;
    wchar_t* raw = nullptr;
    m_api.Qmr_GetOutputBuffer(&raw);
    // An entry is always handed over, empty or not: none means the library
    // could not make its string, and the program would lack that block.
    if (!raw) {
      m_rep.error("cannot read segment " + IntText(n) +
                  " of the program: the library handed over no text for one of its entries (out of memory)");
      return false;
    }
    // Read in place, then freed. The length prefix counts: a block may hold
    // NUL characters.
    const std::wstring_view entry(raw, m_api.QmrBstrLen(raw));
    if (const MessageKind kind = GenerationMessageKind(entry); kind != MessageKind::None) {
      size_t end = entry.size();
      while (end > 0 && (entry[end - 1] == L'\r' || entry[end - 1] == L'\n')) --end;
      m_messages.push_back({path, Show(entry.substr(0, end)), kind});
    }
    writer.Put(entry);
    m_api.QmrBstrFree(raw);
    if (ok && writer.Bytes().size() >= 65536) {
      ok = m_out.Write(i, writer.Bytes(), why);
      writer.Bytes().clear();
    }
  }
  writer.Finish();
  ok = ok && m_out.Write(i, writer.Bytes(), why) && m_out.Finish(i, why);
  if (!ok) m_rep.error("cannot write " + Quote(path) + ": " + why);
  return ok;
}

namespace {

// Whether name is the file name of a segment of the output named first:
// out.nc itself or out-N.nc.
bool IsSegmentName(const std::string& first, std::string_view name) {
  if (name == first) return true;
  const std::string second = NameOf(SegmentPath(first, 2));  // out-2.nc
  const size_t dash = second.rfind("-2");
  const std::string_view stem = std::string_view(second).substr(0, dash + 1);
  const std::string_view ext = std::string_view(second).substr(dash + 2);
  if (name.size() <= stem.size() + ext.size() || name.substr(0, stem.size()) != stem ||
      name.substr(name.size() - ext.size()) != ext)
    return false;
  const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - ext.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int HostJob::WriteSegments() {
  const std::string& output = m_opts.outputPath;
  // What a killed run on this output left: its temporary files.
  RemoveStaleTemporaries(FolderOf(output), [&](std::string_view name) { return IsSegmentName(NameOf(output), name); });

  wchar_t* raw = nullptr;
  m_api.Qmr_GetIODwellStr(&raw);
  std::wstring marker = Take(raw);
  if (marker.empty()) marker = L"IODWELL";

  short count = 0;
  m_api.Qmr_GetNumOfBuffers(&count);
  const bool one = m_opts.chooseSegment && count > 1;
  if (one) {
    // The user picks the segment to send; Cancel keeps the first.
    m_api.Qmr_SetCurBuffer(1);
    m_api.Qmr_DisplayLoadSegmentDialog();
  }
  // Every file is looked at before any is written; a job without output
  // gives one empty file.
  const short files = one ? 1 : std::max<short>(count, 1);
  for (short n = 1; n <= files; ++n) {
    std::string why;
    const std::string path = SegmentPath(output, n);
    if (!m_out.Add(path, why)) {
      m_rep.error("cannot write " + Quote(path) + ": " + why);
      m_out.Discard();
      return kExitFile;
    }
    const std::string& target = m_out.Target(m_out.Count() - 1);
    if (target != path)
      RemoveStaleTemporaries(FolderOf(target), [&](std::string_view name) { return name == NameOf(target); });
  }
  bool ok = true;
  for (short n = 1; ok && n <= files; ++n) ok = WriteSegment(static_cast<size_t>(n - 1), marker, count > 0 && !one, n);
  // A refused job's output is its message: it replaces no program (Run says
  // why).
  if (!ok || FirstMessage(MessageKind::Refused)) {
    m_out.Discard();
    return kExitFile;
  }
  if (m_out.BytesWritten() == 0) {
    // An empty program never takes the place of one that holds something.
    struct stat st {};
    if (::stat(m_out.Target(0).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      m_out.Discard();
      m_rep.error("the generation wrote no output; " + Quote(output) +
                  " holds an earlier program and is left as it was (nothing written)");
      return kExitInput;
    }
    m_rep.warning("the generation wrote no output; " + Quote(output) + " is empty");
  }
  std::vector<std::string> paths;
  for (size_t i = 0; i < m_out.Count(); ++i) paths.push_back(m_out.Path(i));
  size_t done = 0;
  std::string why;
  if (!m_out.Commit(done, why)) {
    m_rep.error(why);
    if (done > 0) {
      paths.resize(done);
      m_rep.error("the segment files " + ListOf(paths) + " are of this run, the others as they were");
    }
    return kExitFile;
  }
  m_files = std::move(paths);
  return kExitOk;
}

void HostJob::ReportMessages() {
  if (m_messages.empty()) return;
  const size_t n = m_messages.size();
  m_rep.warning("the generation reported " + IntText(static_cast<long long>(n)) + (n == 1 ? " message" : " messages") +
                ", written into the program as comments:");
  // Each text once, where it is first written, with its count: a mistyped
  // word in a template gives one message for every element.
  struct Distinct {
    const Message* first;
    size_t count;
  };
  std::vector<Distinct> distinct;
  std::map<std::string_view, size_t> index;
  for (const Message& m : m_messages) {
    const auto [it, added] = index.emplace(m.text, distinct.size());
    if (added)
      distinct.push_back({&m, 1});
    else
      ++distinct[it->second].count;
  }
  // Enough to find a mistyped word; the program holds them all.
  constexpr size_t kShown = 20;
  for (size_t i = 0; i < distinct.size() && i < kShown; ++i) {
    const Distinct& d = distinct[i];
    m_rep.warning("  " + d.first->file + ": " + d.first->text +
                  (d.count > 1 ? " (" + IntText(static_cast<long long>(d.count)) + " times)" : std::string()));
  }
  if (distinct.size() > kShown)
    m_rep.warning("  ... and " + IntText(static_cast<long long>(distinct.size() - kShown)) + " other messages");
}

const HostJob::Message* HostJob::FirstMessage(MessageKind kind) const {
  for (const Message& m : m_messages)
    if (m.kind == kind) return &m;
  return nullptr;
}

void HostJob::ReportLeftovers() {
  // Segments beyond this run's last one are an earlier run's.
  std::vector<std::string> old;
  for (int k = static_cast<int>(m_files.size()) + 1; k < 32768; ++k) {
    const std::string path = SegmentPath(m_opts.outputPath, k);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) break;
    old.push_back(path);
  }
  if (old.empty()) return;
  m_rep.warning((old.size() == 1 ? std::string("the file ") : std::string("the files ")) + ListOf(old) +
                (old.size() == 1 ? " is" : " are") + " left from an earlier run and not part of this program");
}

int HostJob::Run() {
  if (m_opts.editTuning) return EditTuning();
  if (!CheckInputFiles(m_opts, m_rep)) return kExitFile;
  const std::vector<std::string> missing = MissingEntryPoints(m_api, m_opts);
  if (!missing.empty()) {
    m_rep.error("the library lacks the entry point(s) " + ListOf(missing));
    return kExitLibrary;
  }
  // Nothing reaches the library before both files are known to hold what
  // they are given as.
  if (const int status = ReadInputs(); status != kExitOk) return status;

  SendTuning();
  if (!m_opts.rtdPath.empty()) SendRunTimeData();
  std::wstring chosen;
  if (m_opts.rtdDialog && !ShowRunTimeDataDialog(chosen)) {
    m_api.Qmr_Clear();
    m_rep.error(
        "the run-time data dialog gave no dataset (cancelled, no display, or no dataset defined); "
        "nothing written");
    return kExitDialog;
  }
  SendJobData();
  // The dataset chosen in the dialog, whatever --dataset proposed.
  if (!chosen.empty()) m_api.Qmr_SetDataSetName(chosen.c_str());
  if (!m_opts.cff2Path.empty()) m_api.Qmr_OpenCF2File(Cp1252ToWide(m_opts.cff2Path).c_str());
  m_api.Qmr_End();
  const int status = WriteSegments();
  m_api.Qmr_Clear();
  if (const Message* refused = FirstMessage(MessageKind::Refused)) {
    m_rep.error(refused->text + " (" + Quote(m_opts.outputPath) + " is unchanged)");
    return kExitRefused;
  }
  if (status != kExitOk) return status;

  ReportMessages();
  ReportLeftovers();
  if (!m_opts.quiet)
    m_rep.info("wrote " +
               (m_files.size() == 1 ? std::string() : IntText(static_cast<long long>(m_files.size())) + " segments: ") +
               ListOf(m_files));
  if (FirstMessage(MessageKind::CutShort)) {
    m_rep.warning("the layout is cut short: the program written lacks its end");
    return kExitCutShort;
  }
  return status;
}

// ---- The tuning editor ----

namespace {

bool DisplayReachable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The comment lines at the top of a tuning file: the file's own words about
// itself, which the library's tuning does not hold.
std::string LeadingComments(std::string_view data) {
  std::string out;
  for (const std::string& line : SplitLines(data)) {
    if (line.empty() || line[0] != '#') break;
    out += line + "\n";
  }
  return out;
}

}  // namespace

namespace {

// Whether the tuning file is no longer what the editor was opened on.
bool ChangedOnDisk(const std::string& path, bool existed, const std::string& before) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists != existed) return true;
  if (!exists || !S_ISREG(st.st_mode)) return false;  // a FIFO or a device is not read again
  std::string now, why;
  return !ReadWholeFile(path, now, why) || now != before;
}

// Saves the edited tuning in a new file beside the tuning file, else in the
// temporary folder; where, or why not.
bool SaveEditedTuning(const std::string& path, const std::string& bytes, std::string& where, std::string& why) {
  const std::filesystem::path p(path);
  std::vector<std::string> beside, elsewhere;
  const char* tmp = std::getenv("TMPDIR");
  const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
  for (int k = 1; k <= 20; ++k) {
    std::filesystem::path name = p.stem();
    name += ".edited";
    if (k > 1) {
      name += "-";
      name += IntText(k);
    }
    name += p.extension();
    beside.push_back((p.parent_path() / name).string());
    std::filesystem::path other = p.stem();
    other += ".edited-";
    other += IntText(::getpid());
    other += "-";
    other += IntText(k);
    other += p.extension();
    elsewhere.push_back(tmpDir + "/" + other.string());
  }
  std::string whyBeside;
  if (WriteNewFile(beside, bytes, 0666, where, whyBeside)) return true;
  if (WriteNewFile(elsewhere, bytes, 0600, where, why)) return true;
  why = whyBeside + "; " + why;
  return false;
}

}  // namespace

int HostJob::EditTuning() {
  const std::string& path = m_opts.tuningPath;
  std::string why;
  // A file that does not exist yet is a new tuning.
  const bool exists = ::access(path.c_str(), F_OK) == 0;
  if (exists && !ReadWholeFile(path, m_tuningData, why)) {
    m_rep.error("cannot read the tuning file " + Quote(path) + ": " + why);
    return kExitFile;
  }
  const std::string onDisk = m_tuningData;
  if (m_opts.encoding == Encoding::Utf8 && m_tuningData.rfind("\xEF\xBB\xBF", 0) == 0) m_tuningData.erase(0, 3);
  if (!m_tuningData.empty() && !HoldsTuningLine(m_tuningData)) {
    m_rep.error("the file " + Quote(path) + " holds no tuning line (such as \"BOOL bUseSubs true\"); it is left alone");
    return kExitInput;
  }
  // What could not be written back is said before any edit is made.
  {
    FileSet check;
    if (!check.Add(path, why)) {
      m_rep.error("cannot write the tuning file " + Quote(path) + ": " + why + "; the editor is not opened");
      return kExitFile;
    }
    // What an editor that was killed while it wrote left.
    const std::string target = check.Target(0);
    RemoveStaleTemporaries(FolderOf(target), [&](std::string_view name) { return name == NameOf(target); });
  }
  if (!DisplayReachable()) {
    m_rep.error("the tuning editor needs a display (DISPLAY is not set); " + Quote(path) + " is unchanged");
    return kExitDialog;
  }
  SendTuning();
  int ok = 0;
  m_api.Qmr_DisplayTuningDialog(m_opts.inchDisplay ? 1 : 0, ArgToWide(m_opts.caption).c_str(), &ok);
  if (!ok) {
    m_api.Qmr_Clear();
    m_rep.info("the editor was cancelled (or could not be shown); " + Quote(path) + " is unchanged");
    return kExitDialog;
  }
  wchar_t* raw = nullptr;
  m_api.Qmr_GetTuning(&raw);
  const std::wstring tuning = Take(raw);
  m_api.Qmr_Clear();
  // Every line of the tuning is followed by 0x08; in the file, by a line end.
  std::wstring text;
  for (wchar_t c : tuning) text += c == L'\b' ? L'\n' : c;
  const std::string bytes = LeadingComments(m_tuningData) + Encode(text, m_opts.encoding);

  // Through the host's writer: the file is replaced whole or not at all.
  FileSet out;
  std::string failure;
  if (!out.Add(path, why) || !out.Write(0, bytes, why) || !out.Finish(0, why))
    failure = "cannot write the tuning file " + Quote(path) + ": " + why + "; it is unchanged";
  // A change made meanwhile (by another editor, say) is not undone.
  if (failure.empty() && ChangedOnDisk(path, exists, onDisk)) {
    out.Discard();
    failure = "the tuning file " + Quote(path) + " changed on disk while the editor was open; it is left as it is";
  }
  size_t done = 0;
  if (failure.empty() && !out.Commit(done, why)) failure = why;
  if (failure.empty()) {
    if (!m_opts.quiet) m_rep.info("wrote the edited tuning to " + path);
    return kExitOk;
  }
  // The edits are never dropped.
  std::string saved;
  if (SaveEditedTuning(path, bytes, saved, why)) {
    m_rep.error(failure + ", and the edited tuning is written to " + Quote(saved));
  } else {
    m_rep.error(failure + "; the edited tuning could not be saved either (" + why + "), so it follows here:");
    m_rep.info(bytes);
  }
  return kExitFile;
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
        const bool inFolder = path.find('/') != std::string::npos;
        if (inFolder && ::access(path.c_str(), F_OK) != 0) continue;
        if (!lib.Open(path, error)) {
          // A bare name that the loader does not find is not there; a file
          // that is there and does not load is an error.
          if (!inFolder) continue;
          rep.error("cannot load the library " + Quote(path) + ": " + error);
          return kExitLibrary;
        }
        opened = true;
        break;
      }
      if (!opened) {
        rep.error("cannot find the library (looked for " + tried + "); give it with --library FILE");
        return kExitLibrary;
      }
    }

    QmrApi api;
    BindApi(api, [&](const char* name) { return lib.Symbol(name); });
    const std::vector<std::string> missing = MissingEntryPoints(api, opts);
    if (!missing.empty()) {
      rep.error("the library " + Quote(lib.Path()) + " lacks the entry point(s) " + ListOf(missing));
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

// The entry points as a host drives them: the input is a program of Qmr_
// calls with their arguments, run in process against the host code. Each
// input starts from a fresh library state and ends with Qmr_Clear.
//
// Program, read with FuzzedDataProvider (call choices, numbers and texts from
// the end of the input backwards, file texts and raw doubles from the front):
// one byte picks the call (modulo the number of calls), its arguments follow
// (see Args below; make_seeds.py writes such programs). Files named by the calls that read a path are one of: a file
// holding a text from the input, a missing file, the empty path, a folder.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include "FuzzCommon.h"
#include "FuzzJob.h"
#include "host/QuillmarApp.h"
#include "quillmar.h"
#include "tuning/Helpers.h"

// Entry points that are not built yet are left out of the program (null).
#pragma weak Qmr_CurBufferHasMoreData
#pragma weak Qmr_DisplayLoadSegmentDialog
#pragma weak Qmr_DisplayRTDataDlg
#pragma weak Qmr_DisplayTuningDialog
#pragma weak Qmr_End
#pragma weak Qmr_GetIODwellStr
#pragma weak Qmr_GetNumOfBuffers
#pragma weak Qmr_GetOutputBuffer
#pragma weak Qmr_SetCurBuffer
#pragma weak Qmr_AddArc
#pragma weak Qmr_AddInclude
#pragma weak Qmr_AddLine
#pragma weak Qmr_AddText
#pragma weak Qmr_AddToTunelineBuffer
#pragma weak Qmr_Clear
#pragma weak Qmr_ClearRunTimeData
#pragma weak Qmr_ClearTuning
#pragma weak Qmr_GetNameTuneFileForRTDDef
#pragma weak Qmr_GetNextRTDExpr
#pragma weak Qmr_GetNextTuneLine
#pragma weak Qmr_GetStartKey
#pragma weak Qmr_GetTileToOutput
#pragma weak Qmr_GetTuning
#pragma weak Qmr_OpenCF2File
#pragma weak Qmr_ReadRTDDefFromFile
#pragma weak Qmr_ReadTuneLine
#pragma weak Qmr_ReadTuneLineIgnoreRTDDefs
#pragma weak Qmr_SetAutoUnitsToInches
#pragma weak Qmr_SetBlankSize
#pragma weak Qmr_SetDataSetName
#pragma weak Qmr_SetDate
#pragma weak Qmr_SetDateTime
#pragma weak Qmr_SetFileName
#pragma weak Qmr_SetFinalPosition
#pragma weak Qmr_SetMaterialFile
#pragma weak Qmr_SetNullFinalPos
#pragma weak Qmr_SetOutputName
#pragma weak Qmr_SetRTDExprValue
#pragma weak Qmr_SetRotaryRadius
#pragma weak Qmr_SetTileToOutput
#pragma weak Qmr_SetTime
#pragma weak Qmr_SetTuneMenuPick
#pragma weak Qmr_SetTuningFileName
#pragma weak Qmr_StartMain
#pragma weak Qmr_StartSub
#pragma weak Qmr_UpdateDefaultValuesForExpressions

namespace {

std::string g_file;    // a file whose text the input gives
std::string g_folder;  // a folder, named where a file is expected

// Argument readers over the rest of the input.
class Args {
 public:
  explicit Args(FuzzedDataProvider& in) : m_in(in) {}

  // A text: a length, then one byte per character. Bytes below 0x80 are
  // themselves; the others pick characters that the code page maps in
  // special ways. Length 255 gives a null pointer.
  const wchar_t* Text() {
    const std::uint8_t len = m_in.ConsumeIntegral<std::uint8_t>();
    if (len == 255) return nullptr;
    static const wchar_t kSpecial[] = {
        0x20AC, 0x201A, 0x0152, 0x017D, 0x0081, 0x008D, 0x009F,  0x00A0,   0x00FF,   0x0100,
        0x2028, 0xFEFF, 0xFFFD, 0xFFFF, 0xD800, 0xDFFF, 0x1F600, 0x10FFFF, 0x110000, 0x7FFFFFFF,
    };
    auto& s = m_texts[m_next++ % 4];
    s.clear();
    for (int i = 0; i < len && m_in.remaining_bytes() > 0; ++i) {
      const std::uint8_t b = m_in.ConsumeIntegral<std::uint8_t>();
      s += b < 0x80 ? static_cast<wchar_t>(b) : kSpecial[(b - 0x80) % (sizeof kSpecial / sizeof kSpecial[0])];
    }
    return s.c_str();
  }

  // A narrow text for a file.
  std::string Bytes() { return m_in.ConsumeBytesAsString(m_in.ConsumeIntegralInRange<std::uint16_t>(0, 4096)); }

  double Real() {
    static const double kTable[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    25.4,
                                    100.0,
                                    -100.0,
                                    3.141592653589793,
                                    1e-9,
                                    1e9,
                                    1e300,
                                    -1e300,
                                    DBL_MAX,
                                    DBL_MIN,
                                    4.9e-324,
                                    2147483648.0,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()};
    const std::uint8_t b = m_in.ConsumeIntegral<std::uint8_t>();
    if (b < sizeof kTable / sizeof kTable[0]) return kTable[b];
    if (b < 200) return static_cast<double>(static_cast<int>(b) - 100);  // small whole numbers
    double d = 0.0;
    const auto raw = m_in.ConsumeBytes<std::uint8_t>(sizeof d);
    if (!raw.empty()) std::memcpy(&d, raw.data(), raw.size());
    return d;
  }

  short Short() {
    return m_in.ConsumeIntegral<std::int8_t>() < 0 ? m_in.ConsumeIntegral<short>()
                                                   : m_in.ConsumeIntegralInRange<short>(-2, 5);
  }
  int Int() { return m_in.ConsumeBool() ? m_in.ConsumeIntegral<int>() : m_in.ConsumeIntegralInRange<int>(-1, 2); }

  // A path for a call that reads a file.
  std::wstring Path() {
    switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {
        qmrfuzz::WriteWholeFile(g_file, Bytes());
        return std::wstring(g_file.begin(), g_file.end());
      }
      case 1:
        return std::wstring(g_folder.begin(), g_folder.end()) + L"/missing.file";
      case 2:
        return std::wstring();
      default:
        return std::wstring(g_folder.begin(), g_folder.end());
    }
  }

 private:
  FuzzedDataProvider& m_in;
  std::wstring m_texts[4];
  unsigned m_next = 0;
};

// A returned text: the length in its prefix covers at least the NUL-ended
// text (a text may hold NULs), then it is freed as a host frees it.
void Take(wchar_t* bstr) {
  if (!bstr) return;
  QMR_FUZZ_CHECK(QmrBstrLen(bstr) >= std::wcslen(bstr), "a returned text is shorter than its characters");
  QmrBstrFree(bstr);
}

// A returned text as a string, freed.
std::wstring TakeText(wchar_t* bstr) {
  if (!bstr) return std::wstring();
  std::wstring text(bstr, QmrBstrLen(bstr));
  QmrBstrFree(bstr);
  return text;
}

bool EndsWith(const std::wstring& s, const std::wstring& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Faceting is bounded per arc (the finest step makes 62,832 lines of a full
// circle), which is correct but seconds of work for every such arc here. So
// before a generation, through the entry points as a host would: no arc is
// faceted for the size of its numbers (no ordinate is too large, and no axis
// factor is zero, negative, above 1e100 or not finite, which would make every
// one too large), and a small arc in at most 360 lines a turn; the arcs added
// here have no number beyond 1e100 (see ArcNumber). fuzz_template fuzzes
// faceting on arcs of sane sizes, fuzz_cff2 arcs of any numbers.
void LimitFaceting() {
  if (!Qmr_ReadTuneLine || !Qmr_GetStartKey || !Qmr_GetNextTuneLine) return;
  // The largest ordinate no word reaches (a value that is not finite is not
  // taken).
  Qmr_ReadTuneLine(L"REAL rMaxOrdMM 1.7e308");
  Qmr_ReadTuneLine(L"REAL rMaxOrdIN 1.7e308");
  static const wchar_t* const kFactors[] = {L"MM_AX1_rFactor", L"MM_AX2_rFactor", L"IN_AX1_rFactor", L"IN_AX2_rFactor"};
  std::vector<std::wstring> reset;
  wchar_t* first = nullptr;
  Qmr_GetStartKey(&first);
  std::wstring key = TakeText(first);
  for (int guard = 0; !key.empty() && guard < 100000; ++guard) {
    wchar_t* line = nullptr;
    wchar_t* next = nullptr;
    Qmr_GetNextTuneLine(key.c_str(), &line, &next);
    const std::wstring text = TakeText(line);
    if (text.rfind(L"REAL ", 0) == 0 && text.size() >= 5 + key.size()) {
      const double v = std::wcstod(text.c_str() + 5 + key.size(), nullptr);
      if (EndsWith(key, L"SmFacet_rLiftAngleDEG") && v != 0.0 && std::fabs(v) < 1.0)
        reset.push_back(L"REAL " + key + L" 1");
      // A negative factor makes every arc too large, an infinite one too.
      for (const wchar_t* f : kFactors)
        if (key == f && !(std::isfinite(v) && v > 0.0 && v <= 1e100)) reset.push_back(L"REAL " + key + L" 1");
    }
    key = TakeText(next);
  }
  for (const std::wstring& line : reset) Qmr_ReadTuneLine(line.c_str());
}

// An arc's number: one that is not finite or beyond 1e100 would make its
// words infinite, and such an arc is faceted at the finest step.
double ArcNumber(double v) {
  if (!std::isfinite(v)) return 0.0;
  return std::fabs(v) > 1e100 ? std::copysign(1e100, v) : v;
}

// Elements a program may add: each include variant writes its sub-program
// again, so elements times placements is the work of a generation.
constexpr int kMaxElements = 256;

void Run(FuzzedDataProvider& in) {
  Args a(in);
  int steps = 0;
  int elements = 0;
  while (in.remaining_bytes() > 0 && ++steps <= 4096) {
    wchar_t* t1 = nullptr;
    wchar_t* t2 = nullptr;
    int i1 = -7;
    short s1 = -7;
    const int op = in.ConsumeIntegral<std::uint8_t>() % 46;
    switch (op) {
#define CALL(fn, ...)      \
  if (fn) fn(__VA_ARGS__); \
  break
      case 0:
        CALL(Qmr_AddToTunelineBuffer, a.Text());
      case 1:
        CALL(Qmr_ReadTuneLine, a.Text());
      case 2:
        CALL(Qmr_ReadTuneLineIgnoreRTDDefs, a.Text());
      case 3:
        if (Qmr_GetTuning) Qmr_GetTuning(&t1);
        break;
      case 4:
        if (Qmr_GetStartKey) Qmr_GetStartKey(&t1);
        break;
      case 5:
        if (Qmr_GetNextTuneLine) Qmr_GetNextTuneLine(a.Text(), &t1, &t2);
        break;
      case 6:
        CALL(Qmr_ClearTuning);
      case 7:
        CALL(Qmr_Clear);
      case 8:
        CALL(Qmr_SetTuningFileName, a.Text());
      case 9:
        CALL(Qmr_SetFileName, a.Text());
      case 10:
        CALL(Qmr_SetOutputName, a.Text());
      case 11:
        CALL(Qmr_SetMaterialFile, a.Text());
      case 12:
        CALL(Qmr_SetDataSetName, a.Text());
      case 13:
        CALL(Qmr_SetTuneMenuPick, a.Text());
      case 14:
        CALL(Qmr_SetDate, a.Text());
      case 15:
        CALL(Qmr_SetTime, a.Text());
      case 16:
        CALL(Qmr_SetDateTime, a.Text());
      case 17: {
        const double x = a.Real();
        CALL(Qmr_SetBlankSize, x, a.Real());
      }
      case 18:
        CALL(Qmr_SetAutoUnitsToInches, a.Int());
      case 19:
        CALL(Qmr_SetRotaryRadius, a.Real());
      case 20:
        CALL(Qmr_SetTileToOutput, a.Short());
      case 21:
        if (Qmr_GetTileToOutput) Qmr_GetTileToOutput(&s1);
        break;
      case 22: {
        const double x = a.Real();
        CALL(Qmr_SetFinalPosition, x, a.Real());
      }
      case 23:
        CALL(Qmr_SetNullFinalPos);
      case 24:
      case 25: {
        const wchar_t* name = a.Text();
        const double x = a.Real(), y = a.Real();
        const int side = a.Int(), grain = a.Int();
        if (op == 24) {
          CALL(Qmr_StartMain, name, x, y, side, grain);
        }
        CALL(Qmr_StartSub, name, x, y, side, grain);
      }
      case 26: {
        const bool room = ++elements <= kMaxElements;
        const short type = a.Short(), lineType = a.Short();
        double d[6];
        for (double& v : d) v = a.Real();
        const short bridges = a.Short();
        if (room) CALL(Qmr_AddLine, type, lineType, d[0], d[1], d[2], d[3], d[4], d[5], bridges);
      }
      case 27: {
        const bool room = ++elements <= kMaxElements;
        const short type = a.Short(), lineType = a.Short();
        double d[9];
        for (double& v : d) v = ArcNumber(a.Real());
        const short bridges = a.Short();
        if (room) CALL(Qmr_AddArc, type, lineType, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], bridges);
      }
      case 28: {
        const bool room = ++elements <= kMaxElements;
        const short type = a.Short(), lineType = a.Short();
        double d[9];
        for (double& v : d) v = a.Real();
        const wchar_t* text = a.Text();
        if (room) CALL(Qmr_AddText, type, lineType, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], text);
      }
      case 29: {
        const bool room = ++elements <= kMaxElements;
        const wchar_t* name = a.Text();
        double d[5];
        for (double& v : d) v = a.Real();
        const int mx = a.Int(), my = a.Int();
        if (room) CALL(Qmr_AddInclude, name, d[0], d[1], d[2], d[3], d[4], mx, my);
      }
      case 30:
        CALL(Qmr_OpenCF2File, a.Path().c_str());
      case 31:
        LimitFaceting();
        if (Qmr_End) {
          const unsigned long long before = NonFiniteNumbersFormatted();
          Qmr_End();
          if (const CTavrinMgr* mgr = GetTavrinMgr()) qmrfuzz::CheckNoNonFiniteNumber(*mgr, before);
        }
        break;
      case 32:
        if (Qmr_GetNumOfBuffers) Qmr_GetNumOfBuffers(&s1);
        break;
      case 33:
        CALL(Qmr_SetCurBuffer, a.Short());
      case 34:
        if (Qmr_CurBufferHasMoreData) {
          Qmr_CurBufferHasMoreData(&i1);
          QMR_FUZZ_CHECK(i1 == 0 || i1 == 1, "more data is neither 0 nor 1");
        }
        break;
      case 35:
        // A host reads the current buffer to its end.
        if (Qmr_GetOutputBuffer && Qmr_CurBufferHasMoreData) {
          for (int more = 1, n = 0; more && n < 100000; ++n) {
            Qmr_GetOutputBuffer(&t1);
            Take(t1);
            t1 = nullptr;
            Qmr_CurBufferHasMoreData(&more);
          }
        }
        break;
      case 36:
        if (Qmr_GetIODwellStr) Qmr_GetIODwellStr(&t1);
        break;
      case 37:
        CALL(Qmr_ReadRTDDefFromFile, a.Path().c_str());
      case 38:
        if (Qmr_GetNextRTDExpr) Qmr_GetNextRTDExpr(&t1, &i1);
        break;
      case 39: {
        const wchar_t* expr = a.Text();
        CALL(Qmr_SetRTDExprValue, expr, a.Text());
      }
      case 40:
        CALL(Qmr_UpdateDefaultValuesForExpressions, a.Path().c_str());
      case 41:
        if (Qmr_GetNameTuneFileForRTDDef) Qmr_GetNameTuneFileForRTDDef(&t1);
        break;
      case 42:
        CALL(Qmr_ClearRunTimeData);
      case 43:
        if (Qmr_DisplayTuningDialog) {
          const int inch = a.Int();
          Qmr_DisplayTuningDialog(inch, a.Text(), &i1);
        }
        break;
      case 44: {
        const wchar_t* def = a.Text();
        const wchar_t* ds = a.Text();
        if (Qmr_DisplayRTDataDlg) Qmr_DisplayRTDataDlg(def, ds, a.Text(), &t1);
        break;
      }
      case 45:
        CALL(Qmr_DisplayLoadSegmentDialog);
#undef CALL
    }
    Take(t1);
    Take(t2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmrfuzz::UsePrivateStore();
  g_folder = qmrfuzz::ScratchDir();
  g_file = g_folder + "/input.txt";
  // Dialogs must give up cleanly without a display.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Run(in);
  // A fresh library for the next input: the pending line text is taken by a
  // read, and the manager goes with Qmr_Clear.
  if (Qmr_ReadTuneLine) Qmr_ReadTuneLine(L"");
  if (Qmr_Clear) Qmr_Clear();
  return 0;
}

#include "Helpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Numbers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Distances below this are one point; offsets below it are on the line.
constexpr double kGeomTol = 0.0005;

// 10^0 .. 10^22 are exact doubles, which pow gives exactly too.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// std::trunc without the library call: below 2^52 in magnitude the whole part
// goes through a 64-bit integer exactly, and the sign is put back for a zero
// whole part; larger magnitudes are whole already (or not numbers).
double Trunc(double q) {
  if (std::fabs(q) < 0x1p52) return std::copysign(static_cast<double>(static_cast<long long>(q)), q);
  return std::trunc(q);
}

}  // namespace

// 1/10^n as a double division, the way every step of the system is computed.
const double qmr::detail::kDecimalSteps[17] = {1.0 / 1e0,  1.0 / 1e1,  1.0 / 1e2,  1.0 / 1e3,  1.0 / 1e4,  1.0 / 1e5,
                                               1.0 / 1e6,  1.0 / 1e7,  1.0 / 1e8,  1.0 / 1e9,  1.0 / 1e10, 1.0 / 1e11,
                                               1.0 / 1e12, 1.0 / 1e13, 1.0 / 1e14, 1.0 / 1e15, 1.0 / 1e16};
const double qmr::detail::kDecimalScales[17] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                                1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

double Pow10(double n) {
  if (n >= 0.0 && n <= 22.0 && n == Trunc(n)) return kPow10[static_cast<int>(n)];
  return std::pow(10.0, n);
}

namespace {

double StepFromDecimals(int n) {
  // The same quotients, worked out once for the usual decimals.
  if (n >= 0 && n <= 16) return qmr::detail::kDecimalSteps[n];
  return 1.0 / Pow10(static_cast<double>(n));
}

int EffectiveDecimals(int nDec) { return nDec == NDEC_INTEGER ? 0 : nDec; }

// Large enough for "%f" of the largest double (309 digits, point, six decimals).
constexpr int kNumBuf = 400;

// "%.*f" of v for prec 1 to 6 when the digits follow safely from v * 10^prec
// rounded to a whole number: the product is small (its rounding error is far
// below a unit) and not near a half, so the exact decimal expansion of v
// rounds the same way. Numbers the generator writes are rounded already and
// always take this path. Returns the end, or null to leave v to the exact
// formatter.
//
// The digits are made two at a time from the right, in a scratch buffer, and
// copied as one block of 16 bytes: no pass to count them first.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v, ending at e; returns where they start. Numbers
// of 32 bits take 32-bit divisions, which cost less.
template <class U>
[[gnu::always_inline]] inline char* DigitsBefore(char* e, U v) {
  while (v >= 100) {
    const U q = v / 100;
    e -= 2;
    std::memcpy(e, kDigitPairs + 2 * (v - q * 100), 2);
    v = q;
  }
  if (v >= 10) {
    e -= 2;
    std::memcpy(e, kDigitPairs + 2 * v, 2);
  } else {
    *--e = static_cast<char>('0' + v);
  }
  return e;
}

// The scratch buffer of a number of at most 16 characters: written from the
// right up to its middle, copied from where the text starts.
struct DigitScratch {
  char buf[48];
  char* End() {
    std::memset(buf + 32, 0, 16);  // the bytes after the text that the copy reads
    return buf + 32;
  }
};

// The 16 bytes at s, the text and what follows it, to p; the length of the
// text. p has room for them (see FormatNumberText).
inline int CopyOut(char* p, const char* s, const char* e) {
  std::memcpy(p, s, 16);
  return static_cast<int>(e - s);
}

// The digits of a whole number of units of 10^-P: the integer part, the
// point, P decimals, after the sign. P is a constant, so the divisions are
// multiplications. digits is below 2^40 (13 digits): with the sign and the
// point at most 15 characters.
template <int P>
int PutFixed(char* p, unsigned long long digits, bool negative) {
  constexpr unsigned long long kUnit = [] {
    unsigned long long u = 1;
    for (int i = 0; i < P; ++i) u *= 10;
    return u;
  }();
  DigitScratch scratch;
  char* const e = scratch.End();
  char* s = e;
  auto frac = static_cast<uint32_t>(digits % kUnit);
  for (int i = 0; i < P / 2; ++i) {
    const uint32_t q = frac / 100;
    s -= 2;
    std::memcpy(s, kDigitPairs + 2 * (frac - q * 100), 2);
    frac = q;
  }
  if (P % 2 != 0) *--s = static_cast<char>('0' + frac);
  *--s = '.';
  const unsigned long long whole = digits / kUnit;
  s = whole <= UINT32_MAX ? DigitsBefore(s, static_cast<uint32_t>(whole)) : DigitsBefore(s, whole);
  if (negative) *--s = '-';
  return CopyOut(p, s, e);
}

// "%d" of v, at most 11 characters, written as above.
int PutInt(char* p, int v) {
  DigitScratch scratch;
  char* const e = scratch.End();
  const uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  char* s = DigitsBefore(e, mag);
  if (v < 0) *--s = '-';
  return CopyOut(p, s, e);
}

char* FixedDigits(char* p, double v, int prec) {
  const double x = v * kPow10[prec];
  if (!(std::fabs(x) < 0x1p40)) return nullptr;  // also NaN and infinities
  const long long k = static_cast<long long>(x >= 0.0 ? x + 0.5 : x - 0.5);
  if (std::fabs(x - static_cast<double>(k)) > 0.25) return nullptr;
  const unsigned long long digits = static_cast<unsigned long long>(k < 0 ? -k : k);
  const bool negative = v < 0.0;  // also when the digits are all zeros, as printf writes it
  switch (prec) {
    case 1:
      return p + PutFixed<1>(p, digits, negative);
    case 2:
      return p + PutFixed<2>(p, digits, negative);
    case 3:
      return p + PutFixed<3>(p, digits, negative);
    case 4:
      return p + PutFixed<4>(p, digits, negative);
    case 5:
      return p + PutFixed<5>(p, digits, negative);
    default:
      return p + PutFixed<6>(p, digits, negative);
  }
}

// The trims of the text buf..p; returns its length.
inline int Trimmed(char* buf, char* p, BOOL bTrimZeros, BOOL bTrimPoint) {
  if (bTrimZeros)
    while (p > buf && p[-1] == '0') --p;
  if (bTrimPoint)
    while (p > buf && p[-1] == '.') --p;
  return static_cast<int>(p - buf);
}

// The forms the digits of a whole number of units do not cover: whole
// numbers, and numbers too large or too near a half for them. Kept out of
// the usual path, so that it saves no registers for them.
thread_local unsigned long long t_nNonFinite = 0;

[[gnu::noinline]] int FormatOtherNumber(char* buf, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  // Written as a zero of the form asked for, and counted.
  if (!std::isfinite(v)) {
    ++t_nNonFinite;
    v = 0.0;
  }
  if (v == 0.0) v = 0.0;  // -0.0 prints as 0
  char* p = buf;
  if (nDec == NDEC_INTEGER || nDec == 0) {
    p = buf + PutInt(buf, qmr::SaturateToInt(v));
    if (nDec == NDEC_INTEGER) return static_cast<int>(p - buf);
    *p++ = '.';
  } else {
    const int prec = (nDec >= 1 && nDec <= 5) ? nDec : 6;
    auto r = std::to_chars(buf, buf + kNumBuf, v, std::chars_format::fixed, prec);
    p = r.ec == std::errc() ? r.ptr : buf;
  }
  return Trimmed(buf, p, bTrimZeros, bTrimPoint);
}

// Writes the FormatNumber text into buf; returns its length. A negative
// zero needs no care here: its digits are zeros and it is not below zero.
int FormatNumberInto(char* buf, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  if (nDec == NDEC_INTEGER || nDec == 0) return FormatOtherNumber(buf, v, nDec, bTrimZeros, bTrimPoint);
  char* const p = FixedDigits(buf, v, (nDec >= 1 && nDec <= 5) ? nDec : 6);
  if (p == nullptr) return FormatOtherNumber(buf, v, nDec, bTrimZeros, bTrimPoint);
  return Trimmed(buf, p, bTrimZeros, bTrimPoint);
}

}  // namespace

double qmr::detail::RoundToMultipleOfLargeQuotient(double v, double step) {
  // modf's parts without the library call: for a finite quotient the
  // integral part is trunc's and the rest is exact (only the sign of a zero
  // rest can differ, which the tests below do not see).
  const double q = v / step;
  double i = 0.0;
  double f;
  if (std::isfinite(q)) {
    i = Trunc(q);
    f = q - i;
  } else {
    f = std::modf(q, &i);
  }
  const double r = f >= 0.5 ? (i + 1.0) * step : (f <= -0.5 ? (i - 1.0) * step : i * step);
  if (!std::isfinite(r)) g_nonFiniteRoundings.fetch_add(1, std::memory_order_relaxed);
  return r;
}

double qmr::detail::StepOfManyDecimals(int n) { return StepFromDecimals(n); }

double ScaleAndRound(double v, double factor, int nDec) {
  return RoundToMultiple(v * factor, StepFromDecimals(EffectiveDecimals(nDec)));
}

double NextMultipleUp(double v, double step) {
  if (step == 0.0) return v;
  return (Trunc(v / step) + 1.0) * step;
}

double TruncToMultiple(double v, double step) {
  if (step == 0.0) return v;
  return Trunc(v / step) * step;
}

double NextUpToDecimals(double v, int nDec) {
  if (nDec < 0) return v;
  return NextMultipleUp(v, StepFromDecimals(EffectiveDecimals(nDec)));
}

double TruncToDecimals(double v, int nDec) {
  if (nDec < 0) return v;
  return TruncToMultiple(v, StepFromDecimals(EffectiveDecimals(nDec)));
}

double ResolutionFromNDec(double nDec) {
  if (nDec >= NDEC_INTEGER) return 1.0;
  return 1.0 / Pow10(nDec);
}

CString FormatNumber(double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  char buf[kNumBuf];
  int n = FormatNumberInto(buf, v, nDec, bTrimZeros, bTrimPoint);
  return CString(std::string_view(buf, static_cast<size_t>(n)));
}

CString FormatNumberEx(double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  return FormatNumber(v, nDec, bTrimZeros, bTrimPoint);
}

int FormatNumberText(char* buf, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  static_assert(kNumBuf == 400, "the size the header names");
  return FormatNumberInto(buf, v, nDec, bTrimZeros, bTrimPoint);
}

unsigned long long NonFiniteNumbersFormatted() { return t_nNonFinite; }

void AppendFormattedNumber(CString& out, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint) {
  char buf[kNumBuf];
  int n = FormatNumberInto(buf, v, nDec, bTrimZeros, bTrimPoint);
  out += std::string_view(buf, static_cast<size_t>(n));
}

CString IntToString(int n) {
  char buf[16];
  return CString(std::string_view(buf, static_cast<size_t>(PutInt(buf, n))));
}

int FormatIntText(char* buf, int n) { return PutInt(buf, n); }

char* FormatIntTextBefore(char* end, int n) {
  const uint32_t mag = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char* s = DigitsBefore(end, mag);
  if (n < 0) *--s = '-';
  return s;
}

char* CIntTextBefore::Put(char* end, int n) {
  if (n < 100) return FormatIntTextBefore(end, n);
  const auto u = static_cast<uint32_t>(n);
  const uint32_t high = u / 100;
  if (static_cast<int>(high) != m_high) {
    m_high = static_cast<int>(high);
    m_len = static_cast<int>(m_text + sizeof m_text - DigitsBefore(m_text + sizeof m_text, high));
  }
  std::memcpy(end - 2, kDigitPairs + 2 * (u - high * 100), 2);
  std::memcpy(end - 2 - sizeof m_text, m_text, sizeof m_text);
  return end - 2 - m_len;
}

BOOL StringToDouble(const CString& s, double* value) {
  if (value) *value = qmr::Atof(s.c_str());
  return TRUE;
}

double Distance(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1;
  double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double CrossProduct(double a, double b, double c, double d) { return a * d - b * c; }

double Angle(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1;
  double dy = y2 - y1;
  double a;
  if (dx == 0.0)
    a = dy >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  else if (dx > 0.0)
    a = std::atan(dy / dx);
  else
    a = std::atan(dy / dx) + kPi;
  if (a < 0.0001) a += 2.0 * kPi;
  return a;
}

namespace {

double Period(BOOL bDegrees) { return bDegrees ? 360.0 : 360.0 * kPi / 180.0; }

// a minus a whole number of periods (the quotient truncated toward zero). The
// quotient stays a double so that huge angles cannot overflow an int.
double ReduceByPeriods(double a, double period) { return a - Trunc(a / period) * period; }

}  // namespace

double NormalizeAngle0ToPeriod(double a, BOOL bDegrees) {
  double p = Period(bDegrees);
  double r = ReduceByPeriods(a, p);
  if (r < 0.0) return r + p;
  if (r >= p) return r - p;
  return r;
}

double NormalizeAngleHalfPeriod(double a, BOOL bDegrees) {
  double p = Period(bDegrees);
  double r = ReduceByPeriods(a, p);
  if (r <= -p / 2.0) return r + p;
  if (r > p / 2.0) return r - p;
  return r;
}

double SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Distance(x1, y1, x2, y2) < kGeomTol) return 1.0;
  double a = Angle(x1, y1, x2, y2);
  double c = CrossProduct(std::cos(a), std::sin(a), x3 - x1, y3 - y1);
  if (std::fabs(c) < kGeomTol) return 1.0;
  return c >= kGeomTol ? 1.0 : -1.0;
}

double PerpendicularAngle(double x1, double y1, double x2, double y2, double /*unused*/, double x3, double y3) {
  if (Distance(x1, y1, x2, y2) < kGeomTol) return Angle(x1, y1, x3, y3);
  double a = Angle(x1, y1, x2, y2);
  return SideOfLine(x1, y1, x2, y2, x3, y3) >= 0.0 ? a + kPi / 2.0 : a - kPi / 2.0;
}

namespace {

// RoundToMultiple(d, tol) < tol for a distance d and a tolerance tol > 0: the
// quotient is clearly below a half, or at least one, for all but distances
// near half the tolerance, which take the division.
bool RoundsToNoStep(double d, double tol) {
  if (std::isfinite(tol)) {
    if (d < 0.25 * tol) return true;
    if (d >= tol) return false;
  }
  return RoundToMultiple(d, tol) < tol;
}

}  // namespace

BOOL PointsCoincide(double x1, double y1, double x2, double y2, double tolX, double tolY) {
  if (!(tolX > kGeomTol)) tolX = kGeomTol;
  if (!(tolY > kGeomTol)) tolY = kGeomTol;
  return (RoundsToNoStep(std::fabs(x1 - x2), tolX) && RoundsToNoStep(std::fabs(y1 - y2), tolY)) ? TRUE : FALSE;
}

namespace {

// Walks the words of text as SplitWords defines them; emit(word) returns
// false to stop early.
template <class Emit>
void WalkWords(CString text, BOOL bQuotes, Emit emit) {
  std::string& s = text.str();
  for (char& c : s)
    if (c == '\t') c = ' ';
  s += ' ';
  const size_t n = s.size();
  size_t pos = 0;
  while (pos < n) {
    while (pos < n && s[pos] == ' ') ++pos;
    if (pos >= n) break;
    const char q = s[pos];
    // A quote that is never closed is an ordinary character: the word runs
    // to the next blank as written, so that no line loses its later words.
    const size_t close = bQuotes && (q == '"' || q == '\'') ? s.find(q, pos + 1) : std::string::npos;
    if (close != std::string::npos) {
      std::string w = s.substr(pos, close + 1 - pos);
      pos = close + 1;
      if (!emit(std::move(w))) return;
    } else {
      size_t blank = s.find(' ', pos);
      if (blank == std::string::npos) break;
      std::string w = s.substr(pos, blank - pos);
      pos = blank + 1;
      if (!emit(std::move(w))) return;
    }
  }
}

}  // namespace

void SplitWords(CString text, CStringArray& words, BOOL bQuotes) {
  words.clear();
  WalkWords(std::move(text), bQuotes, [&words](std::string&& w) {
    words.emplace_back(std::move(w));
    return true;
  });
}

CString GetNthWord(const CString& text, int n, BOOL bQuotes) {
  if (n < 1) return CString();
  CString result;
  int i = 0;
  WalkWords(text, bQuotes, [&](std::string&& w) {
    if (++i < n) return true;
    result = CString(std::move(w));
    return false;
  });
  return result;
}

BOOL ExpandChrEscape(CString* text) {
  if (text == nullptr) return TRUE;
  int start = text->Find("chr(");
  if (start < 0) return TRUE;
  int close = text->Find(')', start + 4);
  if (close < 0) close = text->GetLength() - 1;
  CString digits = text->Mid(start + 4, close - (start + 4));
  int code = qmr::Atoi(digits.c_str());
  char ch = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned int>(code) & 0xFFu));
  text->str().replace(static_cast<size_t>(start), static_cast<size_t>(close - start + 1), 1, ch);
  return FALSE;
}

CString PadWithSpaces(const CString& text) {
  CString r(' ');
  r += text;
  r += ' ';
  return r;
}

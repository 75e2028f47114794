// Shared free functions: rounding and formatting of NC numbers, plane geometry
// tests with their fixed tolerances, word splitting, chr(N) expansion and a few
// small text builders. No state but two counts (NonFiniteNumbersFormatted,
// NonFiniteRoundings); every function is a pure function of its arguments
// (ExpandChrEscape and SplitWords write only through their outputs).
//
// The decimals value 4545 marks an integer written without a decimal point;
// 0 decimals writes the integer followed by a point.
#pragma once

#include <atomic>
#include <cmath>
#include <initializer_list>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/StringTable.h"  // LoadResString
#include "platform/Types.h"

// Decimals value meaning "integer, no decimal point".
inline constexpr int NDEC_INTEGER = 4545;

// ---- Numbers ----

namespace qmr::detail {
// 1/10^n for n = 0 to 16.
extern const double kDecimalSteps[17];
// 10^n for n = 0 to 16, exact.
extern const double kDecimalScales[17];
// RoundToMultiple where v / step is not below 2^52 or not a number.
double RoundToMultipleOfLargeQuotient(double v, double step);
// 1/10^n for n above 16.
double StepOfManyDecimals(int n);
// Roundings, on any thread, whose result is not finite (RoundToDecimals of
// a number that is not, or that overflows when it is scaled to its
// decimals): a hint that the element just transformed holds such a number.
inline std::atomic<unsigned long long> g_nonFiniteRoundings{0};
}  // namespace qmr::detail

// v rounded to a multiple of step, halves away from zero; step 0 gives v.
// Called for every coordinate of every element, so the usual case is here:
// below 2^52 the whole part of the quotient goes through a 64-bit integer
// exactly, and its sign is put back for a zero whole part (modf's parts).
inline double RoundToMultiple(double v, double step) {
  if (step == 0.0) return v;
  const double q = v / step;
  if (!(std::fabs(q) < 0x1p52)) return qmr::detail::RoundToMultipleOfLargeQuotient(v, step);
  const double i = std::copysign(static_cast<double>(static_cast<long long>(q)), q);
  const double f = q - i;
  if (f >= 0.5) return (i + 1.0) * step;
  if (f <= -0.5) return (i - 1.0) * step;
  return i * step;
}
// The count of such roundings so far, read as cheaply as a plain number.
inline unsigned long long NonFiniteRoundings() {
  return qmr::detail::g_nonFiniteRoundings.load(std::memory_order_relaxed);
}
// nDec < 0: v; else rounded to nDec decimals (4545: to an integer).
// The result is the quotient v / step rounded to a whole number, times step.
// v * 10^n is that quotient within a few of its units in the last place, so
// where it stands clearly away from a half it rounds to the same whole number
// without the division; near a half the division decides, as before.
inline double RoundToDecimals(double v, int nDec) {
  if (nDec < 0) return v;
  const int n = nDec == NDEC_INTEGER ? 0 : nDec;
  if (n > 16) return RoundToMultiple(v, qmr::detail::StepOfManyDecimals(n));
  const double step = qmr::detail::kDecimalSteps[n];
  const double q = v * qmr::detail::kDecimalScales[n];
  const double a = std::fabs(q);
  if (a < 0x1p51) {
    // On the magnitude and without branches: which way a coordinate rounds
    // is as good as random.
    const double whole = static_cast<double>(static_cast<long long>(a));
    const double f = a - whole;
    if (std::fabs(f - 0.5) > a * 0x1p-50) return std::copysign(whole + static_cast<double>(f > 0.5), q) * step;
  }
  return RoundToMultiple(v, step);
}
// v * factor rounded to nDec decimals (4545: integer); a negative nDec rounds
// to a power of ten (-1: multiples of 10).
double ScaleAndRound(double v, double factor, int nDec);
// (trunc(v/step) + 1) * step: one step up, also when v is already a multiple.
double NextMultipleUp(double v, double step);
// trunc(v/step) * step.
double TruncToMultiple(double v, double step);
double NextUpToDecimals(double v, int nDec);
double TruncToDecimals(double v, int nDec);
// 1.0 for nDec >= 4545, else 1/10^nDec.
double ResolutionFromNDec(double nDec);
// std::pow(10.0, n), from a table for the whole numbers 0 to 22.
double Pow10(double n);

// The number text of an NC word: 4545 -> "%d" of the truncated value; 0 ->
// "%d."; 1..5 -> "%.Nf"; anything else "%f". Then (not for 4545) trailing
// zeros and after them a trailing point are trimmed when asked.
CString FormatNumber(double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint);
// The form the generator's word builders call; same result.
CString FormatNumberEx(double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint);
// Writes the FormatNumber text into buf (at least 400 bytes); returns its
// length.
int FormatNumberText(char* buf, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint);
// Appends the FormatNumber text to out without a temporary string.
void AppendFormattedNumber(CString& out, double v, int nDec, BOOL bTrimZeros, BOOL bTrimPoint);
// How many numbers that are not finite the forms above were given on this
// thread. They write none of them: such a number is written as a zero of the
// form asked for and counted, so that a generation can tell that its program
// lacks a value.
unsigned long long NonFiniteNumbersFormatted();

CString IntToString(int n);
// Writes "%d" of n into buf, which must have room for 16 bytes (all of them
// may be written); returns its length.
int FormatIntText(char* buf, int n);
// Writes "%d" of n so that it ends at end (at most 11 bytes before it);
// returns where it starts.
char* FormatIntTextBefore(char* end, int n);
// FormatIntTextBefore for numbers that mostly share all but their last two
// digits with the one written before (block numbers): those digits are kept
// from it. The bytes up to 18 before end may be written.
class CIntTextBefore {
 public:
  char* Put(char* end, int n);

 private:
  int m_high = -1;  // n / 100 of the digits kept, or none
  int m_len = 0;
  char m_text[16] = {};  // its digits, at the end
};
// *value = atof(s) in the C locale; always TRUE.
BOOL StringToDouble(const CString& s, double* value);

// Whether every one of the numbers is finite: a sum of them times zero is
// zero unless one is not.
inline bool AllFinite(std::initializer_list<double> v) {
  double z = 0.0;
  for (double d : v) z += d * 0.0;
  return z == 0.0;
}

// ---- Plane geometry ----

double Distance(double x1, double y1, double x2, double y2);
// a*d - b*c
double CrossProduct(double a, double b, double c, double d);
// Direction p1 -> p2 in radians, in [0.0001, 2pi + 0.0001): +x is 2pi.
double Angle(double x1, double y1, double x2, double y2);
// Into [0, period): 360 when bDegrees, else 2pi.
double NormalizeAngle0ToPeriod(double a, BOOL bDegrees);
// Into (-half, half].
double NormalizeAngleHalfPeriod(double a, BOOL bDegrees);
// +1.0 when p3 is left of p1 -> p2 or on it (within 0.0005), -1.0 when right.
double SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3);
// Direction perpendicular to p1 -> p2 toward the side of p3; not normalised.
// The fifth argument is not read.
double PerpendicularAngle(double x1, double y1, double x2, double y2, double unused, double x3, double y3);
// TRUE when both coordinate distances are below half their tolerance (each
// tolerance at least 0.0005).
BOOL PointsCoincide(double x1, double y1, double x2, double y2, double tolX, double tolY);

// ---- Text ----

// words emptied, then filled with the blank- or tab-separated words of text.
// With bQuotes a word starting with " or ' runs to the matching quote and is
// stored with its quotes; a quote that no other closes starts a plain word.
void SplitWords(CString text, CStringArray& words, BOOL bQuotes);
// Word n (from 1); "" when n < 1 or past the last word.
CString GetNthWord(const CString& text, int n, BOOL bQuotes);
// Replaces the first "chr(N)" by the byte N mod 256. FALSE after a replacement,
// TRUE when there was nothing to replace: callers loop until TRUE.
BOOL ExpandChrEscape(CString* text);
// " " + text + " ", for whole-word searches.
CString PadWithSpaces(const CString& text);

// Empties an owning array (each element is destroyed through its deleter).
template <class Arr>
void DeleteAllObArray(Arr& arr) {
  arr.clear();
}

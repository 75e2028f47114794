#include "Numbers.h"

#include <locale.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qmr {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_old(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(m_old); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_old;
};

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals such as "3000", "-12.5" or " 7.": at most 15 digits make a
// whole number below 2^53 and at most 15 decimals a power of ten below 10^22,
// both exact doubles, so the one division is correctly rounded, as strtod's
// result is. Anything else (exponents, hexadecimal, infinities, longer
// numbers) is left to strtod. Returns false when it leaves s to strtod.
bool FastDecimal(const char* s, double* v, const char** end) {
  const char* p = s;
  while (IsCSpace(*p)) ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  unsigned long long m = 0;
  int digits = 0, decimals = 0;
  for (; IsDigit(*p); ++p, ++digits) m = m * 10 + static_cast<unsigned>(*p - '0');
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p); ++p, ++digits, ++decimals) m = m * 10 + static_cast<unsigned>(*p - '0');
  }
  if (digits == 0 || digits > 15) return false;
  const char c = *p;
  if (c == 'e' || c == 'E' || c == 'x' || c == 'X' || c == 'p' || c == 'P') return false;
  const double r = static_cast<double>(m) / kExactPow10[decimals];
  *v = neg ? -r : r;
  if (end) *end = p;
  return true;
}

}  // namespace

double Strtod(const char* s, const char** end) {
  if (s == nullptr) {
    if (end) *end = s;
    return 0.0;
  }
  double fast = 0.0;
  if (FastDecimal(s, &fast, end)) return fast;
  char* e = nullptr;
  double v = strtod_l(s, &e, CLocale());
  if (end) *end = e;
  return v;
}

double Atof(const char* s) { return Strtod(s, nullptr); }

int Atoi(const char* s) {
  if (s == nullptr) return 0;
  {
    // Up to 18 digits cannot overflow: the common case without strtoll.
    const char* p = s;
    while (IsCSpace(*p)) ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    long long m = 0;
    int digits = 0;
    for (; IsDigit(*p) && digits < 18; ++p, ++digits) m = m * 10 + (*p - '0');
    if (!IsDigit(*p)) {
      if (neg) m = -m;
      if (m > INT_MAX) return INT_MAX;
      if (m < INT_MIN) return INT_MIN;
      return static_cast<int>(m);
    }
  }
  long long v = strtoll_l(s, nullptr, 10, CLocale());
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int SaturateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

long long SaturateToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return LLONG_MAX;
  if (v <= -9223372036854775808.0) return LLONG_MIN;
  return static_cast<long long>(v);
}

std::string VFormatC(const char* fmt, va_list args) {
  if (fmt == nullptr) return std::string();
  ScopedCLocale c;
  char stackBuf[256];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof stackBuf) return std::string(stackBuf, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string FormatC(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = VFormatC(fmt, args);
  va_end(args);
  return s;
}

}  // namespace qmr

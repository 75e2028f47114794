#include "Numbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <locale.h>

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

}  // namespace

double Strtod(const char* s, const char** end) {
  if (s == nullptr) {
    if (end) *end = s;
    return 0.0;
  }
  char* e = nullptr;
  double v = strtod_l(s, &e, CLocale());
  if (end) *end = e;
  return v;
}

double Atof(const char* s) { return Strtod(s, nullptr); }

int Atoi(const char* s) {
  if (s == nullptr) return 0;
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

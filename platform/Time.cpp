/*
 * Converts between seconds since the epoch and local calendar fields through mktime and
 * localtime_r. The field getters and Format all go through GetLocalTm, so they share its time zone
 * and its failure cases.
 */
#include "Time.h"

#include <cerrno>
#include <climits>

namespace qmr {

bool LocalFieldsToTime(int year, int month, int day, int hour, int minute, int second, int nDST, std::int64_t* out) {
  // tm_year counts from 1900 and tm_mon from 0; guard the subtractions.
  if (year < INT_MIN + 1900 || month == INT_MIN) return false;
  struct tm t = {};
  t.tm_year = year - 1900;
  // For example, month 13 of 2024 becomes tm_mon 12 in tm_year 124, which mktime turns into
  // January 2025.
  t.tm_mon = month - 1;  // month 0 or 13 is normalised by mktime
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = nDST;
  // Cleared first, because a successful mktime need not reset an older error.
  errno = 0;
  time_t r = std::mktime(&t);
  // -1 is also one second before the epoch; mktime sets errno on failure.
  if (r == static_cast<time_t>(-1) && errno != 0) return false;
  if (out) *out = static_cast<std::int64_t>(r);
  return true;
}

}  // namespace qmr

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int nDST) {
  std::int64_t t = 0;
  if (qmr::LocalFieldsToTime(year, month, day, hour, minute, second, nDST, &t)) m_time = t;
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<std::int64_t>(std::time(nullptr))); }

bool CTime::GetLocalTm(struct tm* out) const {
  if (out == nullptr) return false;
  time_t t = static_cast<time_t>(m_time);
  // Catches a value that a narrower time_t would cut off.
  if (static_cast<std::int64_t>(t) != m_time) return false;
  return localtime_r(&t, out) != nullptr;
}

CString CTime::Format(const char* fmt) const {
  struct tm t;
  if (fmt == nullptr || !GetLocalTm(&t)) return CString();
  char buf[256];
  // strftime returns 0 when the text does not fit in 256 bytes, so that also gives "".
  size_t n = std::strftime(buf, sizeof buf, fmt, &t);
  return CString(buf, static_cast<int>(n));
}

namespace {
// Zero-filled so that the getters never read indeterminate fields; a struct left at zero reads as
// year 1900, month 1, day 0.
struct tm LocalOrZero(const CTime& t) {
  struct tm r = {};
  t.GetLocalTm(&r);
  return r;
}
}  // namespace

int CTime::GetYear() const { return LocalOrZero(*this).tm_year + 1900; }
int CTime::GetMonth() const { return LocalOrZero(*this).tm_mon + 1; }
int CTime::GetDay() const { return LocalOrZero(*this).tm_mday; }
int CTime::GetHour() const { return LocalOrZero(*this).tm_hour; }
int CTime::GetMinute() const { return LocalOrZero(*this).tm_min; }
int CTime::GetSecond() const { return LocalOrZero(*this).tm_sec; }

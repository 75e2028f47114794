// CTime: signed 64-bit seconds since 1970-01-01 00:00:00 UTC, converted to and
// from local time through the C library in the process's time zone (TZ).
#pragma once

#include <cstdint>
#include <ctime>

#include "CString.h"

class CTime {
 public:
  CTime() = default;
  CTime(std::int64_t t) : m_time(t) {}  // NOLINT: implicit, from seconds since the epoch
  // Local time; nDST -1 lets the C library decide daylight saving. Fields out
  // of range are normalised as mktime does. IsValid() is false (and the time
  // 0) when mktime cannot represent the result.
  CTime(int year, int month, int day, int hour, int minute, int second, int nDST = -1);

  static CTime GetCurrentTime();

  std::int64_t GetTime() const { return m_time; }
  // The local broken-down time; false when it cannot be converted.
  bool GetLocalTm(struct tm* out) const;
  // strftime of the local time; "" when it cannot be converted.
  CString Format(const char* fmt) const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;

  friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }
  friend bool operator!=(const CTime& a, const CTime& b) { return a.m_time != b.m_time; }
  friend bool operator<(const CTime& a, const CTime& b) { return a.m_time < b.m_time; }
  friend bool operator<=(const CTime& a, const CTime& b) { return a.m_time <= b.m_time; }
  friend bool operator>(const CTime& a, const CTime& b) { return a.m_time > b.m_time; }
  friend bool operator>=(const CTime& a, const CTime& b) { return a.m_time >= b.m_time; }

 private:
  std::int64_t m_time = 0;
};

namespace qmr {
// mktime of local fields with daylight saving decided by the system; false
// when the time cannot be represented.
bool LocalFieldsToTime(int year, int month, int day, int hour, int minute, int second, int nDST, std::int64_t* out);
}  // namespace qmr

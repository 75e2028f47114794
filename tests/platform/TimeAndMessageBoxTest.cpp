/*
 * Checks local time conversion under chosen time zones, and message boxes answered by a
 * replaceable handler instead of a user. Both depend on state of the whole process, the TZ
 * variable and the current handler, so each test puts back what it found. A box without a handler
 * of its own gets a default answer that depends on its buttons.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Time.h"

namespace {

class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (old) m_old = old;
    setenv("TZ", tz, 1);
    // The C library may keep the zone it read earlier, so tzset must follow each change of TZ,
    // also the one in the destructor.
    tzset();
  }
  ~ScopedTZ() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

TEST(Time, LocalConversionFollowsTZ) {
  {
    ScopedTZ tz("UTC0");
    CTime t(2009, 3, 3, 10, 0, 0);
    EXPECT_EQ(t.GetTime(), 1236074400);
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2009-03-03 10:00:00");
    EXPECT_EQ(t.GetYear(), 2009);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 3);
    EXPECT_EQ(t.GetHour(), 10);
    // February 2009 has 28 days, so day 31 runs on to March 3.
    EXPECT_EQ(CTime(2009, 2, 31, 10, 0, 0), t);  // normalised as mktime does
  }
  {
    ScopedTZ tz("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(CTime(2009, 3, 3, 10, 0, 0).GetTime(), 1236074400 + 5 * 3600);
    // Daylight time applies in July. The conversion must let the library find that out; with
    // standard time assumed, the hour would print as 11.
    EXPECT_EQ(CTime(2009, 7, 1, 10, 0, 0).Format("%H"), "10");
    EXPECT_EQ(CTime(1236074400).GetHour(), 5);
  }
  // 64-bit seconds beyond 2038.
  ScopedTZ tz("UTC0");
  CTime late(2100, 1, 1, 0, 0, 0);
  EXPECT_EQ(late.GetTime(), 4102444800LL);
  EXPECT_EQ(late.Format("%Y"), "2100");
  // -1 is a valid time, one second before 1970 began, and must not be taken for an error mark.
  EXPECT_EQ(CTime(-1).GetYear(), 1969);
  EXPECT_EQ(CTime(INT64_MAX).Format("%Y"), "");  // not convertible
  EXPECT_LT(CTime(1), CTime(2));
  EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1600000000);
}

TEST(MessageBox, HandlerAnswersAndDefault) {
  EXPECT_EQ(qmr::DefaultMessageBoxAnswer(MB_YESNO), IDNO);
  EXPECT_EQ(qmr::DefaultMessageBoxAnswer(MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(qmr::DefaultMessageBoxAnswer(MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(AfxMessageBox("default handler: a question", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox("default handler: a notice"), IDOK);

  CString seen;
  UINT seenType = 0;
  // The handler refers to locals of this test, so the previous one is kept and put back before
  // they go out of scope.
  auto prev = qmr::SetMessageBoxHandler([&](const CString& text, UINT type) {
    seen = text;
    seenType = type;
    return IDYES;
  });
  EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(seen, "Sure?");
  EXPECT_EQ(seenType, MB_YESNO | MB_ICONQUESTION);
  // A handler may replace itself while it runs.
  qmr::SetMessageBoxHandler([&](const CString&, UINT) {
    // This replaces the handler that is running, so the caller has to keep it alive until it
    // returns.
    qmr::SetMessageBoxHandler(nullptr);
    return IDCANCEL;
  });
  EXPECT_EQ(AfxMessageBox("once", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(AfxMessageBox("default again", MB_YESNO), IDNO);
  qmr::SetMessageBoxHandler(prev);
}

}  // namespace

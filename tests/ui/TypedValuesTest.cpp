// Values typed into the pages' edits: a change is stored rounded to what the
// edit shows, and a text that is no finite number is refused.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"

using namespace uitest;

TEST(TypedValues, AChangeIsStoredRoundedAndATextThatIsNoFiniteNumberIsRefused) {
  struct Stored {
    const char* page;
    int id;
    const char* typed;
    const char* key;
    const char* value;
  };
  for (const Stored& c : {Stored{"ArcData", 1030, "0.456", "rFacetTolMM", "r:0.46"},
                          Stored{"ArcData", 1030, "0.004", "rFacetTolMM", "r:0"},
                          Stored{"General", 1116, "250000", "nNWordBigInc", "n:250000"}}) {
    SCOPED_TRACE(std::string(c.page) + " '" + c.typed + "'");
    CTavrinMgr mgr;
    mgr.m_opts.SetReal("rFacetTolMM", 0.004);
    ExpectTypedValueStored(mgr, c.page, c.id, c.typed, c.key, c.value, Leave::ByOK);
  }
  struct Refused {
    const char* page;
    int id;
    const char* typed;
    const char* key;
    const char* message;
  };
  const Refused refused[] = {
      {"ArcData", 1030, "1e308", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "inf", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "-inf", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "nan", "rFacetTolMM", "Please enter a number."},
      // No decimals of its own: stored as typed, unless it overflows.
      {"AxisData", 1346, "1e400", "rDefRotRadiusMM", "Please enter a number."},
      {"General", 1116, "99999999999", "nNWordBigInc", "Please enter an integer."},
      {"General", 1116, "-99999999999", "nNWordBigInc", "Please enter an integer."},
  };
  for (const Refused& c : refused) {
    CTavrinMgr mgr;
    mgr.m_opts.SetReal("rFacetTolMM", 0.004);
    mgr.m_opts.SetReal("rDefRotRadiusMM", 12.5);
    mgr.m_opts.SetInt("nNWordBigInc", 5);
    ExpectValueRefused(mgr, c.page, c.id, c.typed, c.key, c.message);
  }
}

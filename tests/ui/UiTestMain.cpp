// Main of the GUI tests: the toolkit is started once for the process on the
// display the test command made (scripts/with-xvfb.sh); a toolkit assertion
// fails the test that caused it, and an unexpected message box too.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "TestUtil.h"
#include "platform/MessageBox.h"
#include "platform/ui/Toolkit.h"

int main(int argc, char** argv) {
  setenv("QUILLMAR_STORE_DIR", qmrtest::StoreDir().c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  if (!qmr::ui::DisplayAvailable()) {
    std::fprintf(stderr, "skipped: no display (run the GUI tests through scripts/with-xvfb.sh)\n");
    return 77;
  }
  if (!qmr::ui::EnsureToolkit()) {
    std::fprintf(stderr, "the toolkit did not start on display %s\n", std::getenv("DISPLAY"));
    return 1;
  }
  // Steady pictures and timings: no animations, no blinking caret.
  if (GtkSettings* s = gtk_settings_get_default())
    g_object_set(s, "gtk-enable-animations", FALSE, "gtk-cursor-blink", FALSE, nullptr);
  qmr::ui::SetToolkitAssertHandler([](const CString& where, const CString& what) {
    ADD_FAILURE() << "toolkit assertion at " << where.c_str() << ": " << what.c_str();
  });
  qmr::SetMessageBoxHandler([](const CString& text, UINT type) {
    ADD_FAILURE() << "unexpected message box: " << text.c_str();
    return qmr::DefaultMessageBoxAnswer(type);
  });
  return RUN_ALL_TESTS();
}

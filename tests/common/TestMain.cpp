// Test main shared by every suite: the per-user record store is moved to a
// fresh temporary folder before any test runs, so no test touches the real one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestUtil.h"

int main(int argc, char** argv) {
  setenv("QUILLMAR_STORE_DIR", qmrtest::StoreDir().c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

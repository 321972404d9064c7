// Starts the window layer once, offscreen, for a whole test program.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/pm_fixture.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_SCALE_FACTOR", "1", 1);
  fixture::hab = WinInitialize(0);
  fixture::hmq = WinCreateMsgQueue(fixture::hab, 0);
  int result = RUN_ALL_TESTS();
  WinDestroyMsgQueue(fixture::hmq);
  WinTerminate(fixture::hab);
  return result;
}

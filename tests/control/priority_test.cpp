// The idle-time class for a user without the privilege to leave it again: the
// child process drops CAP_SYS_NICE and RLIMIT_NICE as an ordinary user has
// them, so this runs the same way as root and as anybody else.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"
#include "platform/doscalls.h"

namespace {

std::atomic<pid_t> sleeper{0};

void RecordSleeper(ULONG) { sleeper.store(static_cast<pid_t>(syscall(SYS_gettid))); }

bool DropNicePrivilege() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned word = CAP_SYS_NICE / 32, bit = 1u << (CAP_SYS_NICE % 32);
  data[word].effective &= ~bit;
  data[word].permitted &= ~bit;
  data[word].inheritable &= ~bit;
  if (syscall(SYS_capset, &header, data) != 0) return false;
  rlimit none{0, 0};
  return setrlimit(RLIMIT_NICE, &none) == 0;
}

// Waits for the compute thread to sleep again and gives its kernel id.
pid_t NextSleeper() {
  sleeper.store(0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sleeper.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return sleeper.load();
}

void Store(std::uint8_t idleTime) {
  Settings edited = DEFAULT_SETTINGS;
  edited.delay = 1;
  edited.idleTime = idleTime;
  StoreSettings(edited);
}

// The child's checks; its exit status names the first that failed.
int RunUnprivileged() {
  if (!DropNicePrivilege()) return 10;
  AllocateWorld();
  static Figure blinker;
  blinker.count = 3;
  blinker.cells[1] = {1, 1};
  blinker.cells[2] = {2, 1};
  blinker.cells[3] = {3, 1};
  blinker.originX = 100;
  blinker.originY = 100;
  if (!PlaceFigure(blinker, true)) return 11;
  engineOutput = {};
  SetSleepObserver(RecordSleeper);
  Store(1);
  CreateComputeThread();
  StartRun();
  pid_t idle = NextSleeper();
  if (idle == 0 || sched_getscheduler(idle) != SCHED_IDLE) return 12;

  // Clearing Idle Time must reach the regular class, and the run goes on.
  Store(0);
  SetComputePriority();
  pid_t regular = NextSleeper();
  if (regular == 0) return 13;
  if (sched_getscheduler(regular) != SCHED_OTHER) return 14;
  if (running.load() != 1) return 15;
  // The new thread keeps stepping: it sleeps after every generation.
  if (NextSleeper() != regular) return 16;

  // Setting it again is allowed to anyone.
  Store(1);
  SetComputePriority();
  if (sched_getscheduler(NextSleeper()) != SCHED_IDLE) return 17;

  EndComputeThread();
  SetSleepObserver(nullptr);
  FreeWorld();
  return 0;
}

TEST(ComputePriorityUnprivileged, ClearingIdleTimeReachesTheRegularClassAndTheRunGoesOn) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(RunUnprivileged());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the numbered checks in RunUnprivileged";
}

}  // namespace

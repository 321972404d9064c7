// Threads, priorities, RAM semaphores and sleeping of the kernel layer.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/doscalls.h"

namespace {

// The thread procedures take no argument, so they talk to the test through
// these.
std::uint32_t semaphoreWord;
// Linux's own thread id, which the scheduler calls need; the TID from DosCreateThread is a
// different number.
std::atomic<pid_t> kernelTid{0};
std::atomic<int> entered{0};
std::atomic<int> passed{0};

void RememberKernelTid() { kernelTid.store(static_cast<pid_t>(syscall(SYS_gettid))); }

void WaitOnSemaphore() {
  // Stored before entered is raised, so a test that has seen the count can read a valid id.
  RememberKernelTid();
  entered.fetch_add(1);
  DosSemWait(&semaphoreWord, SEM_INDEFINITE_WAIT);
  passed.fetch_add(1);
}

void SleepLong() {
  entered.fetch_add(1);
  DosSleep(3'600'000);
  passed.fetch_add(1);
}

void YieldForever() {
  entered.fetch_add(1);
  // Has no exit of its own; the thread ends only by being suspended.
  for (;;) DosSleep(0);
}

void WaitUntilEntered(int count) {
  while (entered.load() < count) std::this_thread::yield();
}

class DosThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kernelTid.store(0);
    entered.store(0);
    passed.store(0);
    // Left clear by an earlier test, the semaphore would let WaitOnSemaphore run straight through.
    DosSemSet(&semaphoreWord);
  }
};

TEST_F(DosThreadTest, ClearReleasesEveryWaiterAndLaterWaitsPassUntilTheNextSet) {
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) waiters.emplace_back(WaitOnSemaphore);
  WaitUntilEntered(3);
  EXPECT_NE(DosSemWait(&semaphoreWord, 0), 0) << "a set semaphore must not let a wait pass";

  DosSemClear(&semaphoreWord);
  for (std::thread& waiter : waiters) waiter.join();

  EXPECT_EQ(passed.load(), 3);
  // Would hang here if the three released waiters had used up the clear.
  EXPECT_EQ(DosSemWait(&semaphoreWord, SEM_INDEFINITE_WAIT), 0);
  EXPECT_EQ(DosSemWait(&semaphoreWord, 0), 0);
  DosSemSet(&semaphoreWord);
  EXPECT_NE(DosSemWait(&semaphoreWord, 0), 0);
}

TEST_F(DosThreadTest, SuspendEndsTheThreadAtItsNextWaitOrSleep) {
  struct Case {
    const char* name;
    PFNTHREAD procedure;
  };
  for (Case c : {Case{"waiting on a set semaphore", WaitOnSemaphore}, Case{"sleeping for an hour", SleepLong},
                 Case{"yielding in a loop", YieldForever}}) {
    SCOPED_TRACE(c.name);
    // Without this reset the count of the previous case would satisfy WaitUntilEntered before the
    // new thread has started.
    entered.store(0);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(c.procedure, &tid, nullptr), 0);
    EXPECT_GE(tid, 2);
    WaitUntilEntered(1);

    // Returns only once the thread has ended; the code after the wait or the
    // sleep never runs.
    EXPECT_EQ(DosSuspendThread(tid), 0);
    EXPECT_EQ(passed.load(), 0);
    EXPECT_NE(DosSuspendThread(tid), 0) << "the thread is gone";
  }
}

// Reads the kernel's text word by word: from "policy : 5" it returns 5. The result is -1 if the
// file can't be opened or has no such entry.
int PolicyInProc(pid_t tid) {
  std::ifstream sched("/proc/self/task/" + std::to_string(tid) + "/sched");
  std::string word;
  while (sched >> word)
    if (word == "policy") {
      std::string colon;
      int policy = -1;
      sched >> colon >> policy;
      return policy;
    }
  return -1;
}

TEST_F(DosThreadTest, PriorityClassSetsTheThreadsSchedulingPolicy) {
  TID tid = 0;
  DosCreateThread(WaitOnSemaphore, &tid, nullptr);
  WaitUntilEntered(1);
  pid_t kernel = kernelTid.load();
  bool privileged = geteuid() == 0;

  struct Case {
    USHORT priorityClass;
    int policy;
  };
  // Idle comes first because a new thread normally has SCHED_OTHER already, so starting with the
  // regular class would prove nothing. The last case shows that idle can be set again, whether or
  // not the step back to regular was allowed.
  for (Case c : {Case{PRTYC_IDLETIME, SCHED_IDLE}, Case{PRTYC_REGULAR, SCHED_OTHER},
                 Case{PRTYC_IDLETIME, SCHED_IDLE}}) {
    SCOPED_TRACE(c.priorityClass);
    APIRET result = DosSetPrty(PRTYS_THREAD, c.priorityClass, 0, tid);
    if (result != 0 && !privileged && c.policy == SCHED_OTHER) {
      // Linux lets an unprivileged thread leave SCHED_IDLE only within its
      // RLIMIT_NICE, which is 0 by default.
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sched_getscheduler(kernel), c.policy);
    EXPECT_EQ(PolicyInProc(kernel), c.policy);
  }
  EXPECT_NE(DosSetPrty(PRTYS_THREAD + 1, PRTYC_IDLETIME, 0, tid), 0) << "only the thread scope exists";
  // The waiter is the newest thread, so the next id is expected to be free.
  EXPECT_NE(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid + 1), 0) << "no such thread";
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the caller's own policy is untouched";
  // Nothing clears the semaphore in this test, so suspending is what ends the waiter; left alive,
  // it could change the counters of a later test.
  DosSuspendThread(tid);
}

std::vector<ULONG> slept;  // written by the observer on this test's own thread

void RecordSleep(ULONG milliseconds) { slept.push_back(milliseconds); }

TEST_F(DosThreadTest, SleepObserverSeesEveryDuration) {
  slept.clear();
  SetSleepObserver(RecordSleep);
  DosSleep(0);
  DosSleep(1);
  DosSleep(19);
  SetSleepObserver(nullptr);
  // Runs after the observer is removed, so 2 must be missing from the list.
  DosSleep(2);
  EXPECT_EQ(slept, (std::vector<ULONG>{0, 1, 19}));
}

}  // namespace

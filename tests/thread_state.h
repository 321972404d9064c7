#pragma once
// What the tests of the hand-over can see of a thread without its help: the
// system call it is blocked in, and whether this process may lift a thread
// out of the idle-time class at all. Linux only, as the layer's priorities
// are.

#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>
#include <thread>

// True when thread tid of this process is blocked in a futex wait, as a
// waiter on a condition variable or a mutex is: /proc/self/task/TID/syscall
// then begins with the number of futex ("running" while it runs).
inline bool BlockedInFutex(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && number == SYS_futex;
}

// True when a thread of this process in SCHED_IDLE may go back to
// SCHED_OTHER, which takes CAP_SYS_NICE or an RLIMIT_NICE that allows the
// thread's nice value. Tried on a thread of its own.
inline bool MayLeaveIdleClass() {
  bool may = false;
  std::thread probe([&may] {
    const sched_param none{};
    may = sched_setscheduler(0, SCHED_IDLE, &none) == 0 && sched_setscheduler(0, SCHED_OTHER, &none) == 0;
  });
  probe.join();
  return may;
}

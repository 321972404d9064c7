// Threads, priorities, RAM semaphores and sleeping over std::thread and the
// Linux scheduler.
//
// One lock and one condition variable serve every semaphore, every sleep and
// every stop request: the program has two threads and one semaphore, so a
// wake-up that concerns another waiter costs nothing worth saving. A RAM
// semaphore's state is its own word: 0 clear, 1 set, read and written only
// under the lock.
//
// A stop request (DosSuspendThread) is acknowledged inside DosSemWait and
// DosSleep: the call throws ThreadStopped, which unwinds the thread's own
// procedure back to the thread's entry here, where it ends.

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/doscalls.h"

namespace {

constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_SEM_TIMEOUT = 121;
constexpr APIRET ERROR_INVALID_THREADID = 309;
constexpr APIRET ERROR_ACCESS_DENIED = 5;

struct ThreadRecord {
  std::thread thread;
  pid_t kernelTid = 0;         // under kernel.lock; 0 until the thread runs
  bool stopRequested = false;  // under kernel.lock
};

struct ThreadStopped {};

// Never destroyed: a thread still waiting when the process ends must not
// find its lock or its condition variable torn down under it, and a thread
// record must not be destroyed while its thread is still joinable.
struct Kernel {
  std::mutex lock;
  std::condition_variable changed;
  std::map<TID, std::unique_ptr<ThreadRecord>> threads;
  TID nextTid = 2;  // 1 is the main thread's
};

Kernel& kernel = *new Kernel;

thread_local ThreadRecord* self = nullptr;

std::atomic<SleepObserver> sleepObserver{nullptr};

// Throws when a stop has been requested for the calling thread; the caller
// holds kernel.lock.
void AcknowledgeStop() {
  if (self != nullptr && self->stopRequested) throw ThreadStopped{};
}

bool StopRequested() { return self != nullptr && self->stopRequested; }

void RunThread(ThreadRecord* record, PFNTHREAD procedure) {
  {
    std::lock_guard lock(kernel.lock);
    self = record;
    record->kernelTid = static_cast<pid_t>(syscall(SYS_gettid));
  }
  kernel.changed.notify_all();
  try {
    procedure();
  } catch (const ThreadStopped&) {
  }
}

std::uint32_t& Word(HSEM sem) { return *static_cast<std::uint32_t*>(sem); }

}  // namespace

// ---------------------------------------------------------------- Threads

APIRET DosCreateThread(PFNTHREAD procedure, PTID tid, PBYTE) {
  std::unique_lock lock(kernel.lock);
  TID id = kernel.nextTid++;
  auto record = std::make_unique<ThreadRecord>();
  ThreadRecord* started = record.get();
  kernel.threads[id] = std::move(record);
  started->thread = std::thread(RunThread, started, procedure);
  // DosSetPrty needs the kernel's id of the thread, so wait until it is known.
  kernel.changed.wait(lock, [&] { return started->kernelTid != 0; });
  *tid = id;
  return 0;
}

APIRET DosSetPrty(USHORT scope, USHORT priorityClass, SHORT, USHORT id) {
  if (scope != PRTYS_THREAD) return ERROR_INVALID_PARAMETER;
  int policy;
  if (priorityClass == PRTYC_IDLETIME) {
    policy = SCHED_IDLE;
  } else if (priorityClass == PRTYC_REGULAR) {
    policy = SCHED_OTHER;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard lock(kernel.lock);
  auto found = kernel.threads.find(id);
  if (found == kernel.threads.end()) return ERROR_INVALID_THREADID;
  sched_param param{};
  if (sched_setscheduler(found->second->kernelTid, policy, &param) != 0) return ERROR_ACCESS_DENIED;
  return 0;
}

APIRET DosSleep(ULONG milliseconds) {
  if (SleepObserver observer = sleepObserver.load(); observer != nullptr) observer(milliseconds);
  std::unique_lock lock(kernel.lock);
  AcknowledgeStop();
  if (milliseconds == 0) {
    lock.unlock();
    std::this_thread::yield();
    return 0;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  kernel.changed.wait_until(lock, until, [] { return StopRequested(); });
  AcknowledgeStop();
  return 0;
}

APIRET DosSuspendThread(TID id) {
  std::unique_ptr<ThreadRecord> record;
  {
    std::lock_guard lock(kernel.lock);
    auto found = kernel.threads.find(id);
    if (found == kernel.threads.end() || found->second.get() == self) return ERROR_INVALID_THREADID;
    found->second->stopRequested = true;
    record = std::move(found->second);
    kernel.threads.erase(found);
  }
  kernel.changed.notify_all();
  record->thread.join();
  return 0;
}

void SetSleepObserver(SleepObserver observer) { sleepObserver.store(observer); }

// ---------------------------------------------------------------- RAM semaphores

APIRET DosSemSet(HSEM sem) {
  std::lock_guard lock(kernel.lock);
  Word(sem) = 1;
  return 0;
}

APIRET DosSemClear(HSEM sem) {
  {
    std::lock_guard lock(kernel.lock);
    Word(sem) = 0;
  }
  kernel.changed.notify_all();
  return 0;
}

APIRET DosSemWait(HSEM sem, LONG timeout) {
  std::unique_lock lock(kernel.lock);
  auto clearOrStopped = [&] { return Word(sem) == 0 || StopRequested(); };
  if (timeout < 0) {
    kernel.changed.wait(lock, clearOrStopped);
  } else if (!kernel.changed.wait_for(lock, std::chrono::milliseconds(timeout), clearOrStopped)) {
    return ERROR_SEM_TIMEOUT;
  }
  AcknowledgeStop();
  return 0;
}

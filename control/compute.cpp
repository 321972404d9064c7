#include "control/compute.h"

#include <condition_variable>
#include <mutex>

#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"

std::atomic<std::uint8_t> running{0};
std::atomic<std::uint8_t> repaintPending{1};
TID computeTid = 0;

// ---------------------------------------------------------------- Parking
//
// parked is true while the compute thread is at rest and will stay so until
// it finds running = 1. Once the thread exists only it changes the flag, and
// only under parkLock together with its reading of running; since running is
// written by the window thread alone, a window thread that has seen parked
// with running 0 knows the thread stays at rest until its own next StartRun.
// A flag set without that lock could be stale: a Start and a Stop between the
// test and the set would leave "parked" shown for a thread about to run.

namespace {

std::mutex parkLock;
std::condition_variable parkChanged;
bool parked = true;  // the thread is created parked

// The class the window thread last gave the thread; window thread only.
USHORT computeClass = PRTYC_IDLETIME;

// Returns once running is 1. The semaphore is set before running is tested,
// so a Start that comes after the test clears it after the set, and the wait
// passes: no Start is lost.
void Park() {
  for (;;) {
    DosSemSet(runSemaphore);
    {
      std::lock_guard lock(parkLock);
      if (running.load() == 1) {
        parked = false;
        return;
      }
      parked = true;
      // Notified under the lock: a window thread that sees parked and goes on
      // (to end the program, say) cannot destroy the condition while this
      // thread is still inside its notify.
      parkChanged.notify_all();
    }
    DosSemWait(runSemaphore, SEM_INDEFINITE_WAIT);
  }
}

void PostStatus(std::uint32_t count, std::uint32_t generation) {
  if (engineOutput.PostStatus != nullptr) engineOutput.PostStatus(count, generation);
}

}  // namespace

// ---------------------------------------------------------------- The thread

void ComputeThread() {
  for (;;) {
    Park();
    do {
      if (repaintPending.load() != 0) RedrawAll();
      if ((world.generation & 7) == 0) PostStatus(CurrentCount(), world.generation);
      StepGeneration();
      std::uint16_t delay = CurrentDelay();
      if (delay != 0) DosSleep(delay - 1);
    } while (running.load() == 1);
  }
}

// The cells go out by the path of a step's draws, a batch at a time, so that
// the window's image is held for one batch at most and the batch lives on
// the stack.
void RedrawAll() {
  repaintPending.store(0);
  PostStatus(CurrentCount(), world.generation);
  if (engineOutput.DrawCells == nullptr && engineOutput.DrawCell == nullptr) return;
  constexpr std::uint32_t BATCH = 256;
  CellDraw batch[BATCH];
  std::uint32_t count = 0;
  const std::int32_t colour = foreColour.load();
  ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) {
    batch[count++] = {x, y, colour};
    if (count == BATCH) {
      HandOverDraws(batch, count);
      count = 0;
    }
  });
  if (count != 0) HandOverDraws(batch, count);
}

// ---------------------------------------------------------------- Window side

namespace {

// Creates the thread parked and puts it in the given class. A new thread
// starts in the class of the window thread that creates it, the regular one.
void StartComputeThread(USHORT priorityClass) {
  running.store(0);
  DosSemSet(runSemaphore);
  {
    std::lock_guard lock(parkLock);
    parked = true;
  }
  DosCreateThread(ComputeThread, &computeTid, nullptr);
  DosSetPrty(PRTYS_THREAD, priorityClass, 0, computeTid);
  computeClass = priorityClass;
}

}  // namespace

void CreateComputeThread() { StartComputeThread(PRTYC_IDLETIME); }

void StartRun() {
  running.store(1);
  DosSemClear(runSemaphore);
}

void StopRun() { running.store(0); }

void WaitUntilParked() {
  std::unique_lock lock(parkLock);
  if (parked) return;
  // Put back only what was lifted: a thread the system kept idle stays so.
  const bool lifted =
      computeClass == PRTYC_IDLETIME && DosSetPrty(PRTYS_THREAD, PRTYC_REGULAR, 0, computeTid) == 0;
  parkChanged.wait(lock, [] { return parked; });
  if (lifted) DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 0, computeTid);
}

// Linux lets every thread into SCHED_IDLE but only a privileged one out of it
// again (an ordinary user's RLIMIT_NICE is 0). When the thread cannot be moved
// to the regular class it is parked, ended and created anew, in the window
// thread's regular class, and a run in progress goes on: the world and the
// generation live outside the thread, so nothing of the run is lost.
void SetComputePriority() {
  USHORT wanted = settings.idleTime != 0 ? PRTYC_IDLETIME : PRTYC_REGULAR;
  if (DosSetPrty(PRTYS_THREAD, wanted, 0, computeTid) == 0 || wanted != PRTYC_REGULAR) {
    computeClass = wanted;
    return;
  }
  bool wasRunning = running.load() == 1;
  EndComputeThread();
  StartComputeThread(PRTYC_REGULAR);
  if (wasRunning) StartRun();
}

void ParkComputeThread() {
  StopRun();
  WaitUntilParked();
}

// The thread must run to end, and a thread of the idle class on a busy
// machine may wait a second or more for the processor, and Quit with it; so
// it is lifted to the regular class first (where Linux allows that: see
// SetComputePriority).
void EndComputeThread() {
  ParkComputeThread();
  if (computeClass == PRTYC_IDLETIME) DosSetPrty(PRTYS_THREAD, PRTYC_REGULAR, 0, computeTid);
  DosSuspendThread(computeTid);
  computeTid = 0;
}

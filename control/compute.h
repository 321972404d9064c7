#pragma once
// The compute thread and the protocol that starts, stops and redraws it.
//
// Two threads. The window thread runs every command; the compute thread runs
// ComputeThread, computes generations while running is 1 and is parked on
// runSemaphore otherwise. It reports only through engineOutput: it draws cells
// and posts the status (and the step posts the overflow).
//
// Who writes what:
//   running         the window thread only (StartRun 1, StopRun 0).
//   repaintPending  the window thread sets it after every paint; whoever runs
//                   RedrawAll clears it, before drawing, so that a paint that
//                   comes during a redraw asks for another one.
//   runSemaphore    StartRun clears it; the compute thread sets it before it
//                   tests running, so a Start can never fall between the test
//                   and the blocking.
//   the World       the compute thread while it is not parked; the window
//                   thread only after WaitUntilParked and before the next
//                   StartRun.
//
// The thread has two states. Parked: it touches nothing and leaves only when
// it finds running = 1, so a Start that a Stop undid before the thread woke
// sends it straight back to rest. Running: it redraws everything when a
// repaint is pending, posts the status every eighth generation, steps, sleeps
// delay - 1 ms (no sleep at delay 0), and parks when it then finds running
// not 1.

#include <atomic>
#include <cstdint>

#include "platform/doscalls.h"

// 1 while the simulation runs, 0 while it is stopped; counts as set only when
// exactly 1.
extern std::atomic<std::uint8_t> running;

// 1 when the client window has been repainted and every cell must be drawn
// again; 1 at start-up.
extern std::atomic<std::uint8_t> repaintPending;

// The compute thread's id; valid after CreateComputeThread.
extern TID computeTid;

// The thread procedure: parks, then runs generations while running is 1, and
// parks again. It never returns; EndComputeThread ends the thread while it is
// parked.
void ComputeThread();

// Clears repaintPending, posts the status of the current generation and draws
// every current cell in foreColour, newest first, handing the draws over in
// batches as a step does (HandOverDraws). On the window thread call it only
// while stopped and after WaitUntilParked.
void RedrawAll();

// The window-creation steps: running := 0, the semaphore set, the thread
// created (it parks at once) and put in the idle-time class whatever the
// settings say. Needs AllocateWorld first.
void CreateComputeThread();

// Start: running := 1, then the semaphore cleared. A parked thread wakes and
// runs; a running one is unaffected.
void StartRun();

// Stop (also the overflow message): running := 0. Returns at once; the thread
// finishes its current generation and sleep, then parks.
void StopRun();

// Returns once the compute thread is parked, so that the window thread may
// change or draw the World until its next StartRun. Call with running 0. The
// wait is at most one generation and one sleep and needs nothing of the
// window thread. Meanwhile an idle-time thread is lifted to the regular class
// where the system allows it, and put back after. Linux allows that only to a
// privileged process (an ordinary user's RLIMIT_NICE is 0): then the thread
// stays in SCHED_IDLE, which still gets a small share of a busy processor, so
// the wait ends but can take longer.
void WaitUntilParked();

// Puts the compute thread in the class that settings.idleTime chooses:
// PRTYC_IDLETIME when set, PRTYC_REGULAR otherwise. After the Delay dialog.
// A thread that may not leave the idle-time class is replaced by a new one in
// the regular class (computeTid changes), and a run in progress goes on.
void SetComputePriority();

// At the close of the client window: stops the run and waits until the thread
// is parked, so that it draws nothing once the presentation space is gone.
void ParkComputeThread();

// After the message loop: ends the compute thread and joins it, so that it
// touches nothing after FreeWorld. Call after ParkComputeThread.
void EndComputeThread();

// The run protocol, driven from the test as the window thread would drive it,
// with a recording EngineOutput and the kernel layer's sleep observer.

#include "control/compute.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"
#include "tests/engine/output_recorder.h"
#include "tests/thread_state.h"

namespace {

constexpr std::int32_t CELL_COLOUR = -2;
constexpr std::int32_t BACK_COLOUR = -1;

// A bound on every wait for the compute thread, far above anything a working
// protocol needs; reaching it means a lost wake-up, not a slow machine.
constexpr auto PATIENCE = std::chrono::seconds(60);

// ---------------------------------------------------------------- Recording
//
// What the compute thread sends goes to the tests' recorder
// (tests/engine/output_recorder.h); the sleeps it takes are added there too,
// through a gate in DosSleep that holds the thread at the end of a chosen
// generation. The gate's counts live under the recorder's lock, so that one
// wait sees both.

struct SleepGate {
  std::uint32_t seen = 0;
  std::uint32_t allowed = std::numeric_limits<std::uint32_t>::max();
  pid_t sleeperTid = 0;
};
SleepGate gate;                  // under recorder.lock
bool paintDuringRedraw = false;  // under recorder.lock: the next draw sets repaintPending

void OpenGate() {
  {
    std::lock_guard guard(recorder.lock);
    gate.allowed = std::numeric_limits<std::uint32_t>::max();
  }
  recorder.changed.notify_all();
}

bool WaitUntil(const std::function<bool()>& ready) { return recorder.WaitUntil(ready, PATIENCE); }

// A draw, and the paint that a test may ask to arrive in the middle of a
// redraw, as the window thread's WM_PAINT would set it.
void DrawAndPaint(std::uint16_t x, std::uint16_t y, std::int32_t colour) {
  bool paint = false;
  {
    std::lock_guard guard(recorder.lock);
    paint = std::exchange(paintDuringRedraw, false);
  }
  if (paint) repaintPending.store(1);
  RecordDraw(x, y, colour);
}

void ObserveSleep(ULONG milliseconds) {
  std::unique_lock guard(recorder.lock);
  recorder.events.push_back(Sleep(milliseconds));
  gate.sleeperTid = static_cast<pid_t>(syscall(SYS_gettid));
  std::uint32_t mine = ++gate.seen;
  recorder.changed.notify_all();
  recorder.changed.wait(guard, [&] { return mine <= gate.allowed; });
}

std::vector<Event> Only(Kind kind, const std::vector<Event>& events) {
  std::vector<Event> kept;
  for (const Event& e : events)
    if (e.kind == kind) kept.push_back(e);
  return kept;
}

// ---------------------------------------------------------------- Figures

using Cells = std::vector<std::pair<int, int>>;  // (column, row)

const Cells BLINKER = {{1, 2}, {2, 2}, {3, 2}};
const Cells GLIDER = {{2, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
const Cells R_PENTOMINO = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {2, 3}};

void Place(const Cells& cells, bool clear = true, int x = 200, int y = 200, int extent = 3) {
  static Figure figure;
  figure.count = 0;
  for (auto [column, row] : cells) {
    ++figure.count;
    figure.cells[figure.count] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
  }
  figure.originX = static_cast<std::uint16_t>(x);
  figure.originY = static_cast<std::uint16_t>(y);
  figure.extent = static_cast<std::uint8_t>(extent);
  ASSERT_TRUE(PlaceFigure(figure, clear));
}

// The draws of a full redraw of the current generation, as RedrawAll makes it.
std::vector<Event> FullRedraw() {
  std::vector<Event> draws = {Status(CurrentCount(), world.generation)};
  ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) {
    draws.push_back({Kind::Draw, x, y, CELL_COLOUR});
  });
  return draws;
}

Settings WithDelay(std::uint16_t delay) {
  Settings edited = DEFAULT_SETTINGS;
  edited.delay = delay;
  return edited;
}

// ---------------------------------------------------------------- Fixture

class ComputeThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateWorld();
    engineOutput = {DrawAndPaint, RecordOverflow, RecordStatus, nullptr};
    foreColour.store(CELL_COLOUR);
    backColour.store(BACK_COLOUR);
    StoreSettings(DEFAULT_SETTINGS);
    repaintPending.store(0);
    recorder.Reset();
    {
      std::lock_guard guard(recorder.lock);
      gate = SleepGate{};
      paintDuringRedraw = false;
    }
    SetSleepObserver(ObserveSleep);
    CreateComputeThread();
    // The protocol tests need the thread to get the processor on a busy
    // machine; the priority test keeps the idle-time class of creation.
    if (!keepIdleClass) UseRegularClass();
  }

  // Moves the thread to the regular class; the settings stay as they were.
  static void UseRegularClass() {
    const Settings kept = settings;
    Settings regular = kept;
    regular.idleTime = 0;
    StoreSettings(regular);
    SetComputePriority();
    StoreSettings(kept);
  }

  void TearDown() override {
    OpenGate();
    EndComputeThread();
    SetSleepObserver(nullptr);
    engineOutput = {};
    FreeWorld();
  }

  bool keepIdleClass = false;

  // The gate lets the thread through its next n - 1 sleeps and holds it in
  // the n-th, at the end of n more generations. Returns that sleep's number;
  // the thread must be parked or held when the gate is set.
  static std::uint32_t HoldAfter(std::uint32_t n) {
    std::uint32_t sleep;
    {
      std::lock_guard guard(recorder.lock);
      sleep = gate.seen + n;
      gate.allowed = sleep - 1;
    }
    recorder.changed.notify_all();
    return sleep;
  }

  // True once the thread is held in that sleep; false after PATIENCE.
  static bool HeldIn(std::uint32_t sleep) {
    return WaitUntil([&] { return gate.seen >= sleep; });
  }

  // Starts the run and holds the thread at the end of its n-th generation.
  [[nodiscard]] static bool StartAndHoldAfter(std::uint32_t n) {
    const std::uint32_t sleep = HoldAfter(n);
    StartRun();
    return HeldIn(sleep);
  }

  // Lets a held thread on for n more generations and holds it again.
  [[nodiscard]] static bool ReleaseAndHoldAfter(std::uint32_t n) { return HeldIn(HoldAfter(n)); }

  // Stop, given while the gate holds the thread; then it runs on to park.
  static void StopHeld() {
    StopRun();
    OpenGate();
    WaitUntilParked();
  }

  // Starts the run and stops it at the end of exactly n generations: the
  // gate holds the thread in the n-th sleep until Stop has been given.
  void RunGenerations(std::uint32_t n) {
    ASSERT_TRUE(StartAndHoldAfter(n));
    StopHeld();
  }

  // Runs freely until the status of generation at least g has been posted,
  // then stops.
  void RunUntilStatus(std::uint32_t g) {
    StartRun();
    ASSERT_TRUE(WaitUntil([&] {
      for (const Event& e : recorder.events)
        if (e.kind == Kind::Status && e.b >= g) return true;
      return false;
    }));
    StopRun();
    WaitUntilParked();
  }
};

// ---------------------------------------------------------------- Protocol

TEST_F(ComputeThreadTest, StartAtGenerationZeroPostsStatusFirstAndRedrawsWhenRepaintPending) {
  for (bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "repaint pending" : "no repaint pending");
    Place(GLIDER);
    std::vector<Event> expected;
    if (pending) expected = FullRedraw();
    expected.push_back(Status(5, 0));
    repaintPending.store(pending ? 1 : 0);
    recorder.Take();

    RunGenerations(1);

    std::vector<Event> events = recorder.Take();
    ASSERT_GT(events.size(), expected.size());
    EXPECT_EQ(std::vector<Event>(events.begin(), events.begin() + expected.size()), expected);
    // The rest is the step's births and deaths, then the one sleep.
    for (auto e = events.begin() + expected.size(); e + 1 != events.end(); ++e)
      EXPECT_EQ(e->kind, Kind::Draw);
    EXPECT_EQ(events.back(), Sleep(19));
    EXPECT_EQ(world.generation, 1u);
    EXPECT_EQ(repaintPending.load(), 0);
  }
}

TEST_F(ComputeThreadTest, StatusEveryEighthGenerationAndNoneOnStop) {
  Place(BLINKER);
  StoreSettings(WithDelay(1));
  RunGenerations(17);
  // Stopped before generation 24 is advanced: stopping posts nothing.
  RunGenerations(7);
  EXPECT_EQ(world.generation, 24u);
  EXPECT_EQ(Only(Kind::Status, recorder.Take()),
            (std::vector<Event>{Status(3, 0), Status(3, 8), Status(3, 16)}));
}

TEST_F(ComputeThreadTest, RedrawAllWhileStoppedPostsTheStoppedGeneration) {
  Place(GLIDER);
  RunGenerations(13);
  recorder.Take();
  std::vector<Event> expected = FullRedraw();
  repaintPending.store(1);

  RedrawAll();

  EXPECT_EQ(expected.front(), Status(5, 13));
  EXPECT_EQ(recorder.Take(), expected);
  EXPECT_EQ(repaintPending.load(), 0);
}

// With DrawCells set, a redraw takes the path of a step's draws: the same
// draws, in the same order, all of them in batches.
TEST_F(ComputeThreadTest, RedrawAllHandsTheCellsOverInBatchesWhenDrawCellsIsSet) {
  Cells square;
  for (int row = 1; row <= 30; ++row)
    for (int column = 1; column <= 30; ++column) square.push_back({column, row});
  Place(square, true, 100, 100, 30);
  recorder.Take();
  const std::vector<Event> expected = FullRedraw();
  recorder.Reset();
  engineOutput.DrawCells = RecordDraws;

  RedrawAll();

  EXPECT_EQ(recorder.Take(), expected);
  std::uint32_t batched = 0;
  for (std::uint32_t size : recorder.batchSizes) batched += size;
  EXPECT_EQ(batched, 900u) << "every cell goes through DrawCells";
  EXPECT_GT(recorder.batchSizes.size(), 1u) << "a redraw of 900 cells comes in batches";
}

TEST_F(ComputeThreadTest, SleepAfterEveryGenerationIsDelayLessOne) {
  struct Case {
    std::uint16_t delay;
    bool sleeps;
    ULONG milliseconds;
  };
  for (Case c : {Case{0, false, 0}, Case{1, true, 0}, Case{20, true, 19}}) {
    SCOPED_TRACE(c.delay);
    Place(BLINKER);
    StoreSettings(WithDelay(c.delay));
    recorder.Take();

    RunUntilStatus(16);

    std::vector<Event> sleeps = Only(Kind::Sleep, recorder.Take());
    EXPECT_GE(world.generation, 17u);
    if (!c.sleeps) {
      EXPECT_TRUE(sleeps.empty());
      continue;
    }
    EXPECT_EQ(sleeps.size(), world.generation);
    for (const Event& e : sleeps) EXPECT_EQ(e, Sleep(c.milliseconds));
  }
}

TEST_F(ComputeThreadTest, NewDelayAppliesFromTheNextSleep) {
  Place(BLINKER);
  ASSERT_TRUE(StartAndHoldAfter(1));
  StoreSettings(WithDelay(5));
  ASSERT_TRUE(ReleaseAndHoldAfter(2));
  StopHeld();
  EXPECT_EQ(Only(Kind::Sleep, recorder.Take()), (std::vector<Event>{Sleep(19), Sleep(4), Sleep(4)}));
}

TEST_F(ComputeThreadTest, StartWhileRunningChangesNothing) {
  std::vector<Event> runs[2];
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "with a second Start" : "one Start");
    Place(R_PENTOMINO);
    repaintPending.store(1);
    recorder.Take();
    ASSERT_TRUE(StartAndHoldAfter(1));
    if (again) StartRun();
    ASSERT_TRUE(ReleaseAndHoldAfter(2));
    StopHeld();
    EXPECT_EQ(world.generation, 3u);
    runs[again] = recorder.Take();
  }
  EXPECT_EQ(runs[1], runs[0]);
}

TEST_F(ComputeThreadTest, PaintDuringRedrawIsNotLost) {
  Place(GLIDER);
  repaintPending.store(1);
  {
    std::lock_guard guard(recorder.lock);
    paintDuringRedraw = true;
  }
  RunGenerations(2);
  // Two full redraws, each with its status: before generation 0 and, for the
  // paint that came during the first, before generation 1.
  EXPECT_EQ(Only(Kind::Status, recorder.Take()),
            (std::vector<Event>{Status(5, 0), Status(5, 0), Status(5, 1)}));
  EXPECT_EQ(repaintPending.load(), 0);
}

TEST_F(ComputeThreadTest, OverflowKeepsSteppingAnEmptyWorldUntilStop) {
  // Sixteen lines of 250 cells: 4000 live cells whose next generation would
  // need about three times as many.
  Cells lines;
  for (int row : {1, 5, 9, 13})
    for (int column = 1; column <= 250; ++column) lines.push_back({column, row});
  for (int block = 0; block < 4; ++block) Place(lines, block == 0, 100, 400 - 20 * block, 250);
  ASSERT_EQ(CurrentCount(), 4000u);
  StoreSettings(WithDelay(1));
  recorder.Take();

  StartRun();
  // The window thread has not yet handled the overflow: the thread goes on.
  ASSERT_TRUE(WaitUntil([] {
    for (const Event& e : recorder.events)
      if (e.kind == Kind::Status && e.b >= 16) return true;
    return false;
  }));
  StopRun();
  WaitUntilParked();

  std::vector<Event> events = recorder.Take();
  EXPECT_EQ(Only(Kind::Overflow, events).size(), 1u);
  auto overflow = std::find(events.begin(), events.end(), Event{Kind::Overflow});
  ASSERT_NE(overflow, events.end());
  for (auto e = overflow; e != events.end(); ++e) {
    EXPECT_NE(e->kind, Kind::Draw);
    if (e->kind == Kind::Status) {
      EXPECT_EQ(e->a, 0u);
    }
  }
  EXPECT_EQ(CurrentCount(), 0u);
  EXPECT_GE(world.generation, 17u);
}

// ---------------------------------------------------------------- Priority

int PolicyOf(pid_t tid) { return sched_getscheduler(tid); }

class ComputePriorityTest : public ComputeThreadTest {
 protected:
  ComputePriorityTest() { keepIdleClass = true; }
};

TEST_F(ComputePriorityTest, PriorityClassIsTheThreadsSchedulingPolicy) {
  Place(BLINKER);
  Settings regular = DEFAULT_SETTINGS;
  regular.idleTime = 0;
  StoreSettings(regular);
  RunGenerations(1);
  pid_t tid;
  {
    std::lock_guard guard(recorder.lock);
    tid = gate.sleeperTid;
  }
  ASSERT_NE(tid, 0);
  // Created in the idle-time class whatever the settings say.
  EXPECT_EQ(PolicyOf(tid), SCHED_IDLE);

  if (!MayLeaveIdleClass())
    GTEST_SKIP() << "this user may not move a thread out of SCHED_IDLE (CAP_SYS_NICE or RLIMIT_NICE)";

  struct Case {
    std::uint8_t idleTime;
    int policy;
  };
  for (Case c : {Case{0, SCHED_OTHER}, Case{1, SCHED_IDLE}, Case{0, SCHED_OTHER}, Case{1, SCHED_IDLE}}) {
    SCOPED_TRACE(c.idleTime);
    Settings edited = DEFAULT_SETTINGS;
    edited.idleTime = c.idleTime;
    StoreSettings(edited);
    SetComputePriority();
    EXPECT_EQ(PolicyOf(tid), c.policy);
    // A hand-over that had to lift the thread puts it back afterwards.
    RunUntilStatus(world.generation + 8);
    EXPECT_EQ(PolicyOf(tid), c.policy);
  }
}

TEST_F(ComputePriorityTest, HandOverLiftsAnIdleTimeThreadUntilItIsParked) {
  Place(BLINKER);
  ASSERT_TRUE(StartAndHoldAfter(1));
  pid_t tid;
  {
    std::lock_guard guard(recorder.lock);
    tid = gate.sleeperTid;
  }
  ASSERT_EQ(PolicyOf(tid), SCHED_IDLE);
  const bool mayLift = MayLeaveIdleClass();

  // The window thread waits while the gate holds the compute thread short of
  // parking; meanwhile the thread must be in the regular class, when this
  // user may put it there. Either way the window thread is blocked until the
  // gate opens, and the thread is in the idle-time class again afterwards.
  StopRun();
  pid_t windowTid = 0;
  std::atomic<bool> waited{false};
  std::atomic<bool> tidKnown{false};
  std::thread window([&] {
    windowTid = static_cast<pid_t>(syscall(SYS_gettid));
    tidKnown.store(true);
    WaitUntilParked();
    waited.store(true);
  });
  auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (!(tidKnown.load() && BlockedInFutex(windowTid)) && !waited.load() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_FALSE(waited.load()) << "WaitUntilParked returned while the thread was held short of parking";
  EXPECT_TRUE(BlockedInFutex(windowTid)) << "the window thread did not come to wait for the park";
  if (mayLift) {
    while (PolicyOf(tid) != SCHED_OTHER && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    EXPECT_EQ(PolicyOf(tid), SCHED_OTHER);
  }
  OpenGate();
  window.join();
  EXPECT_EQ(PolicyOf(tid), SCHED_IDLE);
  if (!mayLift) {
    GTEST_SKIP() << "the hand-over waited and left the thread in SCHED_IDLE, but the lift to SCHED_OTHER "
                    "was not checked: this user may not move a thread out of SCHED_IDLE (CAP_SYS_NICE or "
                    "RLIMIT_NICE)";
  }
}

// ---------------------------------------------------------------- Stress
//
// These use counting outputs only: recording every event at delay 0 would
// make the test about the recorder. Between commands they wait for what the
// compute thread does (so many cells drawn, or parked), never for a number of
// yields or a time: on a busy machine a test then runs slower, never longer
// than its rounds need.

std::atomic<std::uint64_t> draws{0};
std::atomic<std::uint8_t> placing{0};
std::atomic<std::uint64_t> drawsWhilePlacing{0};

// The draw counter's waiters. A draw takes the lock only while someone waits,
// so that the thread runs at full speed otherwise; the waiter announces itself
// before it tests the counter, and the drawer counts before it looks for
// waiters, so one of the two always sees the other.
std::mutex drawLock;
std::condition_variable drawn;
std::atomic<int> drawWaiters{0};

void CountDraw(std::uint16_t, std::uint16_t, std::int32_t) {
  if (placing.load() != 0) drawsWhilePlacing.fetch_add(1);
  draws.fetch_add(1);
  if (drawWaiters.load() != 0) {
    std::lock_guard guard(drawLock);
    drawn.notify_all();
  }
}

// True once the thread has drawn total cells since the test began; false if
// it did not within PATIENCE. Take the count before the command that should
// make it draw: a glider may run into the border and settle as a block
// before a late count is taken, and then nothing is drawn any more.
bool DrawnAtLeast(std::uint64_t total) {
  std::unique_lock guard(drawLock);
  drawWaiters.fetch_add(1);
  bool drew = drawn.wait_for(guard, PATIENCE, [&] { return draws.load() >= total; });
  drawWaiters.fetch_sub(1);
  return drew;
}

void IgnoreStatus(std::uint32_t, std::uint32_t) {}
void IgnoreOverflow() {}

class ComputeStressTest : public ComputeThreadTest {
 protected:
  void SetUp() override {
    ComputeThreadTest::SetUp();
    SetSleepObserver(nullptr);
    engineOutput = {CountDraw, IgnoreOverflow, IgnoreStatus, nullptr};
    draws.store(0);
    drawsWhilePlacing.store(0);
    StoreSettings(WithDelay(0));
  }

  // True once the thread has drawn again: a blinker draws at every step.
  static bool Runs() { return DrawnAtLeast(draws.load() + 1); }
};

TEST_F(ComputeStressTest, ThreadRunsExactlyWhenRunningEndsAtOne) {
  constexpr int ROUNDS = 5000;
  Place(BLINKER);
  std::mt19937 random(20261220);
  auto begin = std::chrono::steady_clock::now();
  int commands = 0, ranChecks = 0, parkedChecks = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    int burst = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < burst; ++i, ++commands) {
      // Half the commands follow the last at once, so that a Start and a Stop
      // can both come before the thread wakes; the others wait until the
      // thread has gone on: after a Start into the middle of a step (one to
      // eight cells drawn), after a Stop until it is parked.
      bool start = random() % 2 == 0;
      bool wait = random() % 2 == 0;
      std::uint64_t target = draws.load() + 1 + random() % 8;
      if (start) {
        StartRun();
        if (wait) {
          ASSERT_TRUE(DrawnAtLeast(target)) << "round " << round << ": a Start did not wake the thread";
        }
      } else {
        StopRun();
        if (wait) WaitUntilParked();
      }
    }
    if (running.load() == 1) {
      ASSERT_TRUE(Runs()) << "round " << round << ": running is 1 but the thread does not run";
      ++ranChecks;
    } else {
      WaitUntilParked();
      std::uint32_t generation = world.generation;
      std::uint64_t drawn = draws.load();
      // The thread is ended and made anew: it ends only in its next wait, so
      // a thread that wrongly went on after parking has stepped and drawn by
      // the time it is gone.
      EndComputeThread();
      ASSERT_EQ(world.generation, generation) << "round " << round;
      ASSERT_EQ(draws.load(), drawn) << "round " << round;
      CreateComputeThread();
      UseRegularClass();
      ++parkedChecks;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%d Start/Stop commands in %d rounds (%d running, %d parked) in %.2f s\n", commands, ROUNDS,
              ranChecks, parkedChecks, seconds);
}

TEST_F(ComputeStressTest, PlacementAfterStopNeverOverlapsAStep) {
  constexpr int ROUNDS = 3000;
  const Cells* figures[] = {&BLINKER, &GLIDER, &R_PENTOMINO};
  Place(BLINKER);
  std::mt19937 random(4);
  auto begin = std::chrono::steady_clock::now();
  for (int round = 0; round < ROUNDS; ++round) {
    // The Stop lands anywhere from before the thread wakes to some steps in.
    std::uint64_t target = draws.load() + random() % 16;
    StartRun();
    ASSERT_TRUE(DrawnAtLeast(target)) << "round " << round;
    StopRun();
    WaitUntilParked();
    std::uint64_t drawn = draws.load();
    placing.store(1);
    Place(*figures[round % 3], true, 50 + static_cast<int>(random() % 400),
          50 + static_cast<int>(random() % 350));
    placing.store(0);
    ASSERT_EQ(world.generation, 0u) << "round " << round;
    ASSERT_EQ(drawsWhilePlacing.load(), 0u) << "round " << round;
    ASSERT_EQ(draws.load(), drawn) << "round " << round;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%d Start, Stop, place rounds in %.2f s\n", ROUNDS, seconds);
}

// ---------------------------------------------------------------- Shutdown

TEST_F(ComputeStressTest, ShutdownParksThenEndsTheThread) {
  struct Case {
    const char* name;
    std::uint16_t delay;
    bool running;
  };
  for (Case c :
       {Case{"running, no delay", 0, true}, Case{"running, delay 20", 20, true}, Case{"parked", 20, false}}) {
    SCOPED_TRACE(c.name);
    Place(BLINKER);  // a glider would settle into a block on the border and stop drawing
    StoreSettings(WithDelay(c.delay));
    if (c.running) {
      StartRun();
      ASSERT_TRUE(Runs());
    }
    // WM_CLOSE: nothing may be drawn once this returns.
    ParkComputeThread();
    std::uint64_t drawn = draws.load();
    EXPECT_EQ(running.load(), 0);
    // After the message loop.
    EndComputeThread();
    EXPECT_EQ(draws.load(), drawn);
    CreateComputeThread();
    UseRegularClass();
  }
}

}  // namespace

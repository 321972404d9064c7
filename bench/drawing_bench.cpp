// The whole drawing path against the headless step: the acorn run at delay 0
// with the compute thread in the regular class, once in the program's own
// main window (offscreen, every birth and death drawn through the client's
// presentation space, the window thread dispatching meanwhile) and once with
// nothing drawn, as quilby-run runs it. While the window runs, a second thread
// posts a probe message to the client 2 ms after the last one was taken (a
// post from another thread while one of its kind waits would only update the
// waiting one), and stops at once when the run ends; the time from the post to
// the moment the window thread takes the message from its queue is the
// latency the user would feel. Two more
// runs hand every birth and death to an output that only counts them, which
// separates the step's own cost of drawing from the cost of setting the pels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"
#include "platform/pm_testing.h"
#include "ui/client.h"
#include "ui/front_end_state.h"

namespace {

constexpr std::uint32_t GENERATIONS = 5000;
constexpr USHORT UM_PROBE = WM_USER + 0x100;

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The acorn of the gallery, at its default offsets.
void PlaceAcorn() {
  static Figure figure;
  const FigureCell cells[] = {{2, 1}, {4, 2}, {1, 3}, {2, 3}, {5, 3}, {6, 3}, {7, 3}};
  figure.count = 0;
  for (const FigureCell& cell : cells) figure.cells[++figure.count] = cell;
  figure.extent = 7;
  figure.originX = 251;
  figure.originY = 225;
  if (!PlaceFigure(figure, true)) std::abort();
}

void StartWindowOnce() {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_SCALE_FACTOR", "1", 1);
    InitDefaults();
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    CreateMainWindow();
    Settings fast = settings;
    fast.delay = 0;
    fast.idleTime = 0;
    StoreSettings(fast);
    SetComputePriority();
    while (PmDispatchPending() != 0) {
    }
    return true;
  }();
  (void)started;
}

// Runs the message loop until the status of generation GENERATIONS arrives;
// answers the probe latencies in microseconds.
std::vector<double> RunInWindow() {
  std::vector<double> latencies;
  // The poster's pause ends early when the run does, so that the run's time
  // does not include the rest of it.
  std::mutex probeLock;
  std::condition_variable probeEnd;
  bool probing = true;  // under probeLock
  std::atomic<bool> probeWaits{false};
  std::thread poster([&] {
    std::unique_lock lock(probeLock);
    while (probing) {
      if (!probeWaits.exchange(true)) {
        const auto stamp = static_cast<std::uint64_t>(NowNs());
        WinPostMsg(hwndClient, UM_PROBE, MPFROMLONG(static_cast<ULONG>(stamp)),
                   MPFROMLONG(static_cast<ULONG>(stamp >> 32)));
      }
      probeEnd.wait_for(lock, std::chrono::milliseconds(2), [&] { return !probing; });
    }
  });
  StartRun();
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (qmsg.msg == UM_PROBE) {
      const std::uint64_t stamp = LONGFROMMP(qmsg.mp1) | std::uint64_t{LONGFROMMP(qmsg.mp2)} << 32;
      latencies.push_back(static_cast<double>(NowNs() - static_cast<std::int64_t>(stamp)) / 1000.0);
      probeWaits.store(false);
      continue;
    }
    WinDispatchMsg(hab, &qmsg);
    if (qmsg.msg == UM_STATUS && LONGFROMMP(qmsg.mp2) >= GENERATIONS) break;
  }
  StopRun();
  WaitUntilParked();
  {
    std::lock_guard lock(probeLock);
    probing = false;
  }
  probeEnd.notify_all();
  poster.join();
  while (PmDispatchPending() != 0) {
  }
  return latencies;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_AcornInWindow(benchmark::State& state) {
  StartWindowOnce();
  std::vector<double> latencies;
  std::uint64_t generations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlaceAcorn();
    worldReady = 1;
    WinInvalidateRect(hwndClient, nullptr, FALSE);
    while (PmDispatchPending() != 0) {
    }
    state.ResumeTiming();
    const std::vector<double> run = RunInWindow();
    latencies.insert(latencies.end(), run.begin(), run.end());
    generations += world.generation;
  }
  state.counters["generations/s"] =
      benchmark::Counter(static_cast<double>(generations), benchmark::Counter::kIsRate);
  state.counters["probe_p50_us"] = Percentile(latencies, 0.50);
  state.counters["probe_p99_us"] = Percentile(latencies, 0.99);
  state.counters["probe_max_us"] = Percentile(latencies, 1.0);
  state.counters["probes"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_AcornInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same generations without the window, through the given output: with
// nothing drawn this is what quilby-run does.
std::uint64_t drawsCounted = 0;

void RunHeadless(benchmark::State& state, EngineOutput output) {
  if (world.banks[0] == nullptr) AllocateWorld();
  const EngineOutput kept = engineOutput;
  engineOutput = output;
  std::uint64_t generations = 0;
  drawsCounted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlaceAcorn();
    state.ResumeTiming();
    for (std::uint32_t g = 0; g < GENERATIONS; ++g) StepGeneration();
    generations += GENERATIONS;
  }
  engineOutput = kept;
  state.counters["generations/s"] =
      benchmark::Counter(static_cast<double>(generations), benchmark::Counter::kIsRate);
  if (output.DrawCell != nullptr || output.DrawCells != nullptr)
    state.counters["draws/generation"] = static_cast<double>(drawsCounted) / static_cast<double>(generations);
}

void BM_AcornHeadless(benchmark::State& state) { RunHeadless(state, {nullptr, nullptr, nullptr, nullptr}); }
BENCHMARK(BM_AcornHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every birth and death handed to an output that only counts them: what the
// step costs with drawing on, before any pel is set, once a call per draw
// (DrawCell) and once a call per step (DrawCells).
void CountDraw(std::uint16_t, std::uint16_t, std::int32_t) { ++drawsCounted; }
void CountDraws(const CellDraw*, std::uint32_t count) { drawsCounted += count; }

void BM_AcornCountingDraws(benchmark::State& state) {
  RunHeadless(state, {CountDraw, nullptr, nullptr, nullptr});
}
BENCHMARK(BM_AcornCountingDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_AcornCountingBatches(benchmark::State& state) {
  RunHeadless(state, {nullptr, nullptr, nullptr, CountDraws});
}
BENCHMARK(BM_AcornCountingBatches)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

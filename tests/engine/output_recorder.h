#pragma once
// The tests' recording EngineOutput: every draw, status and overflow that the
// engine, or the compute thread on its behalf, sends out, in the order sent
// and with its values, together with the size of every batch of draws.
// Safe to fill from any thread. The engine's tests read it after a step; the
// compute thread's tests wait on it, and add events of their own (the sleeps
// they observe) under its lock, so that the order shows them among the rest.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/step.h"

enum class Kind { Draw, Status, Overflow, Sleep };

struct Event {
  Kind kind;
  std::uint32_t a = 0;  // Draw: x; Status: count; Sleep: milliseconds
  std::uint32_t b = 0;  // Draw: y; Status: generation
  std::int32_t colour = 0;
  bool operator==(const Event&) const = default;
};

inline Event Status(std::uint32_t count, std::uint32_t generation) {
  return {Kind::Status, count, generation};
}
inline Event Sleep(std::uint32_t ms) { return {Kind::Sleep, ms}; }

inline void PrintTo(const Event& e, std::ostream* os) {
  static const char* names[] = {"Draw", "Status", "Overflow", "Sleep"};
  *os << names[static_cast<int>(e.kind)] << "(" << e.a << ", " << e.b << ", " << e.colour << ")";
}

// One drawn cell, as the engine's tests compare them.
struct Draw {
  std::uint16_t x;
  std::uint16_t y;
  std::int32_t colour;
  bool operator==(const Draw&) const = default;
};

inline void PrintTo(const Draw& d, std::ostream* os) {
  *os << "(" << d.x << ", " << d.y << ") in " << d.colour;
}

struct OutputRecorder {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Event> events;               // under lock
  std::vector<std::uint32_t> batchSizes;   // under lock: one per DrawCells call
  std::uint32_t batchesAfterOverflow = 0;  // under lock

  void Add(Event e) {
    {
      std::lock_guard guard(lock);
      events.push_back(e);
    }
    changed.notify_all();
  }

  // True once ready() holds, tested under the lock whenever something was
  // recorded; false after patience.
  template <typename Ready>
  bool WaitUntil(Ready ready, std::chrono::seconds patience) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, patience, ready);
  }

  // The events so far, which are then forgotten; the batch sizes stay.
  std::vector<Event> Take() {
    std::lock_guard guard(lock);
    return std::exchange(events, {});
  }
  void ClearEvents() { Take(); }

  // Everything forgotten, the batches too.
  void Reset() {
    std::lock_guard guard(lock);
    events.clear();
    batchSizes.clear();
    batchesAfterOverflow = 0;
  }

  std::vector<Draw> Draws() {
    std::lock_guard guard(lock);
    std::vector<Draw> draws;
    for (const Event& e : events)
      if (e.kind == Kind::Draw)
        draws.push_back({static_cast<std::uint16_t>(e.a), static_cast<std::uint16_t>(e.b), e.colour});
    return draws;
  }

  int Count(Kind kind) {
    std::lock_guard guard(lock);
    int n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }

  int Batches() {
    std::lock_guard guard(lock);
    return static_cast<int>(batchSizes.size());
  }
};

inline OutputRecorder recorder;

inline void RecordDraw(std::uint16_t x, std::uint16_t y, std::int32_t colour) {
  recorder.Add({Kind::Draw, x, y, colour});
}

// DrawCells: the draws one by one, as DrawCell would have them, and the batch.
inline void RecordDraws(const CellDraw* draws, std::uint32_t count) {
  {
    std::lock_guard guard(recorder.lock);
    bool overflowed = false;
    for (const Event& e : recorder.events) overflowed = overflowed || e.kind == Kind::Overflow;
    recorder.batchesAfterOverflow += overflowed;
    recorder.batchSizes.push_back(count);
    for (std::uint32_t i = 0; i < count; ++i)
      recorder.events.push_back({Kind::Draw, draws[i].x, draws[i].y, draws[i].colour});
  }
  recorder.changed.notify_all();
}

inline void RecordOverflow() { recorder.Add({Kind::Overflow}); }
inline void RecordStatus(std::uint32_t count, std::uint32_t generation) {
  recorder.Add(Status(count, generation));
}

#pragma once
// The run options: one live record, read by both threads.
//
// The window thread is the only writer. It may read the live record directly,
// but it changes it only through StoreSettings, because the compute thread
// reads delay after every generation without a lock: each field is stored
// whole, so the compute thread never sees a torn or half-written value. The
// Delay and Colour dialogs edit copies and hand them back the same way.

#include <cstddef>
#include <cstdint>

struct Settings {
  std::uint16_t cb;        // the record's size in bytes, always 7
  std::uint16_t delay;     // milliseconds after each generation, 0..100
  std::uint8_t idleTime;   // 1: the compute thread runs at idle-time priority
  std::uint8_t foreIndex;  // cell colour, 1..6 in the colour table
  std::uint8_t backIndex;  // background colour, 7..12 in the colour table
};

// The seven bytes of fields; the compiler rounds sizeof up to 8 for alignment.
constexpr std::uint16_t SETTINGS_SIZE = 7;
static_assert(offsetof(Settings, backIndex) + 1 == SETTINGS_SIZE);

// The defaults the program starts with.
constexpr Settings DEFAULT_SETTINGS = {SETTINGS_SIZE, 20, 1, 5, 7};

// The live record, holding DEFAULT_SETTINGS until the window thread stores
// others.
extern Settings settings;

// Copies edited over the live record, field by field, each a single atomic
// store. Window thread only.
void StoreSettings(const Settings& edited);

// The live delay, read with one atomic load; what the compute thread uses.
std::uint16_t CurrentDelay();

/*
 * Keeps the live options in a plain struct and reaches its fields across threads through temporary
 * atomic references.
 */
#include "control/settings.h"

#include <atomic>

Settings settings = DEFAULT_SETTINGS;

namespace {

template <typename Field>
void StoreField(Field& live, Field value) {
  // Relaxed order keeps each value whole but sets no order between fields for another thread.
  std::atomic_ref<Field>(live).store(value, std::memory_order_relaxed);
}

}  // namespace

void StoreSettings(const Settings& edited) {
  // Even cb is overwritten, so edited must be a complete record.
  StoreField(settings.cb, edited.cb);
  StoreField(settings.delay, edited.delay);
  StoreField(settings.idleTime, edited.idleTime);
  StoreField(settings.foreIndex, edited.foreIndex);
  StoreField(settings.backIndex, edited.backIndex);
}

std::uint16_t CurrentDelay() {
  return std::atomic_ref<std::uint16_t>(settings.delay).load(std::memory_order_relaxed);
}

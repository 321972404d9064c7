// The catalogue's header reading on arbitrary file contents, and the offset
// text rule on the same bytes: neither may read or write out of bounds, and
// both must keep their stated results.
// links: quilby_figures quilby_dos
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "figures/catalogue.h"
#include "figures/offset_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reader = std::make_unique<TextReader>();
  auto entry = std::make_unique<CatalogueEntry>();
  OpenTextMemory(*reader, data, size);
  ReadCatalogueHeader(*reader, *entry);
  CloseText(*reader);
  Check(entry->description.length <= MAX_DESCRIPTION_CHARS);
  Check(entry->description.length <= size);

  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint16_t value = 4242;
  bool ok = ParseOffsetText(text, value);
  if (text.empty()) Check(ok && value == 4242);
  if (!ok) Check(value == 4242);
  return 0;
}

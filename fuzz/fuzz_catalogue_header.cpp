// The catalogue's header reading on arbitrary file contents, and the offset
// text rule on the same bytes: neither may read or write out of bounds, and
// both must keep their stated results.
#include <charconv>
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
  // The first byte picks how many bytes the reader takes at a time, so that
  // lines, CR LF pairs and 0x1A bytes fall across block boundaries.
  if (size == 0) return 0;
  std::size_t blockSize = 1 + data[0] % 64;
  ++data, --size;
  OpenTextMemory(*reader, data, size, blockSize);
  ReadCatalogueHeader(*reader, *entry);
  CloseText(*reader);

  // The blocks must not change what is read.
  auto whole = std::make_unique<CatalogueEntry>();
  OpenTextMemory(*reader, data, size);
  ReadCatalogueHeader(*reader, *whole);
  CloseText(*reader);
  Check(Text(whole->description) == Text(entry->description));
  Check(whole->defaultX == entry->defaultX && whole->defaultY == entry->defaultY);
  Check(entry->description.length <= MAX_DESCRIPTION_CHARS);
  Check(entry->description.length <= size);

  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint16_t value = 4242;
  bool ok = ParseOffsetText(text, value);
  if (text.empty()) Check(ok && value == 4242);
  if (!ok) Check(value == 4242);
  // Short texts against the standard library's reading of a decimal number.
  if (!text.empty() && text.size() <= 18) {
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    long long number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    bool whole = error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
                 digits.front() != '+' && !(text.front() == '+' && digits.front() == '-');
    Check(ok == whole);
    if (ok) Check(value == static_cast<std::uint16_t>(number & 0xFFFF));
  }
  return 0;
}

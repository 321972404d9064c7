/*
 * Checks the parser of offset texts against a table: decimal digits with an optional sign are
 * accepted and reduced modulo 65536, so "-5" gives 65531 and "70000" gives 4464, while texts with
 * other characters or no digit are refused.
 */
#include "figures/offset_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseOffsetText, Table) {
  // Equals none of the parsed results in the table, so a write on a refused or empty text would
  // show.
  constexpr std::uint16_t UNCHANGED = 4321;
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t value;
  } cases[] = {
      {"", true, UNCHANGED},  // empty keeps the default
      {"0", true, 0},
      {"10", true, 10},
      {"999", true, 999},
      {"+7", true, 7},
      {"-5", true, 65531},
      {"-99", true, 65437},
      {"-0", true, 0},
      {"007", true, 7},
      {"65535", true, 65535},
      {"65536", true, 0},
      {"70000", true, 4464},
      {"-70000", true, 61072},
      {"99999999999999999999", true, 65535},
      {"12a", false, UNCHANGED},
      {" 12", false, UNCHANGED},
      {"12 ", false, UNCHANGED},
      {"+", false, UNCHANGED},
      {"-", false, UNCHANGED},
      {"+-1", false, UNCHANGED},
      {"1-2", false, UNCHANGED},
      {"1,2", false, UNCHANGED},
      {"0x1", false, UNCHANGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint16_t value = UNCHANGED;
    EXPECT_EQ(ParseOffsetText(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace

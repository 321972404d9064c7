/*
 * Checks how a number becomes text of limited width, first from NumberText directly and then as
 * SetItemNumber writes it into a child window. A number that is too long loses its leading digits,
 * not its last ones.
 */
#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/ui/window_fixture.h"

namespace {

struct NumberCase {
  std::int32_t value;
  int width;
  const char* text;
};

TEST(NumberText, KeepsTheLastDigitsBehindTheSign) {
  // A minus sign takes one place of the width and stays: -12345 in 5 becomes the sign and the last
  // four digits, 2345. Zeros among the kept digits stay too, so 100000 gives 00000.
  const NumberCase cases[] = {
      {0, 5, "0"},
      {7, 5, "7"},
      {4000, 5, "4000"},
      {99999, 5, "99999"},
      {100000, 5, "00000"},
      {123456, 5, "23456"},
      {1000000, 5, "00000"},
      {-1, 5, "-1"},
      {-9999, 5, "-9999"},
      {-12345, 5, "-2345"},
      {20, 3, "20"},
      {100, 3, "100"},
      {1234, 3, "234"},
      {1500, 3, "500"},
      {65529, 3, "529"},
      {-56, 3, "-56"},
      {-567, 3, "-67"},
      {INT32_MAX, 5, "83647"},
      {INT32_MIN, 5, "-3648"},
      {INT32_MIN, 3, "-48"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

TEST(SetItemNumber, WritesTheNumberTextOfWidthThree) {
  HWND owner = NULLHANDLE;
  CreateTestFrame(200, 100, &owner);
  // The id 7 is how SetItemNumber finds this window.
  const HWND item =
      WinCreateWindow(owner, "TESTPLAIN", "", WS_VISIBLE, 0, 0, 50, 20, owner, HWND_TOP, 7, nullptr, nullptr);
  struct Case {
    std::int32_t value;
    const char* text;
  };
  for (const Case& c : {Case{20, "20"}, Case{100, "100"}, Case{1500, "500"}, Case{-56, "-56"}}) {
    SetItemNumber(owner, 7, c.value);
    char text[16] = {};
    WinQueryWindowText(item, sizeof text, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace

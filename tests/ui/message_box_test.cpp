#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ui/window_fixture.h"

namespace {

struct NumberCase {
  std::int32_t value;
  int width;
  const char* text;
};

TEST(NumberText, KeepsTheLastDigitsBehindTheSign) {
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

// The recorder stands in for the real box.
struct RecordedBox {
  HWND owner;
  std::string text;
  std::string caption;
  USHORT style;
};
std::vector<RecordedBox> boxes;

USHORT RecordBox(HWND owner, PCSZ text, PCSZ caption, USHORT, USHORT style) {
  boxes.push_back({owner, text, caption, style});
  return MBID_OK;
}

TEST(ShowMessageBox, OneOkButtonNoIconEmptyCaption) {
  boxes.clear();
  PmSetMessageBoxHook(RecordBox);
  const HWND owner = CreateTestFrame();
  ShowMessageBox(owner, "", "Error in Numerical Format.");
  PmSetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "Error in Numerical Format.");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].style, MB_OK | MB_NOICON | MB_APPLMODAL);
  EXPECT_EQ(boxes[0].style & MB_MOVEABLE, 0);
}

TEST(ShowMessageBox, CutsTextsToTheirBuffers) {
  boxes.clear();
  PmSetMessageBoxHook(RecordBox);
  const std::string longText(300, 'x');
  ShowMessageBox(CreateTestFrame(), longText, longText);
  PmSetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string(254, 'x'));
  EXPECT_EQ(boxes[0].caption, std::string(254, 'x'));
}

}  // namespace

namespace {

TEST(SetItemNumber, WritesTheNumberTextOfWidthThree) {
  HWND owner = NULLHANDLE;
  CreateTestFrame(200, 100, &owner);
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

// The status window on its own: the line it builds and what it paints.

#include "ui/status.h"

#include <gtest/gtest.h>

#include "tests/ui/status_lines.h"
#include "tests/ui/window_fixture.h"
#include "ui/client.h"
#include "ui/front_end_state.h"

namespace {

TEST(StatusLine, FieldsAreLeftAlignedAndKeepTheirLastDigits) {
  for (const StatusLineCase& c : STATUS_LINES) {
    // The record's count has 16 bits, so the posted 0x00050003 becomes 3.
    const std::string line = StatusLine(StatusInfo{8, static_cast<std::uint16_t>(c.count), c.generation});
    EXPECT_EQ(line, c.line);
    // Label, five places and a blank take 7 + 5 + 1 = 13 characters, twice 26; QUILBY and its
    // blank bring that to 33, which leaves three for the version.
    EXPECT_EQ(line.size(), 36u);
  }
}

// Puts a status window of its own on a test frame. The tests read its record through the window
// pointer and find its text as the blue pels on the screen.
class StatusWindow : public testing::Test {
 protected:
  void SetUp() override {
    frame = CreateTestFrame(400, 120, &parent);
    // The 16 extra bytes per window make room for the pointer that Record reads at QWL_USER.
    WinRegisterClass(hab, "INFO", StatusWndProc, CS_SIZEREDRAW, 16);
    status = WinCreateWindow(parent, "INFO", "", WS_VISIBLE, 0, 0, 360, HEIGHT, parent, HWND_TOP, 1, nullptr,
                             nullptr);
    ASSERT_NE(status, NULLHANDLE);
    ps = CreateWindowPS(status);
    Settle();
  }
  void TearDown() override {
    // Released while its window still exists; destroying the frame then takes the status window
    // along.
    WinReleasePS(ps);
    WinDestroyWindow(frame);
  }

  const StatusInfo* Record() const {
    return static_cast<const StatusInfo*>(WinQueryWindowPtr(status, QWL_USER));
  }
  ULONG Rgb(LONG colour) const { return static_cast<ULONG>(GpiQueryRGBColor(ps, 0, colour)) & 0xFFFFFF; }
  PelBox BluePels(LONG x0 = 0, LONG x1 = 360) const {
    return FindPels(status, x0, 0, x1, HEIGHT, Rgb(CLR_BLUE));
  }

  static constexpr LONG HEIGHT = 40;  // taller than the program's, to see the top from the bottom
  HWND frame = NULLHANDLE;
  HWND parent = NULLHANDLE;
  HWND status = NULLHANDLE;
  HPS ps = NULLHANDLE;
};

TEST_F(StatusWindow, StartsWithBothNumbersZero) {
  const StatusInfo* info = Record();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->cb, 8);
  EXPECT_EQ(info->cellCount, 0);
  EXPECT_EQ(info->generation, 0);
  EXPECT_TRUE(BluePels().found);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(status, WM_ERASEBACKGROUND, 0, 0)), 1u);
}

TEST_F(StatusWindow, SetInfoTakesTheLowWordOfTheCountAndTheWholeGeneration) {
  // The low word 0x0FA0 is 4000 and 0xABCD is dropped. The generation keeps all 32 bits, so
  // 0x80000001 comes out negative.
  WinSendMsg(status, UM_SETINFO, MPFROMLONG(0xABCD0FA0), MPFROMLONG(0x80000001));
  EXPECT_EQ(Record()->cellCount, 4000);
  EXPECT_EQ(Record()->generation, static_cast<std::int32_t>(0x80000001));
}

TEST_F(StatusWindow, SetInfoAloneLeavesTheScreenAsItWas) {
  const PelBox before = BluePels();
  WinSendMsg(status, UM_SETINFO, MPFROMLONG(4000), MPFROMLONG(123456));
  // Gives a pending repaint its turn, so that unchanged pels show that UM_SETINFO asked for none.
  Settle();
  const PelBox after = BluePels();
  EXPECT_EQ(after.xRight, before.xRight);
  WinInvalidateRect(status, nullptr, FALSE);
  Settle();
  EXPECT_GT(BluePels().xRight, before.xRight) << "longer numbers reach further right";
}

TEST_F(StatusWindow, PaintsTheWholeLineFromTheTopLeftOfTheUpdateRectangle) {
  // Blank the window's image, then repaint only a part of it away from the
  // window's own corner.
  WinSendMsg(status, UM_SETINFO, MPFROMLONG(4000), MPFROMLONG(12));
  const RECTL part{120, 4, 360, 30};
  const RECTL whole{0, 0, 360, HEIGHT};
  const HPS paint = ps;
  // Red marks what the repaint leaves alone, since the line is drawn in blue on CLR_BACKGROUND.
  WinFillRect(paint, &whole, CLR_RED);
  WinInvalidateRect(status, &part, FALSE);
  Settle();
  const PelBox text = BluePels();
  ASSERT_TRUE(text.found);
  EXPECT_GE(text.xLeft, part.xLeft);
  EXPECT_LT(text.xLeft, part.xLeft + 6) << "the line starts at the left edge of the part";
  EXPECT_LT(text.yTop, part.yTop);
  // With y counted upwards and the part's top edge at 30, the topmost blue pel must lie from 24 to
  // 29.
  EXPECT_GE(text.yTop, part.yTop - 6) << "the line hangs from the top edge of the part";
  // Outside the part nothing was painted; inside, the background was.
  EXPECT_EQ(CountPelsOtherThan(status, 0, 0, part.xLeft, HEIGHT, Rgb(CLR_RED)).others, 0);
  // The two lowest rows of the part lie below the text, so just the background may show there.
  EXPECT_EQ(
      CountPelsOtherThan(status, part.xLeft, part.yBottom, part.xRight, part.yBottom + 2, Rgb(CLR_BACKGROUND))
          .others,
      0);
}

TEST_F(StatusWindow, AfterCloseTheReleasedRecordIsNeverUsed) {
  WinSendMsg(status, WM_CLOSE, 0, 0);
  EXPECT_EQ(Record(), nullptr);
  // With the record gone, neither new numbers nor a repaint may touch it or bring it back.
  WinSendMsg(status, UM_SETINFO, MPFROMLONG(1), MPFROMLONG(2));
  WinInvalidateRect(status, nullptr, FALSE);
  Settle();
  EXPECT_EQ(Record(), nullptr);
  // The close request posted WM_QUIT; take it out so that later tests see an
  // empty queue.
  QMSG msg;
  while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);
}

}  // namespace

/*
 * Checks what ShowMessageBox hands to the system's message box. A hook installed through
 * PmSetMessageBoxHook takes the call, copies its arguments into boxes and answers OK, so no box
 * waits for a user. Each test empties boxes first and removes the hook before it looks at them.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/window_fixture.h"

namespace {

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
  // The text and the caption each lose 46 of their 300 characters.
  EXPECT_EQ(boxes[0].text, std::string(254, 'x'));
  EXPECT_EQ(boxes[0].caption, std::string(254, 'x'));
}

}  // namespace

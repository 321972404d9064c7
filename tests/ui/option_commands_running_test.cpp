// The three commands while the simulation runs, on the program's own main
// window and compute thread: the priority class is checked on the compute
// thread itself, the colours on the client window's pels.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"
#include "platform/pmgpi.h"
#include "resources/option_dialogs.h"
#include "tests/ui/dialog_script.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/dialogs/option_commands.h"
#include "ui/front_end_state.h"
#include "ui/status.h"
#include "ui/viewport.h"

namespace {

// The compute thread's kernel id, learnt from inside the thread the first
// time it sleeps.
std::atomic<pid_t> computeKernelTid{0};

// The compute thread is the only one that sleeps.
void LearnComputeThread(ULONG) { computeKernelTid.store(static_cast<pid_t>(syscall(SYS_gettid))); }

// The class of the compute thread as it runs now. It is asked of the thread
// that sleeps next, since a thread that may not leave the idle-time class is
// replaced by a new one.
int ComputePolicy() {
  computeKernelTid.store(0);
  EXPECT_TRUE(DispatchUntil([] { return computeKernelTid.load() != 0; }));
  return sched_getscheduler(computeKernelTid.load());
}

// The generation the status window last showed. The status window's record
// belongs to the window thread, which is the one reading it here.
std::int32_t ShownGeneration() {
  return static_cast<const StatusInfo*>(WinQueryWindowPtr(hwndStatus, QWL_USER))->generation;
}

// Posts OK to a dialog only once the status window has moved on by two status
// posts, so that the dialog is seen to stay open while the run goes on.
constexpr USHORT UM_POLL = WM_USER + 0x50;
HWND pollWindow;
HWND pollDialog;
std::int32_t pollFrom;

MRESULT PollWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != UM_POLL) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (ShownGeneration() >= pollFrom + 16) {
    PostClick(pollDialog, DID_OK);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WinPostMsg(hwnd, UM_POLL, MPVOID, MPVOID);
  }
  return 0;
}

void OkOnceTheRunHasMovedOn(HWND dialog) {
  pollDialog = dialog;
  pollFrom = ShownGeneration();
  WinPostMsg(pollWindow, UM_POLL, MPVOID, MPVOID);
}

// A block, a still life, so that the cells stay where they are while the run
// goes on.
const std::vector<std::pair<int, int>> BLOCK = {{101, 98}, {102, 98}, {101, 99}, {102, 99}};

// Every test starts with the block in the default colours, running.
class RunningCommands : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetSleepObserver(LearnComputeThread);
    EnsureMainWindow();
    WinRegisterClass(hab, "TESTPOLL", PollWindowProc, 0, 0);
    pollWindow =
        WinCreateWindow(hwndClient, "TESTPOLL", "", 0, 0, 0, 0, 0, hwndClient, HWND_TOP, 0, nullptr, nullptr);
  }
  static void TearDownTestSuite() { SetSleepObserver(nullptr); }
  void SetUp() override {
    ASSERT_NE(pollWindow, NULLHANDLE);
    ResetWorld(BLOCK);
    StartRun();
    ASSERT_TRUE(DispatchUntil([] { return computeKernelTid.load() != 0 && ShownGeneration() >= 8; }));
  }
  void TearDown() override { ResetWorld({}); }
};

TEST_F(RunningCommands, DelayOkSetsThePriorityClassFromIdleTime) {
  struct Step {
    bool clickIdleTime;
    bool ok;
    int policy;  // afterwards, on the compute thread
  };
  const Step steps[] = {
      {false, true, SCHED_IDLE},                              // OK with the box still checked
      {true, false, SCHED_IDLE},                              // cleared, then Cancel: the class stays
      {true, true, SCHED_OTHER},                              // cleared and OK: the regular class at once
      {false, false, SCHED_OTHER}, {true, true, SCHED_IDLE},  // checked again and OK
  };
  EXPECT_EQ(ComputePolicy(), SCHED_IDLE) << "the thread starts in the idle-time class";
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "click " << s.clickIdleTime << ", ok " << s.ok);
    DialogScript script(IDD_DELAY, [&](HWND d) {
      if (s.clickIdleTime) PostClick(d, IDC_IDLE_TIME);
      PostClick(d, s.ok ? DID_OK : DID_CANCEL);
    });
    DelayCommand();
    EXPECT_EQ(script.runs(), 1);
    EXPECT_EQ(ComputePolicy(), s.policy)
        << "the idle-time class must be left for the regular one, with or without CAP_SYS_NICE";
    EXPECT_EQ(settings.idleTime, s.policy == SCHED_IDLE ? 1 : 0);
  }
}

TEST_F(RunningCommands, TheStatusLineKeepsUpdatingBehindTheDialogs) {
  for (USHORT id : {IDD_DELAY, IDD_COLOUR, IDD_ABOUT}) {
    SCOPED_TRACE(id);
    const std::int32_t before = ShownGeneration();
    DialogScript script(id, OkOnceTheRunHasMovedOn);
    if (id == IDD_DELAY) DelayCommand();
    if (id == IDD_COLOUR) ColourCommand();
    if (id == IDD_ABOUT) AboutCommand();
    EXPECT_EQ(script.runs(), 1);
    EXPECT_GE(ShownGeneration(), before + 16);
    EXPECT_EQ(running.load(), 1) << "the run goes on";
  }
}

// Checks every pel of the world's visible part: the block's four in the cell
// colour, all others in the background colour.
testing::AssertionResult ShowsBlockIn(LONG fore, LONG back) {
  const ULONG foreRgb = Rgb(fore);
  const ULONG backRgb = Rgb(back);
  for (const auto& [x, y] : BLOCK) {
    const POINTL p = CellPel(x, y);
    if (PmQueryPel(hwndClient, p.x, p.y) != foreRgb) {
      return testing::AssertionFailure() << "cell pel (" << p.x << ", " << p.y << ") is " << std::hex
                                         << PmQueryPel(hwndClient, p.x, p.y) << ", not " << foreRgb;
    }
  }
  const LONG top = std::min<LONG>(viewState.clientCy, 446 + STATUS_HEIGHT);
  const LONG right = std::min<LONG>(viewState.clientCx, 510);
  const PelCount others = CountPelsOtherThan(hwndClient, 0, STATUS_HEIGHT, right, top, backRgb);
  if (others.others != 4) {
    return testing::AssertionFailure()
           << others.others << " pels are not the background " << std::hex << backRgb << "; the first at ("
           << std::dec << others.firstX << ", " << others.firstY << ") is " << std::hex << others.firstRgb;
  }
  return testing::AssertionSuccess();
}

// The Colour command with fore and back chosen and OK pressed.
// Chooses the colourTable entries fore and back in the Colour dialog.
void ChooseColours(std::uint8_t fore, std::uint8_t back) {
  DialogScript script(IDD_COLOUR, [&](HWND d) {
    PostClick(d, COLOUR_BUTTON_BASE + fore);
    PostClick(d, COLOUR_BUTTON_BASE + back);
    PostClick(d, DID_OK);
  });
  ColourCommand();
  EXPECT_EQ(script.runs(), 1);
}

TEST_F(RunningCommands, ColourOkRepaintsInTheNewColoursWhileRunning) {
  struct Case {
    std::uint8_t fore, back;  // colourTable entries
    LONG foreColour, backColour;
  };
  const Case cases[] = {{5, 7, CLR_WHITE, CLR_BLACK},
                        {2, 9, CLR_YELLOW, CLR_BLUE},
                        {6, 12, CLR_PALEGRAY, CLR_DARKGRAY},
                        {1, 10, CLR_BLACK, CLR_DARKPINK},
                        {5, 7, CLR_WHITE, CLR_BLACK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fore) << " on " << int(c.back));
    ChooseColours(c.fore, c.back);
    ASSERT_EQ(running.load(), 1);
    EXPECT_TRUE(DispatchUntil([&] { return ShowsBlockIn(c.foreColour, c.backColour); }))
        << ShowsBlockIn(c.foreColour, c.backColour);
  }
}

// OK without a change still repaints: a stray pel drawn into the client
// disappears. Cancel leaves it, since nothing is repainted.
TEST_F(RunningCommands, ColourOkWithoutAChangeRepaintsAndCancelDoesNot) {
  ChooseColours(2, 9);
  ASSERT_TRUE(DispatchUntil([] { return ShowsBlockIn(CLR_YELLOW, CLR_BLUE); }));
  const ULONG red = Rgb(CLR_RED);
  DrawCell(200, 200, CLR_RED);
  ASSERT_EQ(PmQueryPel(hwndClient, 200, 200 + STATUS_HEIGHT), red);
  {
    DialogScript script(IDD_COLOUR, [](HWND d) {
      PostClick(d, COLOUR_BUTTON_BASE + 5);
      PostClick(d, DID_CANCEL);
    });
    ColourCommand();
    Settle();
    EXPECT_EQ(PmQueryPel(hwndClient, 200, 200 + STATUS_HEIGHT), red);
    EXPECT_EQ(foreColour.load(), CLR_YELLOW);
  }
  DialogScript script(IDD_COLOUR, [](HWND d) { PostClick(d, DID_OK); });
  ColourCommand();
  EXPECT_TRUE(DispatchUntil([] { return ShowsBlockIn(CLR_YELLOW, CLR_BLUE); }))
      << ShowsBlockIn(CLR_YELLOW, CLR_BLUE);
}

}  // namespace

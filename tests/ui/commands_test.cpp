// The main window's commands, through its real menu and accelerator keys:
// which items the rules enable, that a disabled command is never carried out,
// and Init and Add with the Select Figure dialog.

#include "ui/commands.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/compute.h"
#include "engine/step.h"
#include "engine/world.h"
#include "figures/choice.h"
#include "resources/main_window.h"
#include "resources/option_dialogs.h"
#include "resources/program.h"
#include "resources/select_figure_dialog.h"
#include "tests/thread_state.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/client.h"
#include "ui/front_end_state.h"
#include "ui/viewport.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// ---------------------------------------------------------------- Seams

std::vector<std::string> shownMessages;

USHORT RecordMessage(HWND, PCSZ text, PCSZ caption, USHORT, USHORT) {
  shownMessages.push_back(std::string(caption) + "|" + text);
  return MBID_OK;
}

// What the user does in the Select Figure dialog, run once it shows.
std::function<void(HWND)> dialogScript;
int dialogsShown;

// A dialog that no script expects is cancelled, so that a test fails rather
// than waits.
std::vector<USHORT> dialogTemplates;

void RunDialogScript(HWND dialog, USHORT templateId) {
  dialogTemplates.push_back(templateId);
  if (templateId == IDD_SELECT_FIGURE) ++dialogsShown;
  if (templateId == IDD_SELECT_FIGURE && dialogScript) {
    dialogScript(dialog);
  } else {
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
}

SHORT ItemCount(HWND dialog) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

// A script that selects list item index, types the offsets (null: leaves the
// defaults), clicks the given buttons and presses OK.
std::function<void(HWND)> Choose(SHORT index, const char* x = nullptr, const char* y = nullptr,
                                 std::vector<USHORT> clicks = {}) {
  return [=](HWND dialog) {
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_SELECTITEM, MPFROMSHORT(index), MPFROMLONG(TRUE));
    if (x != nullptr) WinSetDlgItemText(dialog, IDC_OFFSET_X, x);
    if (y != nullptr) WinSetDlgItemText(dialog, IDC_OFFSET_Y, y);
    for (USHORT item : clicks) WinSendDlgItemMsg(dialog, item, BM_CLICK, MPVOID, MPVOID);
    WinPostMsg(WinWindowFromID(dialog, DID_OK), BM_CLICK, MPVOID, MPVOID);
  };
}

std::function<void(HWND)> CancelDialog() {
  return [](HWND dialog) {
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  };
}

Cells CurrentCells() {
  Cells cells;
  ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) { cells.insert({x, y}); });
  return cells;
}

// The world cells of a figure file's cells (column, row) at an origin.
Cells Placed(const std::vector<std::pair<int, int>>& figure, int originX, int originY) {
  Cells cells;
  for (const auto& [column, row] : figure) cells.insert({originX + column, originY - row});
  return cells;
}

// The glider as its file draws it: -a- / --a / aaa.
const std::vector<std::pair<int, int>> GLIDER = {{2, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
const char GLIDER_PATTERN[] = "-a-\n--a\naaa\n";

// 1333 L-shaped triominoes four cells apart: 3999 cells, each of which becomes
// a block of four in the next generation, which is more than the world holds.
std::vector<std::pair<int, int>> OverflowingWorld() {
  std::vector<std::pair<int, int>> cells;
  for (int y = 2; cells.size() < 3999; y += 4) {
    for (int x = 2; x + 1 <= USABLE_COLUMNS && cells.size() < 3999; x += 4) {
      cells.insert(cells.end(), {{x, y}, {x + 1, y}, {x, y + 1}});
    }
  }
  return cells;
}

// ---------------------------------------------------------------- Fixture

class CommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    // ctest runs every test in a process of its own, which meets the window
    // as start-up left it; a test after another in one process is given the
    // same state again.
    static bool first = true;
    PmSetResources(&programResources);
    EnsureMainWindow();
    if (!first) {
      ResetWorld({});
      worldReady = 0;
    }
    first = false;
    menu = WinWindowFromID(hwndFrame, FID_MENU);
    ASSERT_NE(menu, NULLHANDLE);
    shownMessages.clear();
    dialogsShown = 0;
    dialogTemplates.clear();
    dialogScript = nullptr;
    PmSetMessageBoxHook(RecordMessage);
    PmSetDialogHook(RunDialogScript);
  }

  void TearDown() override {
    StopRun();
    WaitUntilParked();
    PmSetDialogHook(nullptr);
    PmSetMessageBoxHook(nullptr);
    dialogScript = nullptr;
  }

  bool Disabled(USHORT id) {
    return (SHORT1FROMMR(
                WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
  }

  // The items that show disabled once both submenus have been opened.
  std::set<USHORT> DisabledItems() {
    EXPECT_TRUE(PmOpenSubmenu(hwndFrame, IDM_LIFE));
    EXPECT_TRUE(PmOpenSubmenu(hwndFrame, IDM_OPTION));
    Settle();
    std::set<USHORT> disabled;
    for (USHORT id : {IDM_INIT, IDM_ADD, IDM_START, IDM_STOP, SC_CLOSE, IDM_DELAY, IDM_ENLARGE, IDM_SHRINK,
                      IDM_COLOUR, IDM_ABOUT}) {
      if (Disabled(id)) disabled.insert(id);
    }
    return disabled;
  }

  bool Press(char key) {
    const BOOL posted = PmPressAccelerator(hwndFrame, AF_CONTROL, key);
    Settle();
    return posted != FALSE;
  }

  // Init or Add through its key, with the given script in the dialog.
  void Command(char key, std::function<void(HWND)> script) {
    dialogScript = std::move(script);
    Press(key);
    dialogScript = nullptr;
  }

  void StartUntilOverflow() {
    ResetWorld(OverflowingWorld());
    ASSERT_TRUE(Press('S'));
    ASSERT_TRUE(DispatchUntil([] { return !shownMessages.empty(); }));
    ASSERT_EQ(shownMessages.front(), "|Too Many Cells. Program Stopped.");
    WaitUntilParked();
  }

  HWND menu = NULLHANDLE;
};

// ---------------------------------------------------------------- The menu

TEST_F(CommandsTest, AfterStartUpOnlyAddStartAndShrinkAreDisabled) {
  EXPECT_EQ(DisabledItems(), (std::set<USHORT>{IDM_ADD, IDM_START, IDM_SHRINK}));
}

TEST_F(CommandsTest, WhileRunningInitAndAddAreDisabledAndStartIsNot) {
  ResetWorld({{100, 100}, {101, 100}, {102, 100}});
  ASSERT_TRUE(Press('S'));
  ASSERT_EQ(running.load(), 1);
  EXPECT_EQ(DisabledItems(), (std::set<USHORT>{IDM_INIT, IDM_ADD, IDM_SHRINK}));
  // Neither key nor a command that slips past the menu opens the dialog.
  EXPECT_FALSE(Press('I'));
  EXPECT_FALSE(Press('A'));
  DoCommand(IDM_INIT);
  DoCommand(IDM_ADD);
  EXPECT_EQ(dialogsShown, 0);
  // Start again changes nothing; Stop stops.
  EXPECT_TRUE(Press('S'));
  EXPECT_EQ(running.load(), 1);
  EXPECT_TRUE(Press('T'));
  EXPECT_EQ(running.load(), 0);
}

TEST_F(CommandsTest, AfterAnOverflowInitAddAndStartAreEnabled) {
  StartUntilOverflow();
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(DisabledItems(), (std::set<USHORT>{IDM_SHRINK}));
}

TEST_F(CommandsTest, CellSizeKeysStopAtOneAndThree) {
  ASSERT_EQ(viewState.cellSize, 1);
  EXPECT_FALSE(Press('R'));
  EXPECT_EQ(viewState.cellSize, 1);

  EXPECT_TRUE(Press('L'));
  EXPECT_EQ(viewState.cellSize, 2);
  EXPECT_EQ(DisabledItems(), (std::set<USHORT>{IDM_ADD, IDM_START}));

  EXPECT_TRUE(Press('L'));
  EXPECT_EQ(viewState.cellSize, 3);
  EXPECT_EQ(DisabledItems(), (std::set<USHORT>{IDM_ADD, IDM_START, IDM_ENLARGE}));
  EXPECT_FALSE(Press('L'));
  DoCommand(IDM_ENLARGE);
  EXPECT_EQ(viewState.cellSize, 3);

  EXPECT_TRUE(Press('R'));
  EXPECT_TRUE(Press('R'));
  EXPECT_EQ(viewState.cellSize, 1);
  DoCommand(IDM_SHRINK);
  EXPECT_EQ(viewState.cellSize, 1);
}

TEST_F(CommandsTest, StartBeforeAnyFigureDoesNothing) {
  ASSERT_EQ(worldReady, 0);
  EXPECT_FALSE(Press('S'));
  DoCommand(IDM_START);
  EXPECT_EQ(running.load(), 0);
}

TEST_F(CommandsTest, KeysWithoutACommandDoNothing) {
  // Ctrl+C has no entry although the Colour item shows "^C"; Ctrl+F and
  // Ctrl+O give the submenu identifiers, which DoCommand ignores.
  EXPECT_FALSE(Press('C'));
  EXPECT_TRUE(Press('F'));
  EXPECT_TRUE(Press('O'));
  EXPECT_EQ(dialogsShown, 0);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(viewState.cellSize, 1);
}

TEST_F(CommandsTest, OptionCommandsAndAboutOpenTheirDialogs) {
  // Delay by its key, Colour (which has none) and About from the menu, also
  // while the simulation runs.
  ResetWorld({{100, 100}, {101, 100}, {102, 100}});
  ASSERT_TRUE(Press('S'));
  EXPECT_TRUE(Press('D'));
  EXPECT_TRUE(PmChooseMenuItem(menu, IDM_COLOUR));
  Settle();
  EXPECT_TRUE(PmChooseMenuItem(menu, IDM_ABOUT));
  Settle();
  EXPECT_EQ(dialogTemplates, (std::vector<USHORT>{IDD_DELAY, IDD_COLOUR, IDD_ABOUT}));
  EXPECT_EQ(running.load(), 1);
}

// ---------------------------------------------------------------- Init and Add

TEST_F(CommandsTest, InitAndAddPlaceTheChosenFigures) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  folder.Write("point.lif", "One cell", "40 30", "a\n");

  Command('I', Choose(0));
  ASSERT_EQ(dialogsShown, 1);
  const Cells glider = Placed(GLIDER, DEFAULT_ORIGIN_X, DEFAULT_ORIGIN_Y);
  EXPECT_EQ(CurrentCells(), glider);
  EXPECT_EQ(worldReady, 1);
  EXPECT_EQ(world.generation, 0u);
  Settle();
  for (const auto& [x, y] : glider) {
    const POINTL pel = CellPel(x, y);
    EXPECT_EQ(PmQueryPel(hwndClient, pel.x, pel.y), Rgb(CLR_WHITE)) << x << "," << y;
  }

  // Add the glider turned a quarter and mirrored, at offsets typed over the
  // defaults; then the single cell at its own defaults.
  Command('A', Choose(0, "100", "50", {IDC_ROTATE_90, IDC_MIRROR_HORIZ}));
  const std::vector<std::pair<int, int>> turnedMirrored = {{3, 2}, {2, 1}, {1, 3}, {1, 2}, {1, 1}};
  Cells expected = glider;
  expected.merge(Placed(turnedMirrored, 100, 50));
  EXPECT_EQ(CurrentCells(), expected);

  Command('A', Choose(1));
  expected.insert({41, 29});
  EXPECT_EQ(CurrentCells(), expected);
  EXPECT_EQ(dialogsShown, 3);
  EXPECT_TRUE(shownMessages.empty());

  // Init starts again from an empty world.
  Command('I', Choose(1, "0", "0"));
  EXPECT_EQ(CurrentCells(), Placed({{1, 1}}, DEFAULT_ORIGIN_X, DEFAULT_ORIGIN_Y));
}

// Ctrl+S typed right after Ctrl+I reaches the client while the dialog is
// open, since the dialog's loop goes on dispatching posted commands.
TEST_F(CommandsTest, AStartArrivingDuringTheDialogDoesNotRunOverThePlacement) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  ResetWorld({{50, 50}, {51, 50}, {52, 50}});
  bool ranDuringDialog = false;
  Command('I', [&](HWND dialog) {
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_START), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    PmDispatchPending();
    ranDuringDialog = running.load() == 1;
    Choose(0)(dialog);
  });
  EXPECT_TRUE(ranDuringDialog);
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(world.generation, 0u);
  EXPECT_EQ(CurrentCells(), Placed(GLIDER, DEFAULT_ORIGIN_X, DEFAULT_ORIGIN_Y));
  EXPECT_TRUE(Press('S'));
  EXPECT_EQ(running.load(), 1);
}

TEST_F(CommandsTest, CancelLeavesTheWorldAndStartAlone) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  Command('I', CancelDialog());
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(worldReady, 0);
  EXPECT_FALSE(Press('S'));
}

TEST_F(CommandsTest, EveryInitReadsTheFolderAgain) {
  FigureFolder folder;
  folder.Write("a.lif", "First", "0 0", "a\n");
  std::vector<SHORT> listed;
  auto count = [&](HWND dialog) {
    listed.push_back(ItemCount(dialog));
    CancelDialog()(dialog);
  };
  Command('I', count);
  folder.Write("b.lif", "Second", "0 0", "a\n");
  Command('I', count);
  folder.Remove("a.lif");
  folder.Remove("b.lif");
  Command('I', count);
  EXPECT_EQ(listed, (std::vector<SHORT>{1, 2, 0}));
}

TEST_F(CommandsTest, TheWaitPointerIsGoneWhileTheDialogShows) {
  FigureFolder folder;
  const HPOINTER before = WinQueryPointer(HWND_DESKTOP);
  const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  HPOINTER during = wait;
  Command('I', [&](HWND dialog) {
    during = WinQueryPointer(HWND_DESKTOP);
    CancelDialog()(dialog);
  });
  EXPECT_NE(during, wait);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), before);
}

// A figure that is not placed is reported, and the world stays as it was.
struct RefusalCase {
  const char* name;
  bool worldBefore;  // cells are live before the command
  char key;
  SHORT item;  // 0 big.lif, 1 gone.lif, 2 pair.lif
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedFigureTest : public CommandsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFigureTest, IsReportedAndChangesNothing) {
  const RefusalCase& c = GetParam();
  FigureFolder folder;
  std::string big;
  for (int row = 0; row < 40; ++row) big += std::string(30, 'a') + "\n";  // 1200 cells
  folder.Write("big.lif", "Too big", "0 0", big);
  folder.Write("gone.lif", "Vanishes after the scan", "0 0", "a\n");
  folder.Write("pair.lif", "Two cells", "0 0", "aa\n");
  // 3999 cells: the pair placed clear of them is one cell too many.
  if (c.worldBefore) ResetWorld(OverflowingWorld());
  const Cells cellsBefore = CurrentCells();
  const std::uint8_t readyBefore = worldReady;

  Command(c.key, [&](HWND dialog) {
    folder.Remove("gone.lif");
    Choose(c.item, "20", "400")(dialog);
  });

  ASSERT_EQ(dialogsShown, 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{std::string("|") + c.message});
  EXPECT_EQ(CurrentCells(), cellsBefore);
  EXPECT_EQ(worldReady, readyBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFigureTest,
    testing::Values(RefusalCase{"InitTooManyInFigure", false, 'I', 0, "Too Many Cells in Figure."},
                    RefusalCase{"InitCannotRead", false, 'I', 1, "Cannot Read Figure File."},
                    RefusalCase{"InitCannotReadKeepsTheWorld", true, 'I', 1, "Cannot Read Figure File."},
                    RefusalCase{"AddTooManyInFigure", true, 'A', 0, "Too Many Cells in Figure."},
                    RefusalCase{"AddFillsTheWorld", true, 'A', 2, "Too Many Cells. Figure Not Placed."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- Typed ahead

// Keys typed faster than a dialog opens all become commands before it shows,
// and its loop then dispatches them, as it dispatches every posted message.
// Only the first dialog may open: one over another hides it, and takes the
// keys meant for it.
struct TypedAheadCase {
  const char* name;
  std::vector<USHORT> typed;  // commands, each by its key or, without one, its menu item
  USHORT opens;               // the one dialog that shows
};

void PrintTo(const TypedAheadCase& c, std::ostream* out) { *out << c.name; }

class TypedAheadTest : public CommandsTest, public testing::WithParamInterface<TypedAheadCase> {
 protected:
  // Posts the command as the user's key or click would, without dispatching.
  void Type(USHORT command) {
    static const std::pair<USHORT, char> keys[] = {{IDM_INIT, 'I'}, {IDM_ADD, 'A'}, {IDM_DELAY, 'D'}};
    for (auto [id, key] : keys) {
      if (id == command) {
        ASSERT_TRUE(PmPressAccelerator(hwndFrame, AF_CONTROL, key));
        return;
      }
    }
    ASSERT_TRUE(PmChooseMenuItem(menu, command));
  }
};

TEST_P(TypedAheadTest, OnlyTheFirstDialogOpens) {
  const TypedAheadCase& c = GetParam();
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  ResetWorld({{50, 50}, {51, 50}, {52, 50}});  // so that Add is enabled
  for (USHORT command : c.typed) Type(command);
  Settle();  // every dialog that shows is cancelled by the hook
  EXPECT_EQ(dialogTemplates, std::vector<USHORT>{c.opens});
  EXPECT_EQ(CurrentCells(), (Cells{{50, 50}, {51, 50}, {52, 50}}));

  // Once it has ended, the same command opens its dialog again.
  Type(c.typed.front());
  Settle();
  EXPECT_EQ(dialogTemplates, (std::vector<USHORT>{c.opens, c.opens}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedAheadTest,
    testing::Values(TypedAheadCase{"InitInit", {IDM_INIT, IDM_INIT}, IDD_SELECT_FIGURE},
                    TypedAheadCase{"AddAddAdd", {IDM_ADD, IDM_ADD, IDM_ADD}, IDD_SELECT_FIGURE},
                    TypedAheadCase{"DelayDelay", {IDM_DELAY, IDM_DELAY}, IDD_DELAY},
                    TypedAheadCase{"ColourColour", {IDM_COLOUR, IDM_COLOUR}, IDD_COLOUR},
                    TypedAheadCase{"AboutAbout", {IDM_ABOUT, IDM_ABOUT}, IDD_ABOUT},
                    TypedAheadCase{"InitThenEveryOther",
                                   {IDM_INIT, IDM_ADD, IDM_DELAY, IDM_COLOUR, IDM_ABOUT},
                                   IDD_SELECT_FIGURE},
                    TypedAheadCase{"DelayThenInit", {IDM_DELAY, IDM_INIT}, IDD_DELAY}),
    [](const testing::TestParamInfo<TypedAheadCase>& info) { return std::string(info.param.name); });

// A message box runs a loop of its own, and a command typed ahead of it
// arrives meanwhile, as it would during a dialog.
TEST_F(CommandsTest, ACommandTypedAheadOfAMessageBoxOpensNoDialog) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  PmSetMessageBoxHook([](HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) -> USHORT {
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_INIT), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PmDispatchPending();
    return RecordMessage(owner, text, caption, id, style);
  });
  StartUntilOverflow();
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_TRUE(dialogTemplates.empty());
  // With the box gone, Init opens its dialog again.
  EXPECT_TRUE(Press('I'));
  EXPECT_EQ(dialogTemplates, std::vector<USHORT>{IDD_SELECT_FIGURE});
}

// ---------------------------------------------------------------- The hand-over

// Holds the compute thread inside a generation step: the first batch of
// draws with a death in it after arming waits until the window thread is in
// the hand-over. WaitUntilParked lifts an idle-time thread to the regular
// class while it waits for it (control/compute.h), so the held thread sees
// the hand-over begin in its own scheduling class; where this user may not
// lift a thread, it sees the window thread, after OK, blocked in a futex
// wait, which is the wait for the park (the held thread holds no lock the
// window thread could be waiting for). A step hands its draws over before
// it ends, so the hold is inside the step.
struct StepGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false;
  bool entered = false;
  bool idleWhenEntered = false;
  bool heldToDeadline = false;
  pid_t windowTid = 0;
  std::atomic<bool> okPressed{false};
};
StepGate gate;

bool WindowThreadInHandOver() {
  return sched_getscheduler(0) == SCHED_OTHER || (gate.okPressed.load() && BlockedInFutex(gate.windowTid));
}

void GatedDrawCells(const CellDraw* draws, std::uint32_t count) {
  const bool death =
      std::any_of(draws, draws + count, [](const CellDraw& d) { return d.colour == backColour.load(); });
  if (death) {
    std::unique_lock lock(gate.mutex);
    if (gate.armed && !gate.entered) {
      gate.entered = true;
      gate.idleWhenEntered = sched_getscheduler(0) == SCHED_IDLE;
      gate.changed.notify_all();
      lock.unlock();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!WindowThreadInHandOver() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      lock.lock();
      gate.heldToDeadline = !WindowThreadInHandOver();
    }
  }
  frontEndOutput.DrawCells(draws, count);
}

TEST_F(CommandsTest, InitRightAfterStopWaitsForTheStepInProgress) {
  gate.windowTid = static_cast<pid_t>(syscall(SYS_gettid));
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", GLIDER_PATTERN);
  // A blinker: every step has deaths, so the gate is met inside a step.
  ResetWorld({{50, 50}, {51, 50}, {52, 50}});
  // In the idle-time class, which the hand-over lifts the thread out of.
  SetComputePriority();
  engineOutput.DrawCells = GatedDrawCells;
  {
    std::lock_guard lock(gate.mutex);
    gate.armed = true;
  }
  ASSERT_TRUE(Press('S'));
  {
    std::unique_lock lock(gate.mutex);
    ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [] { return gate.entered; }));
    ASSERT_TRUE(gate.idleWhenEntered);
  }
  ASSERT_TRUE(Press('T'));

  // The step is let go only once the window thread waits for it, after the
  // user has pressed OK: a placement that did not wait would be done by
  // then, and the rest of the step would run over the new world.
  Command('I', [](HWND dialog) {
    Choose(0)(dialog);
    gate.okPressed.store(true);
  });
  WaitUntilParked();
  engineOutput = frontEndOutput;
  {
    std::lock_guard lock(gate.mutex);
    EXPECT_FALSE(gate.heldToDeadline) << "the window thread was not seen in the hand-over";
  }

  EXPECT_EQ(world.generation, 0u);
  EXPECT_EQ(CurrentCells(), Placed(GLIDER, DEFAULT_ORIGIN_X, DEFAULT_ORIGIN_Y));
  EXPECT_EQ(worldReady, 1);
}

}  // namespace

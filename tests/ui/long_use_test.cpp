// Long use of the program's dialogs: every opening makes and destroys the
// dialog's windows, so their records must come back for the next one.
//
// How many openings that takes follows from the layer's table: a slot that
// is freed is handed out again oldest first once 256 are free, so the W
// windows of a dialog cycle through about 256 + W slots and each slot comes
// back every (256 + W) / W openings (about 14 for Select Figure). The test
// opens the dialog until every slot it has used has been handed out
// REUSES times, each time under a new generation of its handles, and fails
// if the slots keep growing instead. Memory is measured over the second half
// of the run, once the dialogs' slots, fonts and caches have all been made:
// it must stay flat there. Then the dialog must still place a figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

#include "engine/world.h"
#include "resources/main_window.h"
#include "resources/program.h"
#include "resources/select_figure_dialog.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/commands.h"
#include "ui/front_end_state.h"

namespace {

// Times each slot of the dialogs' windows is handed out.
constexpr int REUSES = 200;
// Growth of resident memory over the second half that still counts as flat:
// a dialog's widgets left behind at each opening would add far more.
constexpr long FLAT_KB = 1024;

struct Slot {
  int handedOut = 0;
  USHORT generation = 0;
  bool generationsRose = true;  // each handing out came with a newer generation
};

std::map<USHORT, Slot> slots;
int dialogsShown;
bool chooseFirst;

void Note(HWND hwnd) {
  if (hwnd == NULLHANDLE) return;
  Slot& slot = slots[USHORT(hwnd & 0xFFFF)];
  const auto generation = USHORT(hwnd >> 16);
  if (slot.handedOut > 0) {
    // Windows that the test does not look at (the statics) may have had the
    // slot in between: the generation has moved on, by one or more.
    const auto step = USHORT(generation - slot.generation);
    if (step == 0 || step >= 0x8000) slot.generationsRose = false;
  }
  slot.generation = generation;
  ++slot.handedOut;
}

// The dialog's window and every control of its template that has an id of
// its own.
void NoteWindows(HWND dialog) {
  Note(dialog);
  for (USHORT i = 1; i < selectFigureDialog.count; ++i)
    if (selectFigureDialog.items[i].id != DID_NONE)
      Note(WinWindowFromID(dialog, selectFigureDialog.items[i].id));
}

void RunSelectFigure(HWND dialog, USHORT templateId) {
  if (templateId != IDD_SELECT_FIGURE) return;
  ++dialogsShown;
  NoteWindows(dialog);
  if (chooseFirst) {
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    WinPostMsg(WinWindowFromID(dialog, DID_OK), BM_CLICK, MPVOID, MPVOID);
  } else {
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
}

// The resident memory in kB, as the kernel counts it.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int FewestHandedOut() {
  int fewest = slots.empty() ? 0 : slots.begin()->second.handedOut;
  for (const auto& [number, slot] : slots) fewest = std::min(fewest, slot.handedOut);
  return fewest;
}

TEST(LongUse, SelectFigureReusesEverySlotManyTimesAndStillPlacesAFigure) {
  PmSetResources(&programResources);
  EnsureMainWindow();
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", "-a-\n--a\naaa\n");
  PmSetDialogHook(RunSelectFigure);

  DoCommand(IDM_INIT);
  ASSERT_EQ(dialogsShown, 1);
  const size_t perOpening = slots.size();
  // Freed slots come back once 256 are free: the dialogs need at most that
  // many slots beyond one dialog's own, and twice that bounds the run.
  const size_t mostSlots = 256 + 2 * perOpening;
  const int mostOpenings = int(2 * REUSES * mostSlots / perOpening);

  const auto start = std::chrono::steady_clock::now();
  long residentHalfway = -1;
  while (FewestHandedOut() < REUSES) {
    const int shown = dialogsShown;
    DoCommand(IDM_INIT);
    ASSERT_EQ(dialogsShown, shown + 1) << "the dialog did not open";
    ASSERT_LE(slots.size(), mostSlots) << "the records of closed dialogs do not come back";
    ASSERT_LE(dialogsShown, mostOpenings) << "the slots are not handed out in turn";
    if (residentHalfway < 0 && FewestHandedOut() >= REUSES / 2) residentHalfway = ResidentKb();
  }
  const int openings = dialogsShown;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const long residentAfter = ResidentKb();
  std::printf(
      "%d openings of Select Figure in %.1f s (%.0f us each) over %zu slots, %zu a dialog; resident "
      "memory %ld kB halfway, %ld kB after\n",
      openings, took.count(), took.count() * 1e6 / openings, slots.size(), perOpening, residentHalfway,
      residentAfter);
  for (const auto& [number, slot] : slots)
    EXPECT_TRUE(slot.generationsRose) << "slot " << number << " came back without a new generation";
  EXPECT_LE(residentAfter - residentHalfway, FLAT_KB) << "memory grew over the second half";
  EXPECT_EQ(worldReady, 0);

  chooseFirst = true;
  DoCommand(IDM_INIT);
  PmSetDialogHook(nullptr);
  EXPECT_EQ(dialogsShown, openings + 1);
  EXPECT_EQ(worldReady, 1);
  EXPECT_EQ(CurrentCount(), 5u);
}

}  // namespace

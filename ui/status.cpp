#include "ui/status.h"

#include "quilby_version.h"
#include "ui/front_end_state.h"
#include "ui/number_text.h"

namespace {

constexpr char STATUS_TEMPLATE[] = "CELL :       TIME :       QUILBY " QUILBY_VERSION;
// PaintStatus passes STATUS_LINE_LENGTH as the character count, so a version text of another
// length must stop the build.
static_assert(sizeof STATUS_TEMPLATE - 1 == STATUS_LINE_LENGTH);

// 0-based places of the two fields in the line.
constexpr std::size_t COUNT_FIELD = 7;
constexpr std::size_t GENERATION_FIELD = 20;
// The fields cover places 7 to 11 and 20 to 24, which leaves a blank before TIME and before
// QUILBY.
constexpr int FIELD_WIDTH = 5;

StatusInfo* Record(HWND hwnd) { return static_cast<StatusInfo*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

MRESULT CreateStatus(HWND hwnd) {
  WinSetWindowPtr(hwnd, QWL_USER, new StatusInfo{sizeof(StatusInfo), 0, 0});
  PmSetWindowRole(hwnd, PMROLE_STATUSLINE);
  return 0;
}

// What a screen reader reads: the line as drawn is the status window's text,
// and the world it counts (the owner) is described by the same numbers.
void TellStatus(HWND hwnd, const StatusInfo& info, const std::string& line) {
  WinSetWindowText(hwnd, line.c_str());
  const std::string description = "live cells " + NumberText(info.cellCount, FIELD_WIDTH) + ", generation " +
                                  NumberText(info.generation, FIELD_WIDTH);
  PmSetWindowDescription(WinQueryWindow(hwnd, QW_OWNER, FALSE), description.c_str());
}

MRESULT SetInfo(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (StatusInfo* info = Record(hwnd)) {
    info->cellCount = SHORT1FROMMP(mp1);
    info->generation = static_cast<std::int32_t>(LONGFROMMP(mp2));
  }
  return 0;
}

MRESULT PaintStatus(HWND hwnd) {
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (const StatusInfo* info = Record(hwnd)) {
    const std::string line = StatusLine(*info);
    TellStatus(hwnd, *info, line);
    WinDrawText(hps, STATUS_LINE_LENGTH, line.c_str(), &update, CLR_BLUE, CLR_BACKGROUND,
                DT_LEFT | DT_TOP | DT_ERASERECT);
  }
  WinEndPaint(hps);
  return 0;
}

void ReleaseRecord(HWND hwnd) {
  // Deleting null does nothing, so clearing the pointer lets WM_DESTROY follow WM_CLOSE without
  // freeing the record twice.
  delete Record(hwnd);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

MRESULT CloseStatus(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ReleaseRecord(hwnd);
  return WinDefWindowProc(hwnd, WM_CLOSE, mp1, mp2);
}

// The window goes with the message queue at the end of the run; its record
// goes with it rather than outliving every pointer to it.
MRESULT DestroyStatus(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ReleaseRecord(hwnd);
  return WinDefWindowProc(hwnd, WM_DESTROY, mp1, mp2);
}

}  // namespace

static_assert(sizeof(StatusInfo) == 8);

std::string StatusLine(const StatusInfo& info) {
  std::string line = STATUS_TEMPLATE;
  const std::string count = NumberText(info.cellCount, FIELD_WIDTH);
  const std::string generation = NumberText(info.generation, FIELD_WIDTH);
  // Overwrites as many blanks as the number has characters, so the line keeps its length: 42 fills
  // places 7 and 8.
  line.replace(COUNT_FIELD, count.size(), count);
  line.replace(GENERATION_FIELD, generation.size(), generation);
  return line;
}

MRESULT StatusWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return CreateStatus(hwnd);
    case UM_SETINFO: return SetInfo(hwnd, mp1, mp2);
    case WM_PAINT: return PaintStatus(hwnd);
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    case WM_CLOSE: return CloseStatus(hwnd, mp1, mp2);
    case WM_DESTROY: return DestroyStatus(hwnd, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

/*
 * Feeds scripted input to modal dialogs through the platform's dialog hook. A DialogScript stores
 * its template, function and count in file-wide variables and installs RunScript, which calls the
 * function when a matching dialog is reported. The Post helpers only queue messages, so the script
 * returns before the dialog acts on them.
 */
#include "tests/ui/dialog_script.h"

#include "engine/step.h"
#include "platform/pm_testing.h"
#include "platform/pmgpi.h"
#include "resources/program.h"
#include "ui/client.h"

namespace {

USHORT scriptTemplate;
std::function<void(HWND)> currentScript;
int scriptRuns;

void RunScript(HWND dialog, USHORT templateId) {
  if (templateId != scriptTemplate || !currentScript) return;
  ++scriptRuns;
  currentScript(dialog);
}

}  // namespace

void BindProgramResources() { PmSetResources(&programResources); }

void ResetRunOptions() {
  static bool started = false;
  if (!started) {
    InitDefaults();
    started = true;
  }
  settings = DEFAULT_SETTINGS;
  foreColour.store(CLR_WHITE);
  backColour.store(CLR_BLACK);
}

// The state is shared, so only one DialogScript may be alive at a time: a second would replace the
// first one's script and reset its count.
DialogScript::DialogScript(USHORT templateId, std::function<void(HWND dialog)> script) {
  scriptTemplate = templateId;
  currentScript = std::move(script);
  scriptRuns = 0;
  PmSetDialogHook(RunScript);
}

DialogScript::~DialogScript() {
  PmSetDialogHook(nullptr);
  currentScript = nullptr;
}

int DialogScript::runs() const { return scriptRuns; }

void PostClick(HWND dialog, USHORT item) {
  WinPostMsg(WinWindowFromID(dialog, item), BM_CLICK, MPVOID, MPVOID);
}

void PostScroll(HWND dialog, USHORT item, USHORT command, SHORT position) {
  WinPostMsg(dialog, WM_HSCROLL, MPFROMSHORT(item), MPFROM2SHORT(static_cast<USHORT>(position), command));
}

void PostCommand(HWND dialog, USHORT id) {
  WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

bool operator==(const Settings& a, const Settings& b) {
  return a.cb == b.cb && a.delay == b.delay && a.idleTime == b.idleTime && a.foreIndex == b.foreIndex &&
         a.backIndex == b.backIndex;
}

// The int casts print the byte-sized fields as numbers; otherwise they would come out as
// characters.
std::ostream& operator<<(std::ostream& out, const Settings& s) {
  return out << "{cb " << s.cb << ", delay " << s.delay << ", idleTime " << int(s.idleTime) << ", fore "
             << int(s.foreIndex) << ", back " << int(s.backIndex) << "}";
}

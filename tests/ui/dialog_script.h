#pragma once
// Runs modal dialogs from a test: while a script is set, the dialog hook hands
// it every dialog of the chosen template as soon as it shows, and the script
// posts what a user would do (clicks, scroll actions, commands). The dialog's
// own loop then carries them out in order.

#include <functional>
#include <ostream>

#include "control/settings.h"
#include "platform/pmwin.h"

// Binds the program's own resources, the dialog templates among them.
void BindProgramResources();

// The program's defaults: the first call runs InitDefaults (which also
// allocates the world), later ones put Settings and the two colours back.
void ResetRunOptions();

// While alive, every dialog of templateId that shows is handed to script;
// afterwards no hook is set.
class DialogScript {
 public:
  DialogScript(USHORT templateId, std::function<void(HWND dialog)> script);
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // How many dialogs of the template the script was given.
  int runs() const;
};

// What a user does in a dialog, posted so that the dialog's loop handles it.
void PostClick(HWND dialog, USHORT item);                                       // BM_CLICK on the item
void PostScroll(HWND dialog, USHORT item, USHORT command, SHORT position = 0);  // WM_HSCROLL from it
void PostCommand(HWND dialog, USHORT id);  // WM_COMMAND, as Esc gives DID_CANCEL

bool operator==(const Settings& a, const Settings& b);
std::ostream& operator<<(std::ostream& out, const Settings& s);

// The main routine: the command line and the start folder, start-up, the
// message loop and shut-down.

#include "ui/client.h"
#include "ui/front_end_state.h"
#include "ui/start.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!PrepareStart(argc, argv, status)) return status;
  InitDefaults();
  hab = WinInitialize(0);
  PmSetDisplayLostHook(LoseDisplay);
  hmq = WinCreateMsgQueue(hab, 0);
  CreateMainWindow();
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  ShutDown();
  return 0;
}

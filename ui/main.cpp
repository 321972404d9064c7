// The main routine: start-up, the message loop and shut-down. The program
// takes no arguments and reads no environment of its own.

#include "ui/client.h"

int main() {
  InitDefaults();
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  CreateMainWindow();
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  ShutDown();
  return 0;
}

/*
 * Defines the shared front-end variables once; all start zeroed, having static storage.
 */
#include "ui/front_end_state.h"

HAB hab;
HMQ hmq;
HWND hwndFrame;
HWND hwndClient;
HWND hwndHScroll;
HWND hwndVScroll;
HWND hwndStatus;
HPS hpsClient;
QMSG qmsg;
char clientClass[10];
char statusClass[10];
ULONG frameFlags;
LONG colourTable[13];
std::uint8_t worldReady;

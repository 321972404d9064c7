#pragma once
// The front end's shared state: the single instances that the client, the
// viewport, the status window and the commands all use, and the private
// messages between the main window's windows.
//
// The window thread owns all of it. The compute thread reads only hwndClient,
// to post UM_STATUS and UM_OVERFLOW to it, and draws through hpsClient (the
// viewport's DrawCell and DrawCells). Everything starts at zero until
// InitDefaults, start-up or the client's WM_CREATE sets it.

#include <cstdint>

#include "platform/pmgpi.h"
#include "platform/pmwin.h"

// Private messages of the main window.
constexpr USHORT UM_OVERFLOW = 0x1002;  // posted to the client: the cell slots ran out
constexpr USHORT UM_STATUS = 0x1003;    // posted to the client: mp1 live cells, mp2 generation
constexpr USHORT UM_SETINFO = 0x1004;   // sent to the status window: the same two values

extern HAB hab;
extern HMQ hmq;
extern HWND hwndFrame;
extern HWND hwndClient;
extern HWND hwndHScroll;  // the frame's scroll bars, fetched at WM_CREATE
extern HWND hwndVScroll;
extern HWND hwndStatus;
extern HPS hpsClient;  // the one presentation space that cells are drawn through
extern QMSG qmsg;
extern char clientClass[10];     // "LIFE"
extern char statusClass[10];     // "INFO"
extern ULONG frameFlags;         // 0xC8FF
extern LONG colourTable[13];     // colourTable[1..12]: six cell colours, then six backgrounds
extern std::uint8_t worldReady;  // 1 once a figure has been placed; window thread only

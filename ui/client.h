#pragma once
// The main window's client (class "LIFE"), start-up and shut-down.
//
// The client paints the background and, while the simulation is stopped, all
// live cells; it keeps the client size and the status window's place, and
// hands commands and menu initialisation to the commands, scroll notifications
// to the viewport, status figures to the status window and the overflow report
// to a message box. The compute thread reaches it only by posting UM_STATUS and
// UM_OVERFLOW to hwndClient.

#include <cstdint>

#include "engine/step.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

// The front end's side of the engine's output: DrawCell and DrawCells of the
// viewport, and PostOverflow and PostStatus, which post to hwndClient and
// never wait.
void PostOverflow();
void PostStatus(std::uint32_t count, std::uint32_t generation);
extern const EngineOutput frontEndOutput;

// Sets every default of a run: class names, frame flags, Settings, colour table
// and colours, cell size 1 with offsets 0, repaintPending 1, the engine output;
// then allocates the world. Ends the program if memory runs out.
void InitDefaults();

// Opens the window device context of hwnd and creates on it a micro
// presentation space in pels, associated with it, of the device's page size.
HPS CreateWindowPS(HWND hwnd);

// Binds the program's resources (the menu, accelerators, dialogs and icon),
// registers class "LIFE", creates the frame with frameFlags and an empty title
// and places it at (50, 50), 560 x 520; the client's creation starts the
// compute thread (blocked) and creates the status window. Needs hab.
void CreateMainWindow();

// Ends the run after the message loop: the compute thread, parked already by
// WM_CLOSE, is ended and joined, then the queue, the anchor block and the world
// are released.
void ShutDown();

// The end of a run whose display has gone away: parks the compute thread, so
// that it draws into nothing the process end could tear down, and says why
// on standard error. The window layer then ends the process with status 1.
void LoseDisplay(PCSZ why);

// The window procedure of class "LIFE". After WM_CLOSE it draws nothing and
// lets commands, menu initialisation, UM_STATUS and UM_OVERFLOW go, since the
// presentation space is gone and the run is over.
MRESULT ClientWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

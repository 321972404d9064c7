#pragma once
// Kernel services: threads and their priority, RAM semaphores, sleeping and
// the directory search, under their usual names. This layer knows no window;
// it is plain POSIX and the C++ standard library.

#include <cstdint>

using BYTE = std::uint8_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using APIRET = USHORT;  // 0 is success
using TID = USHORT;
using PTID = TID*;
using PBYTE = BYTE*;
using PUSHORT = USHORT*;
using HDIR = USHORT;
using PHDIR = HDIR*;
using HSEM = void*;  // a RAM semaphore is the address of a 32-bit word
using PFNTHREAD = void (*)();

// ---------------------------------------------------------------- Threads

constexpr USHORT PRTYS_THREAD = 2;
constexpr USHORT PRTYC_IDLETIME = 1;
constexpr USHORT PRTYC_REGULAR = 2;

// Starts a thread running procedure and stores its id in *tid. The stack
// argument is accepted for the caller's sake; the thread gets a stack of its own.
APIRET DosCreateThread(PFNTHREAD procedure, PTID tid, PBYTE stackTop);

// With PRTYS_THREAD sets the scheduling of thread id: PRTYC_IDLETIME is the
// Linux SCHED_IDLE policy, PRTYC_REGULAR is SCHED_OTHER. change is ignored.
APIRET DosSetPrty(USHORT scope, USHORT priorityClass, SHORT change, USHORT id);

// Sleeps for milliseconds; 0 only gives up the rest of the time slice.
APIRET DosSleep(ULONG milliseconds);

// Stops thread id for good and waits until it has ended. This is a stop
// request, not a freeze: the thread ends at its next DosSemWait or DosSleep
// (at once when it is waiting in one), so it never stops halfway through
// anything else, and after the call it runs no more code. The stop unwinds
// the thread's procedure like an exception, so nothing between the procedure
// and the wait may swallow it (catch (...)) or forbid it (noexcept). Do not
// call it for a thread that may run on without reaching either call.
APIRET DosSuspendThread(TID id);

// Test seam: the observer, when not null, is called at the start of every
// DosSleep, on the sleeping thread, with the requested milliseconds; it may
// block. Null, the default, observes nothing. Safe to change at any time.
using SleepObserver = void (*)(ULONG milliseconds);
void SetSleepObserver(SleepObserver observer);

// ---------------------------------------------------------------- RAM semaphores

constexpr LONG SEM_INDEFINITE_WAIT = -1;

// Set: the next wait blocks. Clear: every waiter is released, and later waits
// pass until the next set. Wait: blocks until the semaphore is clear.
APIRET DosSemSet(HSEM sem);
APIRET DosSemClear(HSEM sem);
APIRET DosSemWait(HSEM sem, LONG timeout);

// ---------------------------------------------------------------- Directory search

constexpr HDIR HDIR_SYSTEM = 1;
constexpr USHORT FILE_NORMAL = 0;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;

// One found file. The name is kept whole (up to 255 characters, NUL-ended)
// rather than cut to a short-name length, so that every file found can load.
struct FILEFINDBUF {
  USHORT fdateCreation, ftimeCreation;
  USHORT fdateLastAccess, ftimeLastAccess;
  USHORT fdateLastWrite, ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  USHORT attrFile;
  BYTE cchName;
  char achName[256];
};
using PFILEFINDBUF = FILEFINDBUF*;

// Lists the regular, not hidden files of the current directory whose names
// match pattern ("*" and "?" wildcards, case-insensitive; "[...]" is a set of
// characters as in the shell), one per call, in name order with case ignored.
// Directories, other special files and names that begin with "." are never
// found, whatever the attribute. The directory is read once, by DosFindFirst.
// Returns 0 while a file was found, ERROR_NO_MORE_FILES after the last (and
// sets *searchCount to 1 or 0). Only HDIR_SYSTEM is a handle; bufferSize must
// be at least sizeof(FILEFINDBUF), else ERROR_BUFFER_OVERFLOW. The date and
// time fields are left 0. Window thread only.
APIRET DosFindFirst(const char* pattern, PHDIR dir, USHORT attribute, PFILEFINDBUF buffer, USHORT bufferSize,
                    PUSHORT searchCount, ULONG reserved);
APIRET DosFindNext(HDIR dir, PFILEFINDBUF buffer, USHORT bufferSize, PUSHORT searchCount);
APIRET DosFindClose(HDIR dir);

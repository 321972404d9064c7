#!/usr/bin/env bash
# Commands typed faster than their dialog opens, under a real X server and
# window manager, with real keys and clicks. The program is held (SIGSTOP)
# while they are typed and let go afterwards, so that all of them wait for it
# before the first dialog can show, however busy the machine is; the keys
# themselves go out without delay, as a fast typist's would.
# - Ctrl+I Ctrl+I opens one Select Figure: Escape closes it and leaves none
#   behind, and the main window has the keys again (Ctrl+I opens it anew).
# - Ctrl+D Ctrl+D opens one Delay, Ctrl+I Ctrl+D one Select Figure, Alt+O C
#   twice one Colour, two clicks on About one About box.
# - Ctrl+I Ctrl+Q ends the dialog and the program, with status 0.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Glider\n0 0\nBEGIN\n-a-\n--a\naaa\n' >"$figures/glider.lif"

# How many dialogs and boxes of the program show, focused or not (an open menu
# is no dialog).
shown_dialogs() {
  local n=0 w
  for w in $(xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && n=$((n + 1))
  done
  echo "$n"
}
dialogs_are() { [ "$(shown_dialogs)" -eq "$1" ]; }

# Types the arguments while the program is held: each is a key as xdotool
# names it, or "click X Y", a click at that screen position.
type_ahead() {
  kill -STOP "$E2E_APP"
  while [ $# -gt 0 ]; do
    case $1 in
      click) xdotool mousemove "$2" "$3" click 1; shift 3 ;;
      *) xdotool key --delay 0 "$1"; shift ;;
    esac
  done
  kill -CONT "$E2E_APP"
}

# expect_one_dialog WHAT INPUT...: types the input ahead, waits until one
# dialog shows, closes it with Escape and fails unless none is left behind it.
expect_one_dialog() {
  local what=$1
  shift
  type_ahead "$@"
  e2e_until "$E2E_TIMEOUT" "exactly one dialog shows after $what" dialogs_are 1
  e2e_key Escape
  e2e_until "$E2E_TIMEOUT" "no dialog is left after Escape ($what typed ahead)" dialogs_are 0
  e2e_log "$what typed ahead: one dialog, and Escape closed it"
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"

expect_one_dialog "Ctrl+I Ctrl+I" ctrl+i ctrl+i
e2e_key ctrl+i
e2e_until "$E2E_TIMEOUT" "Ctrl+I reaches the main window after the dialog" dialogs_are 1
e2e_key Escape
e2e_until "$E2E_TIMEOUT" "the dialog closes" dialogs_are 0
e2e_log "after it the main window has the keys again"

expect_one_dialog "Ctrl+D Ctrl+D" ctrl+d ctrl+d
expect_one_dialog "Ctrl+I Ctrl+D" ctrl+i ctrl+d
expect_one_dialog "Option, Colour twice" alt+o c alt+o c
# About is an item of the action bar itself, right of LiFe and Option, about
# 120 pels into the window.
e2e_geometry "$frame"
about_x=$((WX + 120)) about_y=$((WY + 9))
expect_one_dialog "two clicks on About" click "$about_x" "$about_y" click "$about_x" "$about_y"

type_ahead ctrl+i ctrl+q
e2e_expect_exit "Ctrl+I Ctrl+Q typed ahead" "$E2E_TIMEOUT"

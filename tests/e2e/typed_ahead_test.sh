#!/usr/bin/env bash
# Commands typed faster than their dialog opens, under a real X server and
# window manager, with real keys and clicks. The program is held (SIGSTOP)
# while they are typed and let go afterwards, so that all of them wait for it
# before the first dialog can show, however busy the machine is; the keys
# themselves go out without delay, as a fast typist's would. Then the same
# keys go out without holding the program, so that some of them come while
# the dialog is shown but the window manager has not yet given it the focus,
# whenever the machine lets that happen: they still reach the dialog, in
# order.
# - Ctrl+I Ctrl+I opens one Select Figure: Escape closes it and leaves none
#   behind, and the main window has the keys again (Ctrl+I opens it anew).
# - Ctrl+D Ctrl+D opens one Delay, Ctrl+I Ctrl+D one Select Figure, Alt+O C
#   twice one Colour, two clicks on About one About box.
# - Ctrl+I Down Return places the first figure: the keys typed behind Ctrl+I
#   reach its dialog.
# - Ctrl+T Ctrl+I while the run goes on opens Select Figure: Ctrl+I is judged
#   after the Stop before it has stopped the run.
# - Without holding: Ctrl+I Down Return places the first figure; three times
#   Ctrl+I Escape, then Ctrl+I Down Return, leave no dialog and the figure
#   placed.
# - A click on the main window while Select Figure is open does nothing there
#   and leaves the dialog on top with the focus: Down Return typed then place
#   the figure.
# - Ctrl+I Ctrl+Q leaves the dialog open (the Ctrl+Q reaches it and does
#   nothing there); after Escape, Ctrl+Q ends the program with status 0.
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
  e2e_until "$E2E_WAIT" "exactly one dialog shows after $what" dialogs_are 1
  e2e_key Escape
  e2e_until "$E2E_WAIT" "no dialog is left after Escape ($what typed ahead)" dialogs_are 0
  e2e_log "$what typed ahead: one dialog, and Escape closed it"
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"

# No dialog shows, and there are white pels in the client above the status
# line (a dialog's list would show white there too): a figure is placed.
e2e_geometry "$frame"
client="$((WW - 40))x$((WH - 80))+$WX+$((WY + 30))"
shows_cells() { [ "$(e2e_count_pels "$1" "$client" '#FFFFFF')" -gt 0 ]; }
placed() { dialogs_are 0 && shows_cells "$1"; }

type_ahead ctrl+i Down Return
e2e_shot_until "$E2E_WAIT" "the first figure is placed and no dialog is left after Ctrl+I Down Return" \
  placed.png placed >/dev/null
e2e_log "Ctrl+I Down Return typed ahead: the figure is placed, no dialog is left"

# The same keys, not held: Ctrl+I's dialog shows while the keys behind it
# are on their way, and none of them is lost. Each case starts a fresh
# program, so that the cells it finds are the figure it placed.
no_cells() { ! shows_cells "$1"; }
fresh_program() {
  e2e_key ctrl+q
  e2e_expect_exit "Ctrl+Q" "$E2E_WAIT"
  e2e_start_app "$quilby"
  frame=$(e2e_window "QUILBY")
  e2e_focus "$frame"
  e2e_geometry "$frame"
  client="$((WW - 40))x$((WH - 80))+$WX+$((WY + 30))"
  e2e_shot_until "$E2E_WAIT" "the new program's client shows no cells" fresh.png no_cells >/dev/null
}
fresh_program
xdotool key --delay 0 ctrl+i Down Return
e2e_shot_until "$E2E_WAIT" "Ctrl+I Down Return, not held, places the figure and leaves no dialog" \
  placed-live.png placed >/dev/null
e2e_log "Ctrl+I Down Return, not held: the figure is placed, no dialog is left"
fresh_program
xdotool key --delay 0 ctrl+i Escape ctrl+i Escape ctrl+i Escape ctrl+i Down Return
e2e_shot_until "$E2E_WAIT" "three Ctrl+I Escape and Ctrl+I Down Return, not held, place the figure" \
  placed-escapes.png placed >/dev/null
e2e_log "three Ctrl+I Escape, then Ctrl+I Down Return, not held: the figure is placed, no dialog is left"

# A click on the main window's client while the dialog is open: the dialog
# stays on top with the focus, and its keys are its own.
fresh_program
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
e2e_click $((WX + WW - 60)) $((WY + 40))
e2e_until "$E2E_WAIT" "the dialog has the focus after a click on the main window" \
  eval '[ "$(xdotool getactivewindow)" = "$dialog" ]'
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
[[ "$stacking" == *"$(printf '0x%x' "$dialog")" ]] || e2e_fail "the dialog is not on top: $stacking"
e2e_shot clicked-frame.png >/dev/null
e2e_key Down Return
e2e_shot_until "$E2E_WAIT" "Down Return after the click place the figure" placed-after-click.png placed >/dev/null
e2e_log "a click on the main window left the dialog on top with its keys"

# While the run goes on, Init is disabled; the Stop typed before it enables
# it again by the time Ctrl+I's turn comes.
before=$(e2e_shot running-before.png)
e2e_key ctrl+s
e2e_shot_until "$E2E_WAIT" "the glider moves after Ctrl+S" running.png e2e_shot_differs "$before" "$client" >/dev/null
expect_one_dialog "Ctrl+T Ctrl+I while running" ctrl+t ctrl+i

expect_one_dialog "Ctrl+I Ctrl+I" ctrl+i ctrl+i
e2e_key ctrl+i
e2e_until "$E2E_WAIT" "Ctrl+I reaches the main window after the dialog" dialogs_are 1
e2e_key Escape
e2e_until "$E2E_WAIT" "the dialog closes" dialogs_are 0
e2e_log "after it the main window has the keys again"

expect_one_dialog "Ctrl+D Ctrl+D" ctrl+d ctrl+d
expect_one_dialog "Ctrl+I Ctrl+D" ctrl+i ctrl+d
expect_one_dialog "Option, Colour twice" alt+o c alt+o c
# About is an item of the action bar itself, right of LiFe and Option, about
# 120 pels into the window.
e2e_geometry "$frame"
about_x=$((WX + 120)) about_y=$((WY + 9))
expect_one_dialog "two clicks on About" click "$about_x" "$about_y" click "$about_x" "$about_y"

# The Ctrl+Q reaches the dialog, which has no use for it: the dialog stays,
# shown after the Escape that a later, untyped-ahead key sends.
type_ahead ctrl+i ctrl+q
e2e_until "$E2E_WAIT" "Select Figure shows after Ctrl+I Ctrl+Q" dialogs_are 1
e2e_app_running || e2e_fail "Ctrl+Q typed behind Ctrl+I ended the program"
e2e_key Escape
e2e_until "$E2E_WAIT" "the dialog closes" dialogs_are 0
e2e_app_running || e2e_fail "Ctrl+Q typed behind Ctrl+I ended the program"
e2e_log "Ctrl+I Ctrl+Q typed ahead: the Ctrl+Q went to the dialog, the program goes on"
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q" "$E2E_WAIT"

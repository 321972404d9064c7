#!/usr/bin/env bash
# Windows shown again are painted by the program: after Init, Start and
# Stop the status line shows only the last multiple of 8 generations, since
# the run posts its status every eighth generation; minimising and restoring
# the window, or covering part of it with another window and uncovering it,
# repaints the client, whose redraw posts the exact generation. The exact
# line is known from a resize, which always repaints: after the restore and
# after the uncover the line must read as it does after a resize.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Blinker\n0 0\nBEGIN\naaa\n' >"$figures/blinker.lif"

# The blinker's three white cells in the client.
three_cells() { [ "$(e2e_count_pels "$1" "$CLIENT" '#FFFFFF')" -eq 3 ]; }

# Runs until the status line has moved, stops, and prints a screenshot of
# the line at rest.
run_and_stop() {
  local before moved
  e2e_focus "$frame"
  before=$(e2e_shot "$1-before.png")
  e2e_key ctrl+s
  moved=$(e2e_shot_until 5 "the status line moves after Ctrl+S" "$1-running.png" e2e_shot_differs "$before" "$STATUS")
  e2e_shot_until 5 "the status line moves on" "$1-running2.png" e2e_shot_differs "$moved" "$STATUS" >/dev/null
  e2e_key ctrl+t
  e2e_shot_settled 5 "the status line comes to rest after Ctrl+T" "$1-stopped.png" "$STATUS"
}

# The status line as a repaint shows it: a resize 20 pels wider and back,
# after which the client is painted whole. Prints the screenshot.
exact_line() { e2e_repainted_shot "$frame" "$STATUS" "$1-exact"; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

minimise_restore() {
  xdotool windowminimize "$frame"
  e2e_until 5 "the window is minimised" e2e_window_gone "$frame"
  xdotool windowactivate "$frame"
  e2e_until 5 "the window is restored" viewable "$frame"
}

# Another program's window over the status line and the client's bottom
# left, then closed.
cover_uncover() {
  convert -size 320x160 xc:red "$E2E_TMP/cover.png"
  display -title cover -geometry "+$((WX + 10))+$((WY + WH - 150))" "$E2E_TMP/cover.png" &
  local pid=$! cover
  E2E_PIDS+=("$pid")
  cover=$(e2e_window cover)
  xdotool windowmove --sync "$cover" $((WX + 10)) $((WY + WH - 150))
  e2e_shot_until 5 "the other window covers the status line" "$1-covered.png" \
    e2e_pixel_is $((WX + 100)) $((WY + WH - 30)) 255,0,0 >/dev/null
  kill "$pid"
  e2e_wait_gone "$cover"
}

# Repeats Start, Stop, then $1 until the stop came between two posts of the
# status (7 times in 8); checks that after $1 the line shows what a resize
# shows.
check_repaint_after() {
  local attempt stopped shown exact
  for attempt in 1 2 3 4 5 6; do
    stopped=$(run_and_stop "$1-$attempt")
    "$1" "$1-$attempt"
    shown=$(e2e_shot_settled 5 "the window settles after $1" "$1-$attempt-shown.png" "$STATUS")
    three_cells "$shown" || e2e_fail "the client does not show the blinker's 3 cells after $1 (see $shown)"
    exact=$(exact_line "$1-$attempt")
    e2e_shot_same "$exact" "$STATUS" "$shown" ||
      e2e_fail "after $1 the status line is not the exact one (see $shown and $exact)"
    if e2e_shot_differs "$exact" "$STATUS" "$stopped"; then
      e2e_log "after $1 the status line moved on from the last multiple of 8 to the exact generation"
      return 0
    fi
    e2e_log "attempt $attempt stopped at a multiple of 8; again"
  done
  e2e_fail "six stops in a row came at a multiple of 8"
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
STATUS="300x20+$WX+$((WY + WH - 38))"
CLIENT="$((WW - 40))x$((WH - 110))+$((WX + 5))+$((WY + 40))"

e2e_key ctrl+i
dialog=$(e2e_dialog)
e2e_key b Tab Return
e2e_wait_gone "$dialog"
e2e_shot_until 5 "the blinker's 3 cells after Init" 0-init.png three_cells >/dev/null

check_repaint_after minimise_restore
check_repaint_after cover_uncover

e2e_focus "$frame"
e2e_key ctrl+q
e2e_expect_exit Ctrl+Q

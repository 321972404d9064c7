#!/usr/bin/env bash
# The display goes away under the program: the X server ends (a logout, a
# crashed or restarted server), or the server kills the program's connection
# (xdotool windowkill, as xkill does), or another client destroys the frame
# window (xdotool windowclose, as a kill tool or a misbehaving window manager
# does), which leaves the connection whole. Each way is tried while a gun runs at
# Delay 0, while the Delay dialog is open over that run, and while the world
# is stopped. Every time the program must end with status 1 and one line
# saying why, and nothing else on its standard error: no sanitizer report in
# a sanitizer build, no crash, no Qt complaint. The time it takes is logged;
# the deadline only catches a hang, since a sanitizer build on two busy cores
# needs a few seconds where the normal build needs milliseconds.
set -euo pipefail
quilby=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
cp "$here/../../gallery/gosper.lif" "$figures/"
cd "$figures"

# Ends what the last case started (the server may be gone already) and
# forgets it, keeping the harness's folder for the next case.
end_case() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  E2E_PIDS=()
}

# Places the gun and brings the program into STATE: running (Delay 0),
# dialog (the Delay dialog open over that run) or stopped (placed, never
# started).
prepare() {
  local state=$1 dialog before
  e2e_start_app "$quilby"
  frame=$(e2e_window "QUILBY")
  e2e_focus "$frame"
  e2e_key ctrl+i
  dialog=$(e2e_dialog)
  e2e_key g Tab Return
  e2e_wait_gone "$dialog"
  [ "$state" = stopped ] && return 0
  # The slider, reached by Tab and Up, goes from 20 to 0 with two page steps.
  e2e_key ctrl+d
  dialog=$(e2e_dialog)
  e2e_key Tab Up Page_Up Page_Up Return
  e2e_wait_gone "$dialog"
  e2e_geometry "$frame"
  local status="300x20+$WX+$((WY + WH - 38))"
  before=$(e2e_shot "$state-before.png")
  e2e_key ctrl+s
  e2e_shot_until 5 "the status line moves after Ctrl+S" "$state-running.png" e2e_shot_differs "$before" "$status" >/dev/null
  [ "$state" = running ] && return 0
  e2e_key ctrl+d
  e2e_dialog >/dev/null
}

# Takes the display away: server (the X server ends), kill (the server
# closes the program's connection) or destroy (another client destroys the
# frame window).
take_display() {
  case $1 in
    server) kill "${E2E_PIDS[0]}" ;;
    kill) xdotool windowkill "$frame" ;;
    destroy) xdotool windowclose "$frame" ;;
  esac
}

# The one line the program says for each way.
why() {
  case $1 in
    destroy) echo "quilby: a window was destroyed by another program" ;;
    *) echo "quilby: the display connection was lost" ;;
  esac
}

# The program's standard error, apart from the harness's own lines and the
# ones Qt writes at start-up as root.
program_errors() { grep -v '^QStandardPaths: ' "$E2E_TMP/app.log" || true; }

expect_clean_end() {
  local what=$1 line=$2 start status=0 errors
  start=$(e2e_now_us)
  e2e_until 20 "the program ends after $what" e2e_app_ended
  wait "$E2E_APP" || status=$?
  errors=$(program_errors)
  [ "$status" -eq 1 ] || e2e_fail "$what: status $status, expected 1 (log: $errors)"
  [ "$errors" = "$line" ] || e2e_fail "$what: standard error was: $errors"
  e2e_log "$what: status 1 in $((($(e2e_now_us) - start) / 1000)) ms, one line on standard error"
}

for way in server kill destroy; do
  for state in running dialog stopped; do
    e2e_start_x
    prepare "$state"
    take_display "$way"
    expect_clean_end "$way while $state" "$(why "$way")"
    end_case
  done
done

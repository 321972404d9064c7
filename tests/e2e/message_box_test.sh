#!/usr/bin/env bash
# A message box on a real desktop: "Error in Numerical Format." from Select
# Figure has no name at all (WM_NAME and _NET_WM_NAME empty) and no window
# manager decorations, so no title bar and no minimise or maximise button;
# Enter closes it and leaves the dialog open; Esc closes the dialog, and
# Ctrl+Q ends the program with status 0.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Glider\n10 20\nBEGIN\n-a-\n--a\naaa\n' >"$figures/glider.lif"

# Fails unless property $2 of window $1 is present and empty.
expect_empty_property() {
  local line
  line=$(xprop -id "$1" "$2")
  [[ "$line" =~ ^$2\([A-Z0-9_]+\)\ =\ (\"\")?$ ]] || e2e_fail "window $1: $line"
  e2e_log "$line"
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
# The figure, then through OK, Cancel, Rotation, Horiz and Vert to the X
# field, which takes a letter.
e2e_key Down Tab Tab Tab Tab Tab Tab ctrl+a a Return
box=$(e2e_dialog "$frame" "$dialog")
e2e_log "the message box is window $box"

expect_empty_property "$box" WM_NAME
expect_empty_property "$box" _NET_WM_NAME
e2e_frame_extents "$box"
[ "$FL,$FR,$FT,$FB" = "0,0,0,0" ] || e2e_fail "the message box has decorations $FL,$FR,$FT,$FB"
e2e_log "the message box has no decorations: no title bar, no minimise or maximise button"
e2e_geometry "$box" B
e2e_shot_until 5 "the message box is painted" 1-message-box.png e2e_pixel_is $((BX + 4)) $((BY + 4)) 239,239,239 >/dev/null

e2e_key Return
e2e_wait_gone "$box"
xwininfo -id "$dialog" | grep -q 'IsViewable' || e2e_fail "the dialog closed with the message box"
e2e_log "Enter closed the message box; the dialog stays"
e2e_key Escape
e2e_wait_gone "$dialog"
e2e_key ctrl+q
e2e_expect_exit Ctrl+Q
e2e_log "all checks passed"

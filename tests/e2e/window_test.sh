#!/usr/bin/env bash
# The program's window under a real X server: the frame where start-up puts
# it, a black client above the status line, a scroll bar slider that can be
# dragged, and a clean end both by the window manager's close and by Ctrl+Q,
# with exit status 0.
set -euo pipefail
quilby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"

WHITE=255,255,255

# A pel of a screenshot's region that is not black, or nothing.
first_not_black() {
  convert "$1" -crop "$2" +repage txt:- | grep -v '^#' | grep -v '#000000' | head -n 1 || true
}

# True when the client region $1 of screenshot $2 is all black.
client_black() { [ -z "$(first_not_black "$2" "$1")" ]; }

e2e_start_x
cd "$E2E_TMP"

# --------------------------------------------------------------- First start
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_geometry "$frame"
e2e_log "frame at $WX,$WY size ${WW}x$WH"
# (50, 50) from the screen's bottom left is (50, 800 - 50 - 520) from its top.
[ "$WX,$WY,$WW,$WH" = "50,230,560,520" ] || e2e_fail "the frame is at $WX,$WY size ${WW}x$WH"

# The client between the menu bar and the status line shows the background
# only: no figure has been placed.
client="$((WW - 40))x$((WH - 110))+$((WX + 5))+$((WY + 40))"
shot=$(e2e_shot_until 5 "the client $client is painted black" 1-start.png client_black "$client")
e2e_log "the client $client is black"
# The status line: blue text on white, in the 24 pels above the horizontal
# scroll bar; its right end is blank.
status="$((WW / 2))x40+$WX+$((WY + WH - 50))"
blue=$(e2e_count_pels "$shot" "$status" '#0000FF')  # the status line's blue
[ "$blue" -gt 50 ] || e2e_fail "the status line shows $blue blue pels"
e2e_log "the status line shows $blue blue pels"
e2e_expect_pixel "$shot" $((WX + WW - 40)) $((WY + WH - 30)) "$WHITE"

# Dragging the horizontal scroll bar's slider at cell size 3 (Ctrl+L twice):
# the slider follows the mouse and stays where it is let go.
e2e_focus "$frame"
e2e_key ctrl+l ctrl+l
bar_y=$((WY + WH - 8))
from_x=$((WX + 25)) to_x=$((WX + 250))
# At cell size 3 the world is wider than the client, so the slider is
# shorter than the bar and its left end is at the bar's left.
slider_short() { [ "$(e2e_pixel "$1" "$from_x" "$bar_y")" != "$(e2e_pixel "$1" "$to_x" "$bar_y")" ]; }
shot=$(e2e_shot_until 5 "a slider shorter than the bar after Ctrl+L Ctrl+L" 2-cell-size-3.png slider_short)
thumb=$(e2e_pixel "$shot" "$from_x" "$bar_y")
groove=$(e2e_pixel "$shot" "$to_x" "$bar_y")
xdotool mousemove --sync "$from_x" "$bar_y" mousedown 1
for x in $(seq $((from_x + 25)) 25 "$to_x"); do
  xdotool mousemove --sync "$x" "$bar_y"
done
xdotool mouseup 1
shot=$(e2e_shot_until 5 "the slider stays where it was let go" 3-slider-dragged.png e2e_pixel_is "$to_x" "$bar_y" "$thumb")
e2e_expect_pixel "$shot" "$from_x" "$bar_y" "$groove"

# The window manager's close reaches the client as the system command Close.
python3 "$here/wm_close.py" "$frame"
e2e_expect_exit "the window manager's close"

# --------------------------------------------------------------- Ctrl+Q
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q"
e2e_log "all checks passed"

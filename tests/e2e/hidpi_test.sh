#!/usr/bin/env bash
# The program at Qt's scale factor 2 on a 1600 x 1000 screen: start-up's
# place, 560 x 520 at (50, 50), does not fit the 800 x 500 the screen is at
# that scale, so the frame is moved and made smaller until all of it, title
# bar and menu included, lies on the screen. Ctrl+Q then ends the program.
set -euo pipefail
quilby=$(realpath "$1")
E2E_SCREEN=1600x1000x24 E2E_SCALE=2
source "$(dirname "$0")/harness.sh"

e2e_start_x
cd "$E2E_TMP"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")

# e2e_until test: the frame, decorations included, lies on the screen.
on_screen() {
  e2e_geometry "$frame"
  e2e_frame_extents "$frame"
  [ "$FT" -gt 0 ] && [ $((WX - FL)) -ge 0 ] && [ $((WY - FT)) -ge 0 ] &&
    [ $((WX + WW + FR)) -le 1600 ] && [ $((WY + WH + FB)) -le 1000 ]
}
e2e_until 5 "the whole frame is on the screen" on_screen
e2e_log "frame at $WX,$WY size ${WW}x$WH, decorations $FL,$FR,$FT,$FB: all on the 1600x1000 screen"
e2e_shot hidpi.png >/dev/null

e2e_focus "$frame"
e2e_key ctrl+q
e2e_expect_exit Ctrl+Q
e2e_log "all checks passed"

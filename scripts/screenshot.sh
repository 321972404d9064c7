#!/usr/bin/env bash
# Makes the README's screenshot from the real program under Xvfb and openbox:
# the Gosper gun at cell size 3 after a few hundred generations, with the
# Select Figure dialog open beside the window.
#   scripts/screenshot.sh [OUT.png [QUILBY]]
# OUT.png defaults to docs/screenshot.png, QUILBY to build/default/ui/quilby.
# Needs the test packages (scripts/setup.sh test): Xvfb, openbox, xdotool and
# ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
quilby=$(realpath "${2:-$root/build/default/ui/quilby}")
source "$root/tests/e2e/harness.sh"
E2E_SHOTS=$E2E_TMP/shots

# The white pels (the live cells) of a screenshot in the world's part of the
# client, below the menu bar and above the status line and the scroll bar:
# enough once the gun has sent out a stream of gliders.
world_rect() { echo "$((WW - 20))x$((WH - 95))+$WX+$((WY + 25))"; }
has_gliders() {
  local pels
  pels=$(convert "$1" -crop "$(world_rect)" +repage -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:)
  [ "$pels" -ge $((36 + 5 * 16)) ]
}

e2e_start_x
cd "$root/gallery"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
# The frame beside the dialog, which opens at the bottom left of the screen.
xdotool windowmove --sync "$frame" 400 250
e2e_focus "$frame"
e2e_geometry "$frame"

# Cell size 3, then the gun near the top left of the view, which shows the
# bottom left of the world: typed offsets X 10 and Y 140.
e2e_key ctrl+l ctrl+l ctrl+i
dialog=$(e2e_dialog "$frame")
xdotool type --delay 40 gos
e2e_key shift+Tab
xdotool type --delay 40 140
e2e_key shift+Tab
xdotool type --delay 40 10
e2e_key Return
e2e_wait_gone "$dialog"
e2e_focus "$frame"
e2e_key ctrl+s
e2e_shot_until 60 "the gun sends out gliders" running.png has_gliders >/dev/null
e2e_key ctrl+t

# The dialog as a user sees it when choosing the gun.
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
xdotool type --delay 40 gos
e2e_shot_until "$E2E_TIMEOUT" "the gun is chosen in the list" chosen.png true >/dev/null
mkdir -p "$(dirname "$out")"
# The screen cut to the two windows, on the dark desktop, with a margin.
convert "$E2E_SHOTS/chosen.png" -trim +repage -bordercolor black -border 12 "$out"
e2e_log "wrote $out ($(identify -format '%wx%h' "$out"))"
e2e_key Escape
e2e_wait_gone "$dialog"
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q"

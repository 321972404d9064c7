#!/usr/bin/env bash
# The demo program under a real X server: its menu opens (and tells the
# client first), its dialog answers keys and clicks, and the square a second
# thread draws shows on the screen; Ctrl+Q closes it.
set -euo pipefail
demo=$1
source "$(dirname "$0")/harness.sh"

RED=255,0,0
DARKBLUE=0,0,128

e2e_start_x
e2e_start_app "$demo"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
e2e_log "frame at $WX,$WY size ${WW}x$WH"

# Points of the client, counted from the frame's bottom left corner; the
# horizontal scroll bar takes less than 30 pels.
inside_x=$((WX + 100)) inside_y=$((WY + WH - 30 - 70))
outside_x=$((WX + 300)) outside_y=$((WY + WH - 100))
menu_x=$((WX + 40)) menu_y=$((WY + 45))

shot=$(e2e_shot_until 5 "the client is painted" 1-start.png e2e_pixel_is "$inside_x" "$inside_y" "$DARKBLUE")
e2e_expect_pixel "$shot" "$menu_x" "$menu_y" "$DARKBLUE"

# The menu opens on a click on the action bar, after WM_INITMENU.
e2e_click $((WX + 20)) $((WY + 10))
e2e_wait_title "QUILBY - menu 100"
e2e_shot_until 5 "the menu opens over the client" 2-menu.png e2e_pixel_is_not "$menu_x" "$menu_y" "$DARKBLUE" >/dev/null
e2e_key Escape
e2e_shot_until 5 "the menu closes" 3-menu-closed.png e2e_pixel_is "$menu_x" "$menu_y" "$DARKBLUE" >/dev/null

# The dialog: Esc cancels, and the title stays.
e2e_focus "$frame"
e2e_key ctrl+p
dialog=$(e2e_window "Demo Dialog")
e2e_geometry "$dialog"
e2e_log "dialog at $WX,$WY size ${WW}x$WH"
e2e_shot 4-dialog.png >/dev/null
e2e_key Escape
e2e_wait_title "QUILBY - menu 100"

# Then the list by keys and OK by a click; the owner is active again, so the
# next accelerator reaches it without anyone focusing it.
e2e_key ctrl+p
dialog=$(e2e_window "Demo Dialog")
e2e_geometry "$dialog"
e2e_key Home Down
e2e_shot 5-dialog-beta.png >/dev/null
e2e_click $((WX + WW * 50 / 200)) $((WY + WH - WH * 20 / 160))
e2e_wait_title "QUILBY - beta"

# Pels drawn from the second thread reach the screen.
e2e_key ctrl+w
e2e_wait_title "QUILBY - drawn"
shot=$(e2e_shot_until 5 "the second thread's square shows" 6-drawn.png e2e_pixel_is "$inside_x" "$inside_y" "$RED")
e2e_expect_pixel "$shot" "$outside_x" "$outside_y" "$DARKBLUE"

# Ctrl+Q is the Quit item's system command: the program ends by itself.
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q"
e2e_log "all checks passed"

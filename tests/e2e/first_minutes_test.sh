#!/usr/bin/env bash
# The README's "Your first five minutes", key by key, in the shipped gallery
# under openbox, each step checked on the screen:
# - Ctrl+I, "gos", Enter: the Gosper gun, 36 cells in a box of 36 x 9 pels,
#   near the top-left corner of the view.
# - Ctrl+S: a glider leaves the gun, and the cells' box grows; Ctrl+T.
# - Ctrl+L twice: the view stays at the world's bottom-left corner, empty.
# - Ctrl+Home: the top of the world, the gun back, three pels from one cell
#   to the next (a box of at least 106 x 25).
# - One wheel notch down moves the world up by three cells, Down by one more;
#   End shows the empty right end and Home the gun again.
set -euo pipefail
quilby=$(realpath "$1")
gallery=$(realpath "$(dirname "$0")/../../gallery")
source "$(dirname "$0")/harness.sh"

WHITE='#FFFFFF'

# "W H X Y" of the white pels' box in the view of screenshot $1, X and Y
# from the view's top-left corner; "0 0 0 0" with no white pel.
white_box() {
  local box
  box=$(convert "$1" -crop "$view" +repage -fill black +opaque "$WHITE" -trim -format '%w %h %X %Y' info: 2>/dev/null)
  case $box in
    "1 1 -1 -1" | "") echo "0 0 0 0" ;;  # ImageMagick's box of nothing
    *) tr -d '+' <<<"$box" ;;
  esac
}
white_pels() { e2e_count_pels "$1" "$view" "$WHITE"; }

# e2e_shot_until tests.
gun_placed() { [ "$(white_pels "$1")" = 36 ] && [ "$(white_box "$1" | cut -d' ' -f1,2)" = "36 9" ]; }
grown() { read -r w h _ <<<"$(white_box "$1")" && [ "$w" -gt 36 ] && [ "$h" -gt 9 ]; }
empty() { [ "$(white_pels "$1")" = 0 ]; }
gun_enlarged() { read -r w h _ <<<"$(white_box "$1")" && [ "$w" -ge 106 ] && [ "$h" -ge 25 ]; }
# The box's top edge is at $1 pels from the view's top.
box_top_is() { [ "$(white_box "$2" | cut -d' ' -f4)" = "$1" ]; }
frame_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$frame" ]; }

e2e_start_x
cd "$gallery"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
# The world's part of the client: below the menu bar, above the status line,
# left of the vertical scroll bar.
view="$((WW - 20))x$((WH - 75))+$WX+$((WY + 25))"
e2e_shot_until 5 "an empty world at start" 0-start.png empty >/dev/null

# 1 to 3: Ctrl+I, the first letters of the Gosper gun, Enter.
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
e2e_key g o s Return
e2e_wait_gone "$dialog"
e2e_until 5 "the frame is active again" frame_active
shot=$(e2e_shot_until 5 "the gun is placed: 36 pels in a box of 36 x 9" 1-placed.png gun_placed)
read -r _ _ x y <<<"$(white_box "$shot")"
[ "$x" -lt 100 ] && [ "$y" -lt 100 ] || e2e_fail "the gun is not near the top-left corner of the view: at $x,$y"
e2e_log "the gun: 36 cells at $x,$y of the view"

# 4: Start until a glider has left the gun, then Stop.
e2e_key ctrl+s
e2e_shot_until 10 "a glider leaves the gun" 2-running.png grown >/dev/null
e2e_key ctrl+t
e2e_shot_settled 10 "the run stops" 3-stopped.png "$view" >/dev/null
e2e_log "Start: a glider left the gun; Stop"

# 5: Enlarge Cell twice; the view keeps the world's bottom-left corner.
e2e_key ctrl+l ctrl+l
e2e_shot_until 5 "at cell size 3 the bottom-left corner is empty" 4-enlarged.png empty >/dev/null
e2e_log "Ctrl+L twice: the bottom-left corner, empty"

# 6: Ctrl+Home, the world's top: the gun again, spread out.
e2e_key ctrl+Home
shot=$(e2e_shot_until 5 "Ctrl+Home shows the gun at cell size 3" 5-top.png gun_enlarged)
read -r w h x y <<<"$(white_box "$shot")"
e2e_log "Ctrl+Home: the gun in a box of $w x $h at $x,$y"

# A wheel notch down is the desktop's three lines, a cell each: the world
# moves up by 9 pels. Down moves it up by one cell more.
xdotool mousemove --sync $((WX + WW / 2)) $((WY + WH / 2)) click 5
e2e_shot_until 5 "one wheel notch moves the world up by three cells" 6-wheel.png box_top_is $((y - 9)) >/dev/null
e2e_key Down
e2e_shot_until 5 "Down moves the world up by one cell" 7-down.png box_top_is $((y - 12)) >/dev/null
e2e_log "a wheel notch: 9 pels; Down: 3 pels"

# End: the right end, far from the gun; Home: back at the left end.
e2e_key End
e2e_shot_until 5 "End shows the empty right end" 8-end.png empty >/dev/null
e2e_key Home
e2e_shot_until 5 "Home shows the gun again" 9-home.png gun_enlarged >/dev/null
e2e_log "End and Home: to the right end and back"

e2e_key ctrl+q
e2e_expect_exit Ctrl+Q
e2e_log "all checks passed"

#!/usr/bin/env bash
# QUILBY as a user meets it, under a real X server and with real keys only:
# in a folder of three figures, Ctrl+I opens Select Figure, the keyboard
# chooses the R-pentomino and presses OK, and its cells appear; Ctrl+S runs
# it (the screen changes), Ctrl+T stops it (the screen stays still), Ctrl+A
# adds a glider, Ctrl+L and Ctrl+R zoom out and back, Ctrl+Q quits with status
# 0. A second run checks that Ctrl+S before any figure and Ctrl+C do nothing
# and that Ctrl+X quits too.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Blinker\n0 0\nBEGIN\naaa\n' >"$figures/blinker.lif"
printf 'Glider\n100 300\nBEGIN\n-a-\n--a\naaa\n' >"$figures/glider.lif"
printf 'R-pentomino\n0 0\nBEGIN\n-aa\naa-\n-a-\n' >"$figures/rpento.lif"

# The white pels (the cells) of a screenshot inside the rectangle x0..x1-1,
# y0..y1-1 of the screen: prints "count left top right bottom".
white_pels() {
  local shot=$1 x0=$2 y0=$3 x1=$4 y1=$5
  convert "$shot" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage txt:- |
    awk -F'[,:]' -v x0="$x0" -v y0="$y0" '
      /#FFFFFF/ { x = $1 + x0; y = $2 + y0; n++
                  if (n == 1 || x < l) l = x; if (n == 1 || x > r) r = x
                  if (n == 1 || y < t) t = y; if (n == 1 || y > b) b = y }
      END { printf "%d %d %d %d %d\n", n, l, t, r, b }'
}

# How many pels of the frame differ between two screenshots.
frame_difference() {
  compare -metric AE -crop "${WW}x${WH}+${WX}+${WY}" "$1" "$2" null: 2>&1 || true
}

# e2e_shot_until tests: exactly N white pels in the rectangle x0 y0 x1 y1.
white_count_is() {
  local n
  read -r n _ <<<"$(white_pels "$6" "$2" "$3" "$4" "$5")"
  [ "$n" -eq "$1" ]
}

# Picks the figure whose file name begins with letter $1 in Select Figure by
# typing that letter in the list, which has the focus, then presses OK.
choose_figure() {
  e2e_key "$1"
  e2e_key Tab Return
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
e2e_log "frame at $WX,$WY size ${WW}x$WH"

# The world's area of the client: below the menu bar, above the status line
# and the scroll bar, left of the vertical scroll bar.
cx0=$WX cy0=$((WY + 25)) cx1=$((WX + WW - 20)) cy1=$((WY + WH - 45))
# Its top left part, which the glider's defaults (100, 300) put it in, far
# from the R-pentomino in the middle.
gx1=$((WX + 180)) gy1=$((WY + WH - 45 - 250))

# The client is painted black at start-up, with no cells on it.
client_shows_black() { e2e_pixel_is $((cx0 + 10)) $((cy0 + 10)) 0,0,0 "$1" && white_count_is 0 $cx0 $cy0 $cx1 $cy1 "$1"; }
e2e_shot_until 5 "the client is black without cells" 01-start.png client_shows_black >/dev/null

e2e_key ctrl+i
dialog=$(e2e_dialog)
e2e_shot 02-select-figure.png >/dev/null
choose_figure r
e2e_wait_gone "$dialog"
shot=$(e2e_shot_until 5 "the R-pentomino's 5 cells after Init" 03-init.png white_count_is 5 $cx0 $cy0 $cx1 $cy1)
read -r n l t r b <<<"$(white_pels "$shot" $cx0 $cy0 $cx1 $cy1)"
[ $((r - l)) -eq 2 ] && [ $((b - t)) -eq 2 ] || e2e_fail "the R-pentomino covers $l,$t to $r,$b"
[ $((l - WX)) -gt 240 ] && [ $((l - WX)) -lt 270 ] || e2e_fail "the R-pentomino is not in the middle: x $l"
e2e_log "Init: the R-pentomino's 5 cells at $l,$t to $r,$b"

frame_rect="${WW}x${WH}+${WX}+${WY}"
e2e_key ctrl+s
running1=$(e2e_shot_until 5 "the screen changes after Ctrl+S" 04-running.png e2e_shot_differs "$shot" "$frame_rect")
running2=$(e2e_shot_until 5 "the screen keeps changing while running" 05-running.png e2e_shot_differs "$running1" "$frame_rect")
e2e_log "running: $(frame_difference "$running1" "$running2") pels changed between two screenshots"

# Ctrl+L, which must change the picture, then Ctrl+R: prints the screenshot
# $1 of the frame once it has settled, repainted whole at its first size.
zoom_there_and_back() {
  local from
  from=$(e2e_shot "$1-from.png")
  e2e_key ctrl+l
  e2e_shot_until 5 "Ctrl+L changes the picture ($1)" "$1-enlarged.png" e2e_shot_differs "$from" "$frame_rect" >/dev/null
  e2e_key ctrl+r
  e2e_shot_settled 5 "the picture settles after Ctrl+R ($1)" "$1.png" "$frame_rect"
}

# After Ctrl+T the screen comes to rest, and stays at rest: a stopped run
# draws nothing more. At rest the status line may still show an earlier
# generation than the last; a repaint shows the exact one. So the frame is
# repainted twice, and the second must give back the first exactly, status
# line included: a generation between them would have changed its TIME, and
# the two repaints each wait for a change that the keys made.
e2e_key ctrl+t
stopped1=$(e2e_shot_settled 5 "the screen comes to rest after Ctrl+T" 06-stopped.png "$frame_rect")
exact=$(zoom_there_and_back 07-stopped-repainted)
[ "$(e2e_difference "$stopped1" "$exact" "${WW}x$((WH - 45))+$WX+$WY")" = 0 ] ||
  e2e_fail "the world changed after Stop (see $stopped1 and $exact)"
stopped2=$(zoom_there_and_back 07-stopped-again)
changed=$(frame_difference "$exact" "$stopped2")
[ "$changed" -eq 0 ] || e2e_fail "$changed pels changed after Stop (see $exact and $stopped2)"
read -r before _ <<<"$(white_pels "$stopped2" $cx0 $cy0 $gx1 $gy1)"
[ "$before" -eq 0 ] || e2e_fail "$before cells in the glider's corner before Add"

e2e_key ctrl+a
dialog=$(e2e_dialog)
choose_figure g
e2e_wait_gone "$dialog"
added=$(e2e_shot_until 5 "the glider's 5 cells in its corner after Add" 08-add.png white_count_is 5 $cx0 $cy0 $gx1 $gy1)
read -r n l t r b <<<"$(white_pels "$added" $cx0 $cy0 $gx1 $gy1)"
[ $((l - WX)) -ge 100 ] && [ $((r - WX)) -le 104 ] || e2e_fail "the glider is at x $l to $r"
read -r total _ <<<"$(white_pels "$added" $cx0 $cy0 $cx1 $cy1)"
e2e_log "Add: the glider's 5 cells at $l,$t to $r,$b; $total cells in all"

e2e_key ctrl+l
e2e_shot_until 5 "Ctrl+L changes the picture" 09-enlarged.png e2e_shot_differs "$added" "$frame_rect" >/dev/null
e2e_key ctrl+r
e2e_shot_until 5 "Ctrl+R after Ctrl+L gives back the picture" 10-shrunk.png e2e_shot_same "$added" "$frame_rect" >/dev/null
e2e_log "Ctrl+L changed the picture, Ctrl+R gave it back"

e2e_key ctrl+q
e2e_expect_exit Ctrl+Q

# A fresh start: keys that must do nothing, then Ctrl+X.
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
fresh=$(e2e_shot_until 5 "the client is black without cells" 11-fresh.png client_shows_black)
# Keys are handled in order: once Ctrl+L has changed the picture and Ctrl+R
# given it back, Ctrl+S and Ctrl+C before them have been handled too.
e2e_key ctrl+s ctrl+c ctrl+l
e2e_shot_until 5 "Ctrl+L after Ctrl+S Ctrl+C changes the picture" 12-ctrl-l.png e2e_shot_differs "$fresh" "$frame_rect" >/dev/null
e2e_key ctrl+r
e2e_shot_until 5 "Ctrl+S before a figure and Ctrl+C change nothing" 13-after-ctrl-s-ctrl-c.png e2e_shot_same "$fresh" "$frame_rect" >/dev/null
e2e_key ctrl+x
e2e_expect_exit Ctrl+X
e2e_log "passed"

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

# Waits until the program has ended and fails unless its status is 0.
expect_clean_exit() {
  local tries=0 status=0
  while e2e_app_running; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || e2e_fail "the program did not end after $1"
    sleep 0.1
  done
  wait "$E2E_APP" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status after $1"
  e2e_log "$1 ended the program with status 0"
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

shot=$(e2e_shot 01-start.png)
read -r n _ <<<"$(white_pels "$shot" $cx0 $cy0 $cx1 $cy1)"
[ "$n" -eq 0 ] || e2e_fail "$n cells on the screen before any figure"

e2e_key ctrl+i
sleep 0.5
e2e_shot 02-select-figure.png >/dev/null
choose_figure r
shot=$(e2e_shot 03-init.png)
read -r n l t r b <<<"$(white_pels "$shot" $cx0 $cy0 $cx1 $cy1)"
[ "$n" -eq 5 ] || e2e_fail "$n cells on the screen after Init with the R-pentomino, expected 5"
[ $((r - l)) -eq 2 ] && [ $((b - t)) -eq 2 ] || e2e_fail "the R-pentomino covers $l,$t to $r,$b"
[ $((l - WX)) -gt 240 ] && [ $((l - WX)) -lt 270 ] || e2e_fail "the R-pentomino is not in the middle: x $l"
e2e_log "Init: the R-pentomino's 5 cells at $l,$t to $r,$b"

e2e_key ctrl+s
sleep 0.5
running1=$(e2e_shot 04-running.png)
sleep 0.7
running2=$(e2e_shot 05-running.png)
changed=$(frame_difference "$running1" "$running2")
[ "$changed" -gt 0 ] || e2e_fail "the screen did not change while running"
e2e_log "running: $changed pels changed between two screenshots"

e2e_key ctrl+t
sleep 0.5
stopped1=$(e2e_shot 06-stopped.png)
sleep 0.7
stopped2=$(e2e_shot 07-stopped.png)
changed=$(frame_difference "$stopped1" "$stopped2")
[ "$changed" -eq 0 ] || e2e_fail "$changed pels changed after Stop"
read -r before _ <<<"$(white_pels "$stopped2" $cx0 $cy0 $gx1 $gy1)"
[ "$before" -eq 0 ] || e2e_fail "$before cells in the glider's corner before Add"

e2e_key ctrl+a
sleep 0.5
choose_figure g
added=$(e2e_shot 08-add.png)
read -r n l t r b <<<"$(white_pels "$added" $cx0 $cy0 $gx1 $gy1)"
[ "$n" -eq 5 ] || e2e_fail "$n cells in the glider's corner after Add, expected 5"
[ $((l - WX)) -ge 100 ] && [ $((r - WX)) -le 104 ] || e2e_fail "the glider is at x $l to $r"
read -r total _ <<<"$(white_pels "$added" $cx0 $cy0 $cx1 $cy1)"
e2e_log "Add: the glider's 5 cells at $l,$t to $r,$b; $total cells in all"

e2e_key ctrl+l
enlarged=$(e2e_shot 09-enlarged.png)
changed=$(frame_difference "$added" "$enlarged")
[ "$changed" -gt 0 ] || e2e_fail "Ctrl+L changed nothing"
e2e_key ctrl+r
shrunk=$(e2e_shot 10-shrunk.png)
changed=$(frame_difference "$added" "$shrunk")
[ "$changed" -eq 0 ] || e2e_fail "Ctrl+R after Ctrl+L does not give back the picture ($changed pels differ)"
e2e_log "Ctrl+L changed the picture, Ctrl+R gave it back"

e2e_key ctrl+q
expect_clean_exit Ctrl+Q

# A fresh start: keys that must do nothing, then Ctrl+X.
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
fresh=$(e2e_shot 11-fresh.png)
e2e_key ctrl+s ctrl+c
sleep 0.5
still=$(e2e_shot 12-after-ctrl-s-ctrl-c.png)
changed=$(frame_difference "$fresh" "$still")
[ "$changed" -eq 0 ] || e2e_fail "Ctrl+S before a figure or Ctrl+C changed $changed pels"
e2e_key ctrl+x
expect_clean_exit Ctrl+X
e2e_log "passed"

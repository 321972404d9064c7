#!/usr/bin/env bash
# The Delay, Colour and About dialogs as a user meets them, under a real X
# server and with real keys, while the R-pentomino runs:
# - Ctrl+D opens Delay at 20; Tab and Up reach the slider and Right three
#   times makes it 23; the status line goes on changing while the dialog is
#   open; Enter confirms, and Ctrl+D opens it again at 23; changes ended with
#   Esc are dropped.
# - Option, Colour (Alt+O, C): Right chooses yellow cells, Tab and Down a blue
#   background, Enter confirms: the world turns blue and its cells yellow.
# - About (a click on the action bar) shows its five lines centred; Enter,
#   Esc and a click on OK each close it, and the run goes on.
# Ctrl+Q then ends the program with status 0.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'R-pentomino\n0 0\nBEGIN\n-aa\naa-\n-a-\n' >"$figures/rpento.lif"

# The top-level window with the keyboard focus: an open dialog. Sets DX, DY,
# DW, DH to its place and size.
focused_dialog() {
  DIALOG=$(xdotool getwindowfocus)
  eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
  DX=$X DY=$Y DW=$WIDTH DH=$HEIGHT
}

# A part of a screenshot, given in the dialog units of a dialog of cx x cy
# units at DX, DY (origin bottom left), shrunk by $8 pels on each side:
# prints the crop geometry for ImageMagick.
dialog_area() {
  local x=$1 y=$2 w=$3 h=$4 cx=$5 cy=$6 inset=$7
  local left=$((DX + x * DW / cx + inset)) right=$((DX + (x + w) * DW / cx - inset))
  local top=$((DY + (cy - y - h) * DH / cy + inset)) bottom=$((DY + (cy - y) * DH / cy - inset))
  echo "$((right - left))x$((bottom - top))+$left+$top"
}

# How many pels differ between the same area of two screenshots.
area_difference() {
  compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 || true
}

# Fails unless pixel (x, y) of the screen shows no dialog face (#EFEFEF) in
# screenshot $1: the dialog that covered it has gone.
expect_closed() {
  local got
  got=$(e2e_pixel "$1" "$2" "$3")
  [ "$got" != "239,239,239" ] || e2e_fail "$4 is still open in $(basename "$1")"
  e2e_log "$4 closed"
}

e2e_start_x
cd "$figures"
e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
e2e_log "frame at $WX,$WY size ${WW}x$WH"

# The world's area of the client (below the menu bar, above the status line
# and the scroll bar, left of the vertical scroll bar) and the status line,
# whose generation number shows that the run goes on even once the world has
# settled.
world="$((WW - 20))x$((WH - 70))+$WX+$((WY + 25))"
status="$((WW - 20))x20+$WX+$((WY + WH - 38))"

e2e_key ctrl+i
sleep 0.5
e2e_key r
e2e_key Tab Return
e2e_key ctrl+s
sleep 0.5

# ---------------------------------------------------------------- Delay

e2e_key ctrl+d
sleep 0.5
focused_dialog
e2e_log "Delay dialog at $DX,$DY size ${DW}x$DH"
value=$(dialog_area 140 35 30 12 200 100 3)
slider=$(dialog_area 40 35 95 6 200 100 2)  # inside the focus line
at20=$(e2e_shot 20-delay-open.png)
e2e_key Tab Up Right Right Right
sleep 0.3
at23=$(e2e_shot 21-delay-23.png)
changed=$(area_difference "$at20" "$at23" "$value")
[ "$changed" -gt 0 ] || e2e_fail "the keys did not change the value field"
changed=$(area_difference "$at20" "$at23" "$slider")
[ "$changed" -gt 0 ] || e2e_fail "the keys did not move the slider"
e2e_log "Tab, Up and Right x3 changed the value field and moved the slider"

# The dialog covers the status line; moved aside, it shows the line still
# changing while the dialog stays open.
xdotool windowmove "$DIALOG" 700 100
sleep 0.3
behind1=$(e2e_shot 22-delay-moved.png)
sleep 0.7
behind2=$(e2e_shot 23-delay-moved.png)
changed=$(area_difference "$behind1" "$behind2" "$status")
[ "$changed" -gt 0 ] || e2e_fail "the status line did not change while the Delay dialog was open"
changed=$(area_difference "$behind1" "$behind2" "$world")
[ "$changed" -gt 0 ] || e2e_fail "the world did not change while the Delay dialog was open"
e2e_log "the status line and the world went on changing behind the dialog"
e2e_key Return
sleep 0.3
expect_closed "$(e2e_shot 24-delay-ok.png)" 710 150 "the Delay dialog"

e2e_key ctrl+d
sleep 0.5
focused_dialog
again=$(e2e_shot 25-delay-again.png)
changed=$(area_difference "$at23" "$again" "$value")
[ "$changed" -eq 0 ] || e2e_fail "the Delay dialog opened again does not show the confirmed 23 ($changed pels differ)"
changed=$(area_difference "$at23" "$again" "$slider")
[ "$changed" -eq 0 ] || e2e_fail "the slider opened again is not where 23 put it ($changed pels differ)"
e2e_log "the Delay dialog opened again at the confirmed delay"
e2e_key Tab Up Page_Down Page_Down
sleep 0.3
e2e_shot 26-delay-43.png >/dev/null
e2e_key Escape
sleep 0.3
e2e_key ctrl+d
sleep 0.5
focused_dialog
kept=$(e2e_shot 27-delay-after-esc.png)
changed=$(area_difference "$at23" "$kept" "$value")
[ "$changed" -eq 0 ] || e2e_fail "Esc did not drop the changes ($changed pels of the value field differ)"
e2e_key Escape
sleep 0.3
e2e_log "changes ended with Esc were dropped"

# ---------------------------------------------------------------- Colour

e2e_key alt+o
sleep 0.3
e2e_key c
sleep 0.5
focused_dialog
e2e_log "Colour dialog at $DX,$DY size ${DW}x$DH"
# The focus starts on OK; Tab, Tab reach the checked "White", Right the
# "Yellow" beside it; Tab reaches the checked "Black", Down the "Blue" below.
e2e_key Tab Tab Right Tab Down
sleep 0.3
e2e_shot 30-colour-chosen.png >/dev/null
e2e_key Return
sleep 0.8
coloured=$(e2e_shot 31-colour-ok.png)
histogram=$(convert "$coloured" -crop "$world" +repage -format %c histogram:info:-)
blue=$(awk '/#0000FF/ { print $1 + 0 }' <<<"$histogram")
yellow=$(awk '/#FFFF00/ { print $1 + 0 }' <<<"$histogram")
others=$(grep -v -e '#0000FF' -e '#FFFF00' <<<"$histogram" || true)
[ -z "$others" ] || e2e_fail "the world shows colours other than blue and yellow: $others"
[ "${yellow:-0}" -gt 0 ] || e2e_fail "no yellow cells on the blue background"
e2e_log "the world is blue with ${yellow} yellow cell pels (${blue} blue pels)"
sleep 0.5
later=$(e2e_shot 32-colour-running.png)
changed=$(area_difference "$coloured" "$later" "$status")
[ "$changed" -gt 0 ] || e2e_fail "the run stopped after the Colour dialog"

# ---------------------------------------------------------------- About

lines=("QUILBY 0.3" "An Implementation of" "Conway's Life Game for" "OS/2 Presentation Manager by"
  "the QUILBY contributors")
about_ys=(90 75 60 45 30)
for how in Return Escape click; do
  xdotool mousemove 0 0  # a click waits for the pointer to arrive, so it must not be there already
  e2e_click $((WX + 119)) $((WY + 8))
  sleep 0.5
  focused_dialog
  shot=$(e2e_shot "40-about-$how.png")
  if [ "$how" = Return ]; then
    # Each line's text sits in the middle of the box: as much room on its left
    # as on its right.
    for i in 0 1 2 3 4; do
      area=$(dialog_area 0 "${about_ys[i]}" 150 8 150 120 0)
      read -r inked offset <<<"$(convert "$shot" -crop "$area" +repage -fuzz 20% -trim -format '%w %X' info:)"
      left=${offset#+}
      right=$((DW - left - inked))
      [ "$inked" -gt 20 ] || e2e_fail "line $((i + 1)) (\"${lines[i]}\") shows no text"
      [ $((left - right)) -le 2 ] && [ $((right - left)) -le 2 ] ||
        e2e_fail "line $((i + 1)) is not centred: $left pels on its left, $right on its right"
    done
    e2e_log "the About box shows its five lines centred"
  fi
  case $how in
    Return | Escape) e2e_key "$how" ;;
    click) e2e_click $((DX + 26 * DW / 150)) $((DY + DH - 10 * DH / 120)) ;;
  esac
  sleep 0.3
  expect_closed "$(e2e_shot "41-about-after-$how.png")" $((DX + 4)) $((DY + DH / 2)) "the About box ($how)"
done
before=$(e2e_shot 42-after-about.png)
sleep 0.5
after=$(e2e_shot 43-after-about.png)
changed=$(area_difference "$before" "$after" "$status")
[ "$changed" -gt 0 ] || e2e_fail "the run stopped after the About box"
e2e_log "the run went on through the About box"

e2e_key ctrl+q
tries=0
while e2e_app_running; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || e2e_fail "the program did not end after Ctrl+Q"
  sleep 0.1
done
status_code=0
wait "$E2E_APP" || status_code=$?
[ "$status_code" -eq 0 ] || e2e_fail "the program ended with status $status_code"
e2e_log "passed"

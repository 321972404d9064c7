#!/usr/bin/env bash
# The Delay, Colour and About dialogs as a user meets them, under a real X
# server and with real keys, while the R-pentomino runs:
# - Ctrl+D opens Delay at 20; Tab and Up reach the slider and Right three
#   times makes it 23; the status line goes on changing while the dialog is
#   open; Enter confirms, and Ctrl+D opens it again at 23; changes ended with
#   Esc are dropped.
# - Option, Colour (Alt+O, C): Right chooses yellow cells, Tab and Down twice
#   a blue background (the arrows go in template order: Black, Yellow, Blue),
#   Enter confirms: the world turns blue and its cells yellow.
# - About (a click on the action bar) shows its five lines centred; Enter,
#   Esc and a click on OK each close it, and the run goes on.
# Ctrl+Q then ends the program with status 0.
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'R-pentomino\n0 0\nBEGIN\n-aa\naa-\n-a-\n' >"$figures/rpento.lif"

# Waits for a dialog to open and be painted, and sets DIALOG to it and DX, DY,
# DW, DH to its place and size.
focused_dialog() {
  DIALOG=$(e2e_dialog)
  e2e_geometry "$DIALOG" D
  e2e_shot_until 5 "the dialog is painted" dialog-open.png e2e_pixel_is $((DX + 4)) $((DY + DH / 2)) "$FACE" >/dev/null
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

FACE=239,239,239

# e2e_shot_until tests: whether two areas of screenshot $3 differ from the
# same areas of screenshot $1 ($2 holds both, with a blank between).
both_differ() {
  local areas=($2)
  e2e_shot_differs "$1" "${areas[0]}" "$3" && e2e_shot_differs "$1" "${areas[1]}" "$3"
}
both_same() {
  local areas=($2)
  e2e_shot_same "$1" "${areas[0]}" "$3" && e2e_shot_same "$1" "${areas[1]}" "$3"
}

# Waits until the dialog face has gone from pel (x, y): the dialog that
# covered it is closed.
expect_closed() {
  e2e_shot_until 5 "$3 closes" "$4" e2e_pixel_is_not "$1" "$2" "$FACE" >/dev/null
  e2e_log "$3 closed"
}

# e2e_shot_until test: the world area of screenshot $1 shows only blue and
# yellow pels, and some yellow.
blue_and_yellow() {
  local histogram
  histogram=$(convert "$1" -crop "$world" +repage -format %c histogram:info:-)
  ! grep -q -v -e '#0000FF' -e '#FFFF00' <<<"$histogram" && grep -q '#FFFF00' <<<"$histogram"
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
dialog=$(e2e_dialog)
e2e_key r
e2e_key Tab Return
e2e_wait_gone "$dialog"
placed=$(e2e_shot 10-placed.png)
e2e_key ctrl+s
e2e_shot_until 5 "the status line changes after Ctrl+S" 11-running.png e2e_shot_differs "$placed" "$status" >/dev/null

# ---------------------------------------------------------------- Delay

e2e_key ctrl+d
focused_dialog
e2e_log "Delay dialog at $DX,$DY size ${DW}x$DH"
value=$(dialog_area 140 35 30 12 200 100 3)
slider=$(dialog_area 40 35 95 6 200 100 2)  # inside the focus line
at20=$(e2e_shot 20-delay-open.png)
e2e_key Tab Up Right Right Right
at23=$(e2e_shot_until 5 "Tab, Up and Right x3 change the value field and move the slider" 21-delay-23.png \
  both_differ "$at20" "$value $slider")
e2e_log "Tab, Up and Right x3 changed the value field and moved the slider"
# The areas at 23 once the keys have all been handled: the first change may
# show before the third Right.
at23=$(e2e_shot_settled 5 "the Delay dialog settles at 23" 21-delay-23.png "$value")

# The dialog covers the status line; moved aside, it shows the line still
# changing while the dialog stays open.
xdotool windowmove --sync "$DIALOG" 700 100
behind1=$(e2e_shot 22-delay-moved.png)
e2e_shot_until 5 "the status line and the world go on changing behind the Delay dialog" 23-delay-moved.png \
  both_differ "$behind1" "$status $world" >/dev/null
e2e_log "the status line and the world went on changing behind the dialog"
e2e_key Return
expect_closed 710 150 "the Delay dialog" 24-delay-ok.png
e2e_wait_gone "$DIALOG"

e2e_key ctrl+d
focused_dialog
e2e_shot_until 5 "the Delay dialog opened again shows the confirmed 23, its slider where 23 put it" \
  25-delay-again.png both_same "$at23" "$value $slider" >/dev/null
e2e_log "the Delay dialog opened again at the confirmed delay"
e2e_key Tab Up Page_Down Page_Down
e2e_shot_until 5 "Page_Down x2 changes the value" 26-delay-43.png e2e_shot_differs "$at23" "$value" >/dev/null
e2e_key Escape
e2e_wait_gone "$DIALOG"
e2e_key ctrl+d
focused_dialog
e2e_shot_until 5 "Esc dropped the changes: the value field shows 23" 27-delay-after-esc.png \
  e2e_shot_same "$at23" "$value" >/dev/null
e2e_key Escape
e2e_wait_gone "$DIALOG"
e2e_log "changes ended with Esc were dropped"

# ---------------------------------------------------------------- Colour

menu_area="150x80+$((WX + 40))+$((WY + 25))"
closed=$(e2e_shot 29-before-menu.png)
e2e_key alt+o
e2e_shot_until 5 "the Option menu opens" 29-option-menu.png e2e_shot_differs "$closed" "$menu_area" >/dev/null
e2e_key c
focused_dialog
e2e_log "Colour dialog at $DX,$DY size ${DW}x$DH"
# The focus starts on OK; Tab, Tab reach the checked "White", Right the
# "Yellow" next in the template; Tab reaches the checked "Black", Down the
# "Yellow" and Down again the "Blue", as the template orders them.
e2e_key Tab Tab Right Tab Down Down
e2e_shot 30-colour-chosen.png >/dev/null
e2e_key Return
e2e_wait_gone "$DIALOG"
coloured=$(e2e_shot_until 5 "the world turns blue with yellow cells" 31-colour-ok.png blue_and_yellow)
histogram=$(convert "$coloured" -crop "$world" +repage -format %c histogram:info:-)
blue=$(awk '/#0000FF/ { print $1 + 0 }' <<<"$histogram")
yellow=$(awk '/#FFFF00/ { print $1 + 0 }' <<<"$histogram")
e2e_log "the world is blue with ${yellow} yellow cell pels (${blue} blue pels)"
e2e_shot_until 5 "the run goes on after the Colour dialog" 32-colour-running.png \
  e2e_shot_differs "$coloured" "$status" >/dev/null

# ---------------------------------------------------------------- About

lines=("QUILBY $E2E_VERSION" "An Implementation of" "Conway's Life Game for" "OS/2 Presentation Manager by"
  "the QUILBY contributors")
about_ys=(90 75 60 45 30)
for how in Return Escape click; do
  xdotool mousemove 0 0  # a click waits for the pointer to arrive, so it must not be there already
  e2e_click $((WX + 119)) $((WY + 8))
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
  expect_closed $((DX + 4)) $((DY + DH / 2)) "the About box ($how)" "41-about-after-$how.png"
  e2e_wait_gone "$DIALOG"
done
before=$(e2e_shot 42-after-about.png)
e2e_shot_until 5 "the run goes on after the About box" 43-after-about.png e2e_shot_differs "$before" "$status" >/dev/null
e2e_log "the run went on through the About box"

e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q"
e2e_log "passed"

#!/usr/bin/env bash
# The keyboard on a real desktop, with real keys under openbox:
# - F10, and Alt pressed and released alone, open the menu bar: the next
#   key, I, is the Init item's mnemonic and opens Select Figure; Right,
#   Right to About, which has no submenu, and Enter opens the About box.
# - A freshly opened figure list shows nothing as chosen: its current item has
#   a focus frame, not the band of a chosen item.
# - In a freshly opened figure list, the first Down, Up or Space selects the
#   first figure (also in a list of one); a letter still picks the figure it
#   begins.
# - Tab reaches the Rotation buttons, which have no tab stop in their
#   template, as one stop; Down there chooses "90".
# - In the Colour dialog, Down from the checked background "Black" goes to
#   "Yellow", the next button in the template (by screen position it would
#   be "Blue").
set -euo pipefail
quilby=$(realpath "$1")
source "$(dirname "$0")/harness.sh"

# Three figures told apart by their white pels: a 30 x 30 block, a line of 30
# cells across, and one cell.
figures="$E2E_TMP/figures"
mkdir -p "$figures"
{
  printf 'Block\n0 0\nBEGIN\n'
  for _ in $(seq 30); do printf '%s\n' "$(printf 'a%.0s' $(seq 30))"; done
} >"$figures/a_block.lif"
printf 'Line\n0 0\nBEGIN\n%s\n' "$(printf 'a%.0s' $(seq 30))" >"$figures/b_line.lif"
printf 'Dot\n0 0\nBEGIN\na\n' >"$figures/c_dot.lif"
single="$E2E_TMP/single"
mkdir -p "$single"
cp "$figures/a_block.lif" "$single/"

# The width x height of the white pels in the client of screenshot $1.
white_box() {
  convert "$1" -crop "$client" +repage -fill black +opaque '#FFFFFF' -trim -format '%wx%h' info: 2>/dev/null
}
# e2e_shot_until test: the white pels of screenshot $2 fill a box of $1.
white_box_is() { [ "$(white_box "$2")" = "$1" ]; }

start() {
  cd "$1"
  e2e_start_app "$quilby"
  frame=$(e2e_window "QUILBY")
  e2e_focus "$frame"
  e2e_geometry "$frame"
  # The world's part of the client: below the menu bar, above the status
  # line, left of the vertical scroll bar.
  client="$((WW - 20))x$((WH - 75))+$WX+$((WY + 25))"
}

# Opens Select Figure with Ctrl+I and prints the dialog's id.
select_figure() {
  e2e_key ctrl+i
  e2e_dialog "$frame"
}

# e2e_until test: the window manager's focus is back on the frame.
frame_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$frame" ]; }

# Init with the keys given in the list, then Enter: the figure placed is the
# one that fills a box of $1.
expect_placed() {
  local box=$1 name=$2
  shift 2
  local dialog
  dialog=$(select_figure)
  e2e_key "$@" Return
  e2e_wait_gone "$dialog"
  e2e_until 5 "the frame is active again" frame_active
  e2e_shot_until 5 "$* in a fresh list places the figure of $box pels" "$name" white_box_is "$box" >/dev/null
  e2e_log "$* in a fresh list placed the figure of $box pels"
}

e2e_start_x

# --------------------------------------------------------------- Menu bar
start "$figures"
for keys in F10 alt; do
  e2e_key "$keys"
  e2e_key i
  dialog=$(e2e_dialog "$frame")
  e2e_log "$keys then I opened Select Figure"
  e2e_key Escape
  e2e_wait_gone "$dialog"
  e2e_until 5 "the frame is active again" frame_active
done

# Right, Right from the first submenu leaves the highlight on About, which
# has no submenu: Enter opens the About box, and Enter closes it.
e2e_key F10 Right Right Return
dialog=$(e2e_dialog "$frame")
e2e_log "F10, Right, Right, Enter opened the About box"
e2e_key Return
e2e_wait_gone "$dialog"
e2e_until 5 "the frame is active again" frame_active

# The same with the pointer resting on the menu bar, over LiFe, Option and
# About in turn: the highlight the keys leave on About is still the
# keyboard's, though the bar hears the pointer enter it as a submenu closes.
for x in 20 68 120; do
  xdotool mousemove --sync "$((WX + x))" "$((WY + 10))"
  e2e_key F10 Right Right Return
  dialog=$(e2e_dialog "$frame")
  e2e_log "with the pointer on the menu bar, F10, Right, Right, Enter opened the About box"
  e2e_key Return
  e2e_wait_gone "$dialog"
  e2e_until 5 "the frame is active again" frame_active
done
xdotool mousemove --sync 0 0

# --------------------------------------------------------------- The list
# The pels of a dialog in the desktop's highlight hue (blue well above red):
# a chosen item's band is such, and so is a light band over an item.
tinted_pels() {
  convert "$1" -crop "${DW}x${DH}+${DX}+${DY}" +repage -fx '(b - r > 0.03) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}
# The fresh list has the focus on its first item: it shows far fewer tinted
# pels than the same list once Down has chosen that item.
dialog=$(select_figure)
e2e_geometry "$dialog" D
fresh=$(tinted_pels "$(e2e_shot_settled 5 "the fresh list is drawn" 0-fresh-list.png "${DW}x${DH}+${DX}+${DY}")")
e2e_key Down
e2e_shot_until 5 "Down chooses the first figure" 0-chosen.png e2e_shot_differs "$E2E_SHOTS/0-fresh-list.png" \
  "${DW}x${DH}+${DX}+${DY}" >/dev/null
chosen=$(tinted_pels "$E2E_SHOTS/0-chosen.png")
[ $((fresh * 2)) -lt "$chosen" ] || e2e_fail "a fresh list looks chosen: $fresh tinted pels, $chosen once chosen"
e2e_log "a fresh list shows $fresh tinted pels, $chosen once its first item is chosen"
e2e_key Escape
e2e_wait_gone "$dialog"
e2e_until 5 "the frame is active again" frame_active

expect_placed 30x30 1-down.png Down
expect_placed 30x30 2-up.png Up
expect_placed 30x30 3-space.png space
expect_placed 1x1 4-letter.png c

# --------------------------------------------------------------- Rotation
# List, OK, Cancel, then the Rotation group at its first button, "0"; Down
# chooses "90": the line across stands upright.
expect_placed 1x30 5-rotated.png b Tab Tab Tab Down

# --------------------------------------------------------------- Colour
# OK, then the checked "White", then the checked background "Black"; Down
# and Enter: a yellow background.
e2e_key alt+o c
dialog=$(e2e_dialog "$frame")
e2e_key Tab Tab Tab Down Return
e2e_wait_gone "$dialog"
YELLOW=255,255,0
e2e_shot_until 5 "Down from Black gives a yellow background" 6-colour.png \
  e2e_pixel_is $((WX + WW / 2)) $((WY + 30)) "$YELLOW" >/dev/null
e2e_log "Down from Black chose Yellow"

e2e_key ctrl+q
e2e_expect_exit Ctrl+Q

# --------------------------------------------------------------- One figure
start "$single"
expect_placed 30x30 7-single-down.png Down
e2e_key ctrl+q
e2e_expect_exit Ctrl+Q
e2e_log "all checks passed"

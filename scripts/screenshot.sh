#!/usr/bin/env bash
# Makes the README's screenshots from the real program under Xvfb and openbox.
#   scripts/screenshot.sh [--classic] [OUT.png [QUILBY]]
#     the Gosper gun at cell size 3 after a few hundred generations, with the
#     Select Figure dialog open beside the window; OUT.png defaults to
#     docs/screenshot.png (docs/screenshot-classic.png with --classic)
#   scripts/screenshot.sh --looks [DIR [QUILBY]]
#     every window of the program in both looks, the desktop's and the
#     classic one: DIR/{default,classic}-{frame,life-menu,option-menu,
#     select-figure,message-box,delay,colour,about}.png, DIR by default
#     docs/looks
# QUILBY defaults to build/default/ui/quilby. Needs the test packages
# (scripts/setup.sh test): Xvfb, openbox, xdotool and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=gun look=()
case ${1:-} in
  --classic)
    look=(--classic)
    shift
    ;;
  --looks)
    mode=looks
    shift
    ;;
esac
if [ $mode = looks ]; then
  out=$(realpath -m "${1:-$root/docs/looks}")
elif [ ${#look[@]} -gt 0 ]; then
  out=$(realpath -m "${1:-$root/docs/screenshot-classic.png}")
else
  out=$(realpath -m "${1:-$root/docs/screenshot.png}")
fi
quilby=$(realpath "${2:-$root/build/default/ui/quilby}")
source "$root/tests/e2e/harness.sh"
source "$root/tests/e2e/tour.sh"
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

# Cell size 3, then the gun near the top left of the view, which shows the
# bottom left of the world: typed offsets X 10 and Y 140; Ctrl+S until
# gliders fly, Ctrl+T.
run_gun() {
  local dialog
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
}

# Starts the program in the gallery in the look of the arguments, its frame
# moved beside where the dialogs open (at the bottom left of the screen).
start_program() {
  cd "$root/gallery"
  e2e_start_app "$quilby" "$@"
  frame=$(e2e_window "QUILBY")
  xdotool windowmove --sync "$frame" 400 250
  e2e_focus "$frame"
  e2e_geometry "$frame"
}

gun_screenshot() {
  start_program "${look[@]}"
  run_gun
  # The dialog as a user sees it when choosing the gun.
  e2e_key ctrl+i
  local dialog
  dialog=$(e2e_dialog "$frame")
  xdotool type --delay 40 gos
  e2e_shot_until "$E2E_WAIT" "the gun is chosen in the list" chosen.png true >/dev/null
  mkdir -p "$(dirname "$out")"
  # The screen cut to the two windows, on the dark desktop, with a margin.
  convert "$E2E_SHOTS/chosen.png" -trim +repage -bordercolor black -border 12 "$out"
  e2e_log "wrote $out ($(identify -format '%wx%h' "$out"))"
  e2e_key Escape
  e2e_wait_gone "$dialog"
  e2e_key ctrl+q
  e2e_expect_exit "Ctrl+Q"
}

# Saves window $1 as it is on the screen now, once it has settled, as
# $out/$2.png.
save_window() {
  local id=$1 name=$2 rect
  e2e_geometry "$id" S
  rect="${SW}x${SH}+${SX}+${SY}"
  e2e_shot_settled "$E2E_WAIT" "$name is drawn" "$name.png" "$rect" >/dev/null
  convert "$E2E_SHOTS/$name.png" -crop "$rect" +repage "$out/$name.png"
  e2e_log "wrote $out/$name.png (${SW}x$SH)"
}

# quilby_tour's visit: saves the window shown, the dialog or box given or
# else the menu dropped down, as $out/$look-NAME.png.
save_visit() {
  local name=$1 window=${3:-}
  if [ -z "$window" ]; then
    e2e_until "$E2E_WAIT" "the $name drops down" one_menu
    window=$(quilby_menus)
  fi
  save_window "$window" "$look_name-$name"
}
one_menu() { [ "$(quilby_menus | wc -l)" -eq 1 ]; }

# Every window of the program in the look named $1 (with the arguments
# after it).
looks_screenshots() {
  look_name=$1
  shift
  start_program "$@"
  run_gun
  save_window "$frame" "$look_name-frame"
  quilby_tour save_visit gos
  e2e_key ctrl+q
  e2e_expect_exit "Ctrl+Q"
}

e2e_start_x
if [ $mode = looks ]; then
  mkdir -p "$out"
  looks_screenshots default
  looks_screenshots classic --classic
else
  gun_screenshot
fi

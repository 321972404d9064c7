#!/usr/bin/env bash
# Keys typed at machine speed, as a paste or a macro tool sends them (one
# burst, no delay between the keys), under a real X server and window
# manager, in the shipped gallery with a figure of too many cells beside it.
# Every key must be acted on, in its order, whatever came before it: a visit
# to the menu bar with F10 or Alt, a menu's own keys, a dialog opened from a
# menu, a message box. One row a sequence; each row is typed while the
# program is held (SIGSTOP), so that all its keys wait for it at once, and
# again in real time, on a fresh program each time, and is checked by its
# effect:
# - Ctrl+S Ctrl+T F10 Esc Ctrl+I g o s Enter, over a gun that has run: Select
#   Figure ends on the gun and is closed, the world is the gun just placed
#   (its 36 cells, generation 0).
# - The same with Alt alone for F10, and with Ctrl+A over a glider: the gun
#   is added to what is there.
# - F10 Right Right Enter: About shows; F10 Right Right Enter Enter: About
#   shows and closes again.
# - Ctrl+I h u Enter Enter Ctrl+I g o s Enter: the figure of too many cells
#   gives its message box, Enter closes it, and the gun is placed.
# - Ctrl+D Tab Up Right Right Right Enter Ctrl+D: the Delay dialog opens again
#   at the delay of 23 just confirmed.
# - Alt+O c Tab Tab Right Tab Down Down Enter: the Colour dialog has made the
#   cells yellow on blue, and is closed.
# Besides the effect, the X server's record of the windows the program made
# (xev on the root window) must hold exactly those of the dialogs and boxes
# the row opens (a dialog makes its window the first time only), and nothing
# but the main window may be left on the screen.
#
#   bursts_test.sh QUILBY [--classic]
#
# E2E_BURST_TRIES (default 2) is how often each row is typed, held and in
# real time.
set -euo pipefail
quilby=$(realpath "$1")
look=("${@:2}")
gallery=$(realpath "$(dirname "$0")/../../gallery")
source "$(dirname "$0")/harness.sh"
tries=${E2E_BURST_TRIES:-2}

# ---------------------------------------------------------------- The screen

# Starts a fresh program and sets frame, and the rectangles of its world
# (below the menu bar, left of the vertical scroll bar, above the status
# line), and its client (the world with the status line).
fresh_program() {
  e2e_start_app "$quilby" "${look[@]}"
  frame=$(e2e_window "QUILBY")
  e2e_focus "$frame"
  e2e_geometry "$frame"
  world="$((WW - 20))x$((WH - 75))+$WX+$((WY + 25))"
  client="$((WW - 20))x$((WH - 45))+$WX+$((WY + 25))"
}

end_program() {
  kill "$E2E_APP" 2>/dev/null || true
  wait "$E2E_APP" 2>/dev/null || true
}

# The program's windows on the screen other than the main window: dialogs,
# message boxes, open menus.
others_shown() {
  local w n=0
  for w in $(xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null); do
    [ "$w" = "$frame" ] || n=$((n + 1))
  done
  echo "$n"
}
nothing_else_shown() { [ "$(others_shown)" -eq 0 ]; }

# e2e_shot_until tests over the rectangle $2 of screenshots $1 and $3.
same_in() { e2e_shot_same "$1" "$2" "$3"; }
differs_in() { e2e_shot_differs "$1" "$2" "$3"; }
# Every white pel of $1 (a cell) is white in $3 too, within $2.
holds_cells_of() {
  convert "$1" "$3" -compose Multiply -composite "$E2E_TMP/product.png"
  e2e_shot_same "$1" "$2" "$E2E_TMP/product.png"
}
# The world of $1 shows only blue and yellow pels, and some yellow.
blue_and_yellow() {
  local histogram
  histogram=$(convert "$1" -crop "$world" +repage -format %c histogram:info:-)
  ! grep -q -v -e '#0000FF' -e '#FFFF00' <<<"$histogram" && grep -q '#FFFF00' <<<"$histogram"
}

# Waits for a dialog over the main window and sets dialog and its rectangle.
focused_dialog() {
  dialog=$(e2e_dialog "$frame")
  e2e_geometry "$dialog" D
  dialog_rect="${DW}x${DH}+${DX}+${DY}"
}

# ---------------------------------------------------------------- The windows shown

# xev on the root window records every top-level window made: the program
# makes a window for each message box it shows, and one for each dialog the
# first time it opens (and keeps it for the next opening). A window shown and
# withdrawn at once may never be framed by the window manager, but it is
# always made. Marks (a property of the root) divide the record.
start_recorder() {
  stdbuf -oL xev -root -event substructure -event property >"$E2E_TMP/xev.log" 2>&1 &
  E2E_PIDS+=($!)
  # xev listens from some moment after its start on.
  e2e_until "$E2E_TIMEOUT" "the recorder listens" recorder_listens
}
recorder_listens() {
  xprop -root -f _QUILBY_E2E_READY 8s -set _QUILBY_E2E_READY yes
  grep -q _QUILBY_E2E_READY "$E2E_TMP/xev.log"
}
# Sets mark number mark_count + 1 and waits until the record holds it. The
# record does not hold the property's value: the marks are counted.
mark_count=0
mark() {
  mark_count=$((mark_count + 1))
  xprop -root -f _QUILBY_E2E_MARK 8s -set _QUILBY_E2E_MARK "$1"
  e2e_until "$E2E_TIMEOUT" "the recorder sees mark $mark_count ($1)" marks_at_least "$mark_count"
}
marks_at_least() { [ "$(grep -c '_QUILBY_E2E_MARK' "$E2E_TMP/xev.log")" -ge "$1" ]; }

# The windows of the program (its menus aside) made between mark number $1
# and the next, one a line, in order. The X server gives each client its own
# range of window ids (the ids' top bits): the window manager's frames are in
# another.
windows_made_since() {
  local id override
  awk -v from="$1" '
    /_QUILBY_E2E_MARK/ { marks++ }
    /^CreateNotify/ { create = 1; next }
    create && marks == from && match($0, /window 0x[0-9a-f]+, /) {
      id = substr($0, RSTART + 7, RLENGTH - 9)
      getline
      print id, ($0 ~ /override NO/ ? "no" : "yes")
    }
    { create = 0 }' "$E2E_TMP/xev.log" |
    while read -r id override; do
      if [ "$override" = no ] && [ $((id >> 21)) -eq $((frame >> 21)) ]; then echo "$id"; fi
    done
}

# The width x height window $1 was made with, from the record.
size_made() {
  awk -v id="$1" '
    /^CreateNotify/ { create = 1; next }
    create && index($0, "window " id ",") && match($0, /width [0-9]+, height [0-9]+/) {
      split(substr($0, RSTART, RLENGTH), f, /[ ,]+/)
      print f[2] "x" f[4]
      exit
    }
    { create = 0 }' "$E2E_TMP/xev.log"
}

# ---------------------------------------------------------------- Typing

# Types the keys as one burst: held (the program stopped meanwhile) or live.
burst() {
  local how=$1
  shift
  if [ "$how" = held ]; then
    kill -STOP "$E2E_APP"
    xdotool key --delay 0 "$@"
    kill -CONT "$E2E_APP"
  else
    xdotool key --delay 0 "$@"
  fi
}

# Init by hand, a key at a time, each waiting for what it opens: the figure
# whose name the letters begin.
init_by_hand() {
  local opened
  e2e_key ctrl+i
  focused_dialog
  opened=$dialog
  e2e_key "$@" Return
  e2e_wait_gone "$opened"
  e2e_until "$E2E_TIMEOUT" "the main window is active again" \
    eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$frame" ]'
}

# ---------------------------------------------------------------- References

# The screens the rows must end on, made by hand on a fresh program: the gun
# just placed, the About box, and the Delay dialog opened at 23.
make_references() {
  fresh_program
  init_by_hand g o s
  gun=$(e2e_shot_settled "$E2E_TIMEOUT" "the gun is placed" "ref-gun.png" "$client")
  [ "$(e2e_count_pels "$gun" "$world" '#FFFFFF')" -eq 36 ] || e2e_fail "the gun shows no 36 cells (see $gun)"
  e2e_key F10
  e2e_key Right Right
  e2e_key Return
  focused_dialog
  about_rect=$dialog_rect
  about_size="${DW}x${DH}"
  about=$(e2e_shot_settled "$E2E_TIMEOUT" "the About box is drawn" "ref-about.png" "$about_rect")
  e2e_key Escape
  e2e_wait_gone "$dialog"
  e2e_key ctrl+d
  focused_dialog
  at20=$(e2e_shot_settled "$E2E_TIMEOUT" "the Delay dialog is drawn" "ref-delay-20.png" "$dialog_rect")
  e2e_key Tab Up Right Right Right
  e2e_shot_until "$E2E_TIMEOUT" "the Delay dialog changes" ref-delay-moved.png differs_in "$at20" "$dialog_rect" >/dev/null
  e2e_shot_settled "$E2E_TIMEOUT" "the Delay dialog settles" ref-delay-moved.png "$dialog_rect" >/dev/null
  e2e_key Return
  e2e_wait_gone "$dialog"
  e2e_key ctrl+d
  focused_dialog
  delay_rect=$dialog_rect
  at23=$(e2e_shot_settled "$E2E_TIMEOUT" "the Delay dialog opens at 23" "ref-delay-23.png" "$delay_rect")
  e2e_shot_differs "$at20" "$delay_rect" "$at23" || e2e_fail "the Delay dialog looks the same at 20 and 23"
  e2e_key Escape
  e2e_wait_gone "$dialog"
  end_program
  e2e_log "references made: the gun, the About box ($about_size), the Delay dialog at 20 and at 23"
}

# ---------------------------------------------------------------- Rows

# Each row: set_up_ROW brings a fresh program to where the row starts, keys_ROW
# are the burst, check_ROW waits for its effect; made_ROW is how many windows
# the burst makes.

# The gun placed and run for some generations: the world is no longer the
# gun just placed.
set_up_gun_run() {
  local placed
  init_by_hand g o s
  placed=$(e2e_shot "$name-placed.png")
  e2e_key ctrl+s
  e2e_shot_until "$E2E_TIMEOUT" "the gun runs" "$name-running.png" differs_in "$placed" "$world" >/dev/null
  e2e_key ctrl+t
  before=$(e2e_shot_settled "$E2E_TIMEOUT" "the run stops" "$name-before.png" "$client")
  differs_in "$gun" "$client" "$before" || e2e_fail "the run left the gun as it was placed"
}
check_gun_placed() {
  e2e_shot_until "$E2E_TIMEOUT" "the gun is placed anew, Select Figure closed" "$name-after.png" \
    same_in "$gun" "$client" >/dev/null
}

set_up_init_f10() { set_up_gun_run; }
keys_init_f10=(ctrl+s ctrl+t F10 Escape ctrl+i g o s Return)
made_init_f10=0
check_init_f10() { check_gun_placed; }

set_up_init_alt() { set_up_gun_run; }
keys_init_alt=(ctrl+s ctrl+t Alt_L ctrl+i g o s Return)
made_init_alt=0
check_init_alt() { check_gun_placed; }

set_up_add_f10() {
  init_by_hand g l
  before=$(e2e_shot_settled "$E2E_TIMEOUT" "the glider is placed" "$name-before.png" "$client")
  ! holds_cells_of "$gun" "$world" "$before" || e2e_fail "the glider covers the gun's cells"
}
keys_add_f10=(ctrl+s ctrl+t F10 Escape ctrl+a g o s Return)
made_add_f10=0
check_add_f10() {
  e2e_shot_until "$E2E_TIMEOUT" "the gun is added, Select Figure closed" "$name-after.png" \
    holds_cells_of "$gun" "$world" >/dev/null
}

set_up_about() { :; }
keys_about=(F10 Right Right Return)
made_about=1
check_about() {
  e2e_shot_until "$E2E_TIMEOUT" "the About box shows" "$name-after.png" same_in "$about" "$about_rect" >/dev/null
  focused_dialog
  [ "$dialog_rect" = "$about_rect" ] || e2e_fail "a dialog at $dialog_rect shows, not the About box"
  e2e_key Escape
  e2e_wait_gone "$dialog"
}

set_up_about_ok() { :; }
keys_about_ok=(F10 Right Right Return Return)
made_about_ok=1
check_about_ok() {
  local made size
  e2e_until "$E2E_TIMEOUT" "a window is made" eval '[ -n "$(windows_made_since "$burst_mark")" ]'
  made=$(windows_made_since "$burst_mark" | head -n 1)
  # The size the window was made with, from the record: the box is usually
  # kept for its next opening, but its window may be gone by now.
  size=$(size_made "$made")
  [ "$size" = "$about_size" ] || e2e_fail "the window made is $size, not the About box ($about_size)"
  e2e_until "$E2E_TIMEOUT" "the About box closes" e2e_window_gone "$made"
}

set_up_box() { :; }
keys_box=(ctrl+i h u Return Return ctrl+i g o s Return)
made_box=2
check_box() { check_gun_placed; }

set_up_delay() { :; }
keys_delay=(ctrl+d Tab Up Right Right Right Return ctrl+d)
made_delay=1
check_delay() {
  e2e_shot_until "$E2E_TIMEOUT" "the Delay dialog opens again at 23" "$name-after.png" \
    same_in "$at23" "$delay_rect" >/dev/null
  focused_dialog
  e2e_key Escape
  e2e_wait_gone "$dialog"
}

set_up_colour() { init_by_hand g o s; }
keys_colour=(alt+o c Tab Tab Right Tab Down Down Return)
made_colour=1
check_colour() {
  e2e_shot_until "$E2E_TIMEOUT" "the cells turn yellow on blue" "$name-after.png" blue_and_yellow >/dev/null
}

rows=(init_f10 init_alt add_f10 about about_ok box delay colour)

run_row() {
  local row=$1 how=$2 try=$3 keys made got
  name="$row-$how-$try"
  fresh_program
  "set_up_$row"
  mark "$name"
  burst_mark=$mark_count
  keys="keys_$row[@]"
  burst "$how" "${!keys}"
  "check_$row"
  e2e_until "$E2E_TIMEOUT" "nothing but the main window is left on the screen after $name" nothing_else_shown
  mark "$name-end"
  made="made_$row"
  got=$(windows_made_since "$burst_mark" | wc -l)
  [ "$got" -eq "${!made}" ] ||
    e2e_fail "$name: $got windows were made, not ${!made}: $(windows_made_since "$burst_mark" | tr '\n' ' ')"
  end_program
  e2e_log "$name: ${!keys}: done, $got windows made"
}

figures="$E2E_TMP/figures"
mkdir -p "$figures"
cp "$gallery"/*.lif "$figures"
{
  printf 'Too many cells\n0 0\nBEGIN\n'
  for _ in $(seq 30); do printf '%s\n' "$(printf 'a%.0s' $(seq 40))"; done
} >"$figures/huge.lif"

e2e_start_x
start_recorder
cd "$figures"
make_references
for try in $(seq "$tries"); do
  for row in "${rows[@]}"; do
    for how in held live; do
      run_row "$row" "$how" "$try"
    done
  done
done
e2e_log "passed: ${#rows[@]} rows, $tries tries each, held and live${look[*]:+, ${look[*]}}"

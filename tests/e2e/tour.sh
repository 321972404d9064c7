# A tour of the program's windows, for the look's test and the screenshot
# script; sourced after harness.sh.
#
#   quilby_tour VISIT FIGURE
#
# With the program running, its frame in $frame (focused, its place in WX,
# WY), opens one after another the LiFe menu, the Option menu, Select Figure
# with the figure whose name begins with FIGURE chosen, the message box of a
# bad X offset over it, Delay, Colour and About, and calls
# `VISIT NAME COUNT [WINDOW]` while each is shown: NAME names the window,
# COUNT is how many windows of the program are then on the screen, WINDOW is
# the dialog or box (none for a menu: quilby_menus finds it). Each is closed
# again after its visit, and the frame has the focus at the end.

# The program's windows that are on the screen, one id a line.
quilby_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

# The menus the program has dropped down (its windows that the window
# manager does not manage), one id a line.
quilby_menus() {
  local id
  for id in $(quilby_windows); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$id"
  done
  return 0
}
quilby_no_menu() { [ -z "$(quilby_menus)" ]; }

quilby_tour() {
  local visit=$1 figure=$2 dialog box
  e2e_key F10 Down
  "$visit" life-menu 2
  e2e_key Escape Escape
  e2e_until "$E2E_WAIT" "the LiFe menu closes" quilby_no_menu
  e2e_focus "$frame"
  e2e_key alt+o Down
  "$visit" option-menu 2
  e2e_key Escape Escape
  e2e_until "$E2E_WAIT" "the Option menu closes" quilby_no_menu
  e2e_focus "$frame"

  e2e_key ctrl+i
  dialog=$(e2e_dialog "$frame")
  xdotool type --delay 40 "$figure"
  "$visit" select-figure 2 "$dialog"
  # A letter in the X field: through OK, Cancel, Rotation, Horiz and Vert.
  e2e_key Tab Tab Tab Tab Tab Tab ctrl+a a Return
  box=$(e2e_dialog "$frame" "$dialog")
  "$visit" message-box 3 "$box"
  e2e_key Return
  e2e_wait_gone "$box"
  e2e_key Escape
  e2e_wait_gone "$dialog"
  e2e_focus "$frame"

  e2e_key ctrl+d
  dialog=$(e2e_dialog "$frame")
  "$visit" delay 2 "$dialog"
  e2e_key Escape
  e2e_wait_gone "$dialog"

  e2e_key alt+o c
  dialog=$(e2e_dialog "$frame")
  "$visit" colour 2 "$dialog"
  e2e_key Escape
  e2e_wait_gone "$dialog"

  # About is an item of the action bar itself.
  e2e_click $((WX + 119 * E2E_SCALE)) $((WY + 8 * E2E_SCALE))
  dialog=$(e2e_dialog "$frame")
  "$visit" about 2 "$dialog"
  e2e_key Escape
  e2e_wait_gone "$dialog"
  e2e_focus "$frame"
}

#!/usr/bin/env bash
# The classic look on a real desktop: `quilby --classic` shows its frame, the
# LiFe and Option menus, Select Figure with a figure chosen, the message box
# of a bad offset, Delay, Colour and About, and every pel of every window the
# program has on the screen at each step is one of the sixteen colours of its
# colour table; text has no smoothed edges. The default look (`quilby`) keeps
# the desktop's: its About box shows a face of 239,239,239 and smoothed text.
#   classic_look_test.sh QUILBY [SCALE]
# At SCALE 2 (Qt's scale factor, on a 1600 x 1000 screen) the same holds.
set -euo pipefail
quilby=$(realpath "$1")
E2E_SCALE=${2:-1}
[ "$E2E_SCALE" = 1 ] || E2E_SCREEN=1600x1000x24
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/tour.sh"
s=$E2E_SCALE
SCREEN="${E2E_SCREEN%x*}+0+0"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Glider\n10 20\nBEGIN\n-a-\n--a\naaa\n' >"$figures/glider.lif"
printf 'R-pentomino\n0 0\nBEGIN\n-aa\naa-\n-a-\n' >"$figures/rpento.lif"

# The sixteen colours of the colour table, as ImageMagick's histogram writes
# them.
TABLE=(000000 FFFFFF 0000FF FF0000 FF00FF 00FF00 00FFFF FFFF00
  808080 000080 800000 800080 008000 008080 808000 CCCCCC)

# The colours of rectangle $2 of screenshot $1 that are not in the table, as
# "count: #RRGGBB" lines, the most frequent first; nothing when all are.
foreign_colours() {
  local pattern
  pattern=$(printf -- '-e #%s ' "${TABLE[@]}")
  convert "$1" -crop "$2" +repage -format %c histogram:info:- |
    grep -v $pattern | sed 's/^ *\([0-9]*\):.*\(#[0-9A-F]\{6\}\).*/\1: \2/' | sort -rn || true
}

# Whether screenshot $1 holds at least $2 windows of the program, every pel
# of each in the table. Sets CHECKED to what was looked at, FOREIGN to what
# was found outside the table.
all_windows_in_table() {
  local shot=$1 want=$2 id n=0 found
  CHECKED="" FOREIGN=""
  for id in $(quilby_windows); do
    e2e_geometry "$id" G
    found=$(foreign_colours "$shot" "${GW}x${GH}+${GX}+${GY}")
    CHECKED+=" ${GW}x${GH}+${GX}+${GY}"
    [ -z "$found" ] || FOREIGN+=" window $id (${GW}x${GH}+${GX}+${GY}): $(head -n 5 <<<"$found" | tr '\n' ' ')"
    n=$((n + 1))
  done
  [ "$n" -ge "$want" ] && [ -z "$FOREIGN" ]
}

windows_shown() { [ "$(quilby_windows | wc -l)" -ge "$1" ]; }

# expect_in_table NAME COUNT [DIALOG]: waits until the program shows COUNT
# windows (DIALOG, when given, painted: its face at the left edge), then until
# the screen has come to rest, and fails unless every pel of each window is
# one of the table's.
expect_in_table() {
  local name=$1 want=$2 dialog=${3:-} shot
  e2e_until "$E2E_WAIT" "$name: $want windows of the program are shown" windows_shown "$want"
  if [ -n "$dialog" ]; then
    e2e_geometry "$dialog" D
    e2e_shot_until "$E2E_WAIT" "$name is painted" "$name-open.png" \
      e2e_pixel_is $((DX + 4 * s)) $((DY + DH / 2)) 204,204,204 >/dev/null
  fi
  shot=$(e2e_shot_settled "$E2E_WAIT" "$name comes to rest" "$name.png" "$SCREEN")
  all_windows_in_table "$shot" "$want" || e2e_fail "$name: not every pel is one of the sixteen colours:$FOREIGN"
  e2e_log "$name: every pel of $want windows in the sixteen colours:$CHECKED"
}

# ---------------------------------------------------------------- Classic

e2e_start_x
cd "$figures"
e2e_start_app "$quilby" --classic
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
e2e_log "frame at $WX,$WY size ${WW}x$WH"

# The frame with a figure placed and the status line counting it, then each
# of the other windows.
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
e2e_key r Return
e2e_wait_gone "$dialog"
expect_in_table frame 1
quilby_tour expect_in_table g

e2e_key ctrl+q
e2e_expect_exit Ctrl+Q

# ---------------------------------------------------------------- Default

e2e_start_app "$quilby"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_geometry "$frame"
e2e_click $((WX + 119 * s)) $((WY + 8 * s))
dialog=$(e2e_dialog "$frame")
e2e_geometry "$dialog" D
shot=$(e2e_shot_until 5 "the default About box is painted" 60-default-about.png \
  e2e_pixel_is $((DX + 4 * s)) $((DY + DH / 2)) 239,239,239)
found=$(foreign_colours "$shot" "${DW}x${DH}+${DX}+${DY}")
[ "$(wc -l <<<"$found")" -ge 8 ] || e2e_fail "the default About box shows only the table's colours and: $found"
e2e_log "the default look is the desktop's: face 239,239,239 and $(wc -l <<<"$found") shades of smoothed text"
e2e_key Escape
e2e_wait_gone "$dialog"
e2e_focus "$frame"
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q in the default look"
e2e_log "all checks passed"

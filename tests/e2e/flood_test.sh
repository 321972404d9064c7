#!/usr/bin/env bash
# The status line under the heaviest load a user can make: an empty world
# (a figure file with BEGIN and no rows) at Delay 0 with Idle Time cleared,
# where the compute thread finishes generations far faster than any screen
# shows them. After Start the status line keeps moving and the program's
# memory stays flat; Ctrl+T stops the line at once; and while it runs,
# Ctrl+Q, the menu's Quit and the window manager's close each end the
# program quickly with status 0.
set -euo pipefail
quilby=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"

figures="$E2E_TMP/figures"
mkdir -p "$figures"
printf 'Empty\n0 0\nBEGIN\n' >"$figures/empty.lif"

# Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB,
# which would read as growth; without it the resident memory shows what the
# program keeps. Other builds ignore the setting.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

# Resident memory of the program in kB.
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_APP/status"; }

# Starts the program, places the empty figure, sets Delay 0 without Idle Time
# and starts the run; waits until the status line moves. Sets STATUS (the
# status line's rectangle) and MOVING (a screenshot of the running line).
start_flood() {
  e2e_start_app "$quilby"
  frame=$(e2e_window "QUILBY")
  e2e_focus "$frame"
  e2e_geometry "$frame"
  # The first 36 characters of the status line, in the 24 pels above the
  # horizontal scroll bar.
  STATUS="300x20+$WX+$((WY + WH - 38))"
  e2e_key ctrl+i
  local dialog
  dialog=$(e2e_dialog)
  e2e_key e Tab Return
  e2e_wait_gone "$dialog"
  # The focus starts on Idle Time: Space clears it; the slider, reached by
  # Tab and Up, goes from 20 to 0 with two page steps.
  e2e_key ctrl+d
  dialog=$(e2e_dialog)
  e2e_key space Tab Up Page_Up Page_Up Return
  e2e_wait_gone "$dialog"
  local before
  before=$(e2e_shot "$1-before.png")
  e2e_key ctrl+s
  MOVING=$(e2e_shot_until 5 "the status line moves after Ctrl+S" "$1-running.png" e2e_shot_differs "$before" "$STATUS")
}

e2e_start_x
cd "$figures"

# ---------------------------------------------------------------- Moving, memory, Stop

start_flood 1
# For ninety moves of the line (about eight seconds on an idle machine), each
# seen on a screenshot, the line keeps moving and the resident memory stays
# where it was.
rss_start=$(resident_kb)
start=$(e2e_now_us)
last=$MOVING
for ((changes = 1; changes <= 90; changes++)); do
  last=$(e2e_shot_until 2 "the status line keeps moving (move $changes)" 1-moving.png e2e_shot_differs "$last" "$STATUS")
  cp "$last" "$E2E_SHOTS/1-moved.png"
  last="$E2E_SHOTS/1-moved.png"
done
rss_end=$(resident_kb)
growth=$((rss_end - rss_start))
took=$((($(e2e_now_us) - start) / 1000))
e2e_log "the status line moved 90 times in $took ms; resident memory $rss_start kB -> $rss_end kB ($growth kB)"
[ "$growth" -lt 4096 ] || e2e_fail "the resident memory grew by $growth kB in 90 moves of the status line"

# Ctrl+T: the line comes to rest at once and stays there. Screenshots follow
# each other until three in a row agree; the first of those was taken when
# the line was already at rest, which bounds how long Stop took.
stop=$(e2e_now_us)
e2e_key ctrl+t
same=0 n=0
rest_at=$(e2e_now_us)
rest_deadline=$((stop + $(e2e_stretched_us 2)))
stopped=$(e2e_shot 1-stop-0.png)
while [ "$same" -lt 2 ]; do
  [ "$(e2e_now_us)" -lt "$rest_deadline" ] ||
    e2e_fail "the status line does not come to rest within $(e2e_stretched 2) s of Ctrl+T"
  n=$((n + 1))
  taken=$(e2e_now_us)
  shot=$(e2e_shot "1-stop-$n.png")
  if e2e_shot_same "$stopped" "$STATUS" "$shot"; then
    same=$((same + 1))
  else
    same=0 rest_at=$taken stopped=$shot
  fi
done
e2e_log "the status line was at rest within $(((rest_at - stop) / 1000)) ms of Ctrl+T"

# And it stays there. At rest the line may still show the last multiple of
# eight; a repaint has the program show the exact generation, which it reads
# once the thread is parked. A second repaint, after the first, must show the
# same line: a thread that went on after Stop would have run thousands of
# generations between the two.
exact=$(e2e_repainted_shot "$frame" "$STATUS" 1-exact)
again=$(e2e_repainted_shot "$frame" "$STATUS" 1-exact-again)
e2e_shot_same "$exact" "$STATUS" "$again" || e2e_fail "the status line moved after Stop (see $exact and $again)"

# Ctrl+Q while the line runs again.
e2e_focus "$frame"
e2e_key ctrl+s
e2e_shot_until 5 "the status line moves after Ctrl+S again" 1-again.png e2e_shot_differs "$again" "$STATUS" >/dev/null
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q under the flood"

# ---------------------------------------------------------------- The menu's Quit

start_flood 2
e2e_key alt+f q
e2e_expect_exit "LiFe > Quit under the flood"

# ---------------------------------------------------------------- The window manager's close

start_flood 3
python3 "$here/wm_close.py" "$frame"
e2e_expect_exit "the window manager's close under the flood"

# End-to-end harness: a real X server (Xvfb) on a free display with a real
# window manager (openbox), a program under it, real key presses and clicks
# (xdotool), screenshots (ImageMagick) and pixel checks. Source it from a test
# script; everything it starts is stopped when the script exits, however it
# exits.
#
#   source harness.sh
#   e2e_start_x                      # Xvfb and openbox
#   e2e_start_app ./program
#   id=$(e2e_window "QUILBY")
#   e2e_focus "$id"; e2e_key ctrl+i; e2e_click 100 200
#   shot=$(e2e_shot_until 5 "the dialog is drawn" 01.png has_dialog)
#   e2e_pixel "$shot" 100 200        # prints r,g,b
#   e2e_key ctrl+q; e2e_expect_exit "Ctrl+Q"
#
# Nothing here sleeps for a fixed time to let the program catch up: every wait
# polls for the event it needs and fails with a message at a deadline, so a
# busy machine makes a test slower, never wrong. A deadline that a test
# names, in seconds, is what an idle machine needs with room to spare, and
# the harness stretches every one of them by E2E_TIMEOUT / 15: E2E_TIMEOUT is
# the deadline of an ordinary wait (E2E_WAIT) in seconds, default 15, so
# E2E_TIMEOUT=45 makes every wait three times as long.
#
# Environment: E2E_DISPLAYS, the range of X displays to try (default 90-140);
# E2E_WM=none runs without a window manager; E2E_SHOTS, where screenshots go;
# E2E_SCREEN, the X server's screen (default 1280x800x24); E2E_SCALE, Qt's
# scale factor for the program (default 1).

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/quilby-e2e.XXXXXX)
E2E_SHOTS=${E2E_SHOTS:-$PWD/shots}
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_WAIT=15
E2E_DISPLAYS=${E2E_DISPLAYS:-90-140}
E2E_WM=${E2E_WM:-openbox}
E2E_SCREEN=${E2E_SCREEN:-1280x800x24}
E2E_SCALE=${E2E_SCALE:-1}
E2E_POLL=0.05

e2e_stop() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  E2E_PIDS=()
  rm -rf "$E2E_TMP"
}
trap e2e_stop EXIT

e2e_fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}

e2e_log() { echo "e2e: $*"; }

# Microseconds since the epoch.
e2e_now_us() { echo "${EPOCHREALTIME/./}"; }

# e2e_stretched SECONDS, e2e_stretched_us SECONDS: a deadline of SECONDS (a
# decimal number) stretched by E2E_TIMEOUT / E2E_WAIT, in seconds or in
# microseconds.
e2e_stretched() { awk -v s="$1" -v t="$E2E_TIMEOUT" -v w="$E2E_WAIT" 'BEGIN { printf "%g", s * t / w }'; }
e2e_stretched_us() { awk -v s="$1" -v t="$E2E_TIMEOUT" -v w="$E2E_WAIT" 'BEGIN { printf "%d", s * t / w * 1000000 }'; }

# e2e_until SECONDS WHAT COMMAND [ARGS...]: runs COMMAND every 50 ms until it
# succeeds, and fails the test naming WHAT when SECONDS (a decimal number,
# stretched) have passed without that.
e2e_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline
  deadline=$(($(e2e_now_us) + $(e2e_stretched_us "$seconds")))
  until "$@"; do
    [ "$(e2e_now_us)" -lt "$deadline" ] || e2e_fail "not within $(e2e_stretched "$seconds")s: $what"
    sleep "$E2E_POLL"
  done
}

# Starts Xvfb on the first display of E2E_DISPLAYS whose socket and lock are
# free, waits until it answers and sets DISPLAY; then starts the window
# manager (unless E2E_WM=none) and waits until it manages the screen. Another
# test (of this session or another) may take the same display at the same
# moment: the server that does not get the lock ends, and the next display is
# tried.
e2e_start_x() {
  local n pid deadline first last
  first=${E2E_DISPLAYS%-*} last=${E2E_DISPLAYS#*-}
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$E2E_SCREEN" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    pid=$!
    deadline=$(($(e2e_now_us) + $(e2e_stretched_us 10)))
    while kill -0 "$pid" 2>/dev/null && [ "$(e2e_now_us)" -lt "$deadline" ]; do
      # Ours only when the lock names our server.
      if [ "$({ tr -d ' ' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$pid" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        E2E_PIDS+=("$pid")
        export DISPLAY=":$n"
        mkdir -p "$E2E_SHOTS"
        e2e_log "X server on $DISPLAY"
        [ "$E2E_WM" = none ] || e2e_start_wm
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  e2e_fail "no display from :$first to :$last could be started: $(cat "$E2E_TMP/xvfb.log")"
}

# True once a window manager has claimed the screen (EWMH's check window).
e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts openbox with its stock configuration and no session manager.
# An openbox that ends before it has claimed the screen is started again, at
# most three times.
e2e_start_wm() {
  local attempt pid deadline
  for attempt in 1 2 3; do
    openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    deadline=$(($(e2e_now_us) + $(e2e_stretched_us $((2 * E2E_WAIT)))))
    while kill -0 "$pid" 2>/dev/null && [ "$(e2e_now_us)" -lt "$deadline" ]; do
      if e2e_wm_ready; then
        e2e_log "window manager: openbox"
        return 0
      fi
      sleep "$E2E_POLL"
    done
    e2e_log "openbox did not claim the screen (attempt $attempt): $(cat "$E2E_TMP/wm.log")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  e2e_fail "no window manager could be started"
}

# Starts a program under the X server, with Qt pinned to X11 and scale
# E2E_SCALE and a private runtime folder. Its output goes to $E2E_TMP/app.log.
e2e_start_app() {
  mkdir -p -m 0700 "$E2E_TMP/runtime"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$E2E_SCALE" XDG_RUNTIME_DIR="$E2E_TMP/runtime" "$@" >"$E2E_TMP/app.log" 2>&1 &
  E2E_PIDS+=($!)
  E2E_APP=$!
}

e2e_app_running() { kill -0 "$E2E_APP" 2>/dev/null; }
e2e_app_ended() { ! e2e_app_running; }

# e2e_expect_exit WHAT [SECONDS]: waits for the program to end, at most
# SECONDS (default 5), and fails unless it ended with status 0. Sets
# E2E_EXIT_MS to how long the wait took.
e2e_expect_exit() {
  local what=$1 seconds=${2:-5} start status=0
  start=$(e2e_now_us)
  e2e_until "$seconds" "the program ends after $what" e2e_app_ended
  E2E_EXIT_MS=$((($(e2e_now_us) - start) / 1000))
  wait "$E2E_APP" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status after $what (log: $(cat "$E2E_TMP/app.log"))"
  e2e_log "$what ended the program with status 0 in ${E2E_EXIT_MS} ms"
}

# Prints the id of the visible window whose name is exactly $1, waiting for it.
e2e_window() {
  local id
  id=$(timeout "$(e2e_stretched "$E2E_WAIT")" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] || e2e_fail "no window named '$1' (program log: $(cat "$E2E_TMP/app.log"))"
  echo "$id"
}

# Waits until a window named exactly $1 exists (a title the program sets).
e2e_wait_title() { e2e_window "$1" >/dev/null; }

# Prints the active window when it is a dialog (a transient window, as the
# program's dialogs and message boxes are) other than the windows named in
# the arguments; fails otherwise. For e2e_dialog.
e2e_active_dialog() {
  local id known
  id=$(xdotool getactivewindow 2>/dev/null) || return 1
  for known in "$@"; do [ "$id" != "$known" ] || return 1; done
  xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' || return 1
  echo "$id"
}

# e2e_dialog [ID...]: waits until a dialog other than those named has the
# focus, and prints its id. Dialogs have no title to search for.
e2e_dialog() {
  e2e_until "$E2E_WAIT" "a dialog opens and has the focus" _e2e_dialog_found "$@"
  echo "$E2E_DIALOG"
}
_e2e_dialog_found() { E2E_DIALOG=$(e2e_active_dialog "$@"); }

# True when window $1 is no longer mapped (closed or unmapped).
e2e_window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Waits until window $1 is gone from the screen.
e2e_wait_gone() { e2e_until "$E2E_WAIT" "window $1 goes away" e2e_window_gone "$1"; }

e2e_focus() { timeout "$(e2e_stretched "$E2E_WAIT")" xdotool windowfocus --sync "$1" || e2e_fail "cannot focus window $1"; }

# Keys to the window that has the focus, as a user types them.
e2e_key() { xdotool key --delay 50 "$@"; }

# A left click at screen position (x, y).
e2e_click() { xdotool mousemove --sync "$1" "$2" click 1; }

# e2e_geometry ID [P]: sets PX, PY, PW, PH (P is W unless given: WX, WY, WW,
# WH) to the window's place and size on the screen (its client area, without
# the window manager's decorations). xwininfo, since xdotool counts a
# reparenting window manager's offsets twice.
e2e_geometry() {
  local info p=${2:-W}
  info=$(xwininfo -id "$1") || e2e_fail "no window $1"
  printf -v "${p}X" %s "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  printf -v "${p}Y" %s "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  printf -v "${p}W" %s "$(sed -n 's/.*Width: *//p' <<<"$info")"
  printf -v "${p}H" %s "$(sed -n 's/.*Height: *//p' <<<"$info")"
}

# Sets FL, FR, FT, FB to the widths of the window manager's decorations of
# window $1 (left, right, top, bottom); all 0 without a window manager.
e2e_frame_extents() {
  local extents
  FL=0 FR=0 FT=0 FB=0
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r FL FR FT FB <<<"$extents"
  return 0
}

# A screenshot of the whole screen into $E2E_SHOTS/$1; prints its path. It
# shows the screen as it is now: to see the effect of a key, wait for that
# effect with e2e_shot_until.
e2e_shot() {
  import -window root "$E2E_SHOTS/$1" || e2e_fail "screenshot $1"
  echo "$E2E_SHOTS/$1"
}

# e2e_shot_until SECONDS WHAT NAME TEST [ARGS...]: takes screenshots into
# $E2E_SHOTS/NAME until `TEST [ARGS...] SHOT` succeeds on one, and prints its
# path; fails naming WHAT at the deadline, keeping the last screenshot.
e2e_shot_until() {
  local seconds=$1 what=$2 name=$3
  shift 3
  e2e_until "$seconds" "$what (see $name)" _e2e_shot_test "$name" "$@"
  echo "$E2E_SHOTS/$name"
}
_e2e_shot_test() {
  local name=$1
  shift
  import -window root "$E2E_SHOTS/$name" 2>/dev/null && "$@" "$E2E_SHOTS/$name"
}

# How many pels differ between two screenshots inside the rectangle
# WxH+X+Y ($3); the whole screen without it.
e2e_difference() {
  compare -metric AE ${3:+-crop "$3"} "$1" "$2" null: 2>&1 || true
}

# e2e_shot_differs BEFORE RECT SHOT: true when SHOT differs from BEFORE
# inside RECT (WxH+X+Y). For e2e_shot_until.
e2e_shot_differs() { [ "$(e2e_difference "$1" "$3" "$2")" != 0 ]; }

# e2e_shot_same BEFORE RECT SHOT: true when SHOT equals BEFORE inside RECT.
e2e_shot_same() { [ "$(e2e_difference "$1" "$3" "$2")" = 0 ]; }

# e2e_shot_settled SECONDS WHAT NAME RECT: takes screenshots until two in a
# row agree inside RECT (the program has caught up with the keys sent), and
# prints the path of the last.
e2e_shot_settled() {
  local seconds=$1 what=$2 name=$3 rect=$4
  import -window root "$E2E_SHOTS/settling-$name" || e2e_fail "screenshot $name"
  e2e_shot_until "$seconds" "$what" "$name" _e2e_settled "$rect"
}
_e2e_settled() {
  e2e_shot_same "$E2E_SHOTS/settling-$(basename "$2")" "$1" "$2" && return 0
  cp "$2" "$E2E_SHOTS/settling-$(basename "$2")"
  return 1
}

# e2e_repainted_shot WINDOW RECT NAME: makes window WINDOW 20 pels wider and
# then gives it its size back, after which the program has painted it whole;
# waits until RECT settles after each step and prints the path of the last
# screenshot, $E2E_SHOTS/NAME.png.
e2e_repainted_shot() {
  local window=$1 rect=$2 name=$3
  e2e_geometry "$window" R
  xdotool windowsize --sync "$window" $((RW + 20)) "$RH"
  e2e_shot_settled 5 "the wider window settles" "$name-wider.png" "$rect" >/dev/null
  xdotool windowsize --sync "$window" "$RW" "$RH"
  e2e_shot_settled 5 "the window settles at its size" "$name.png" "$rect"
}

# Prints the pixel (x, y) of a screenshot as r,g,b.
e2e_pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# How many pels of screenshot $1 inside the rectangle WxH+X+Y ($2) are
# exactly the colour $3 (as ImageMagick writes it: #RRGGBB).
e2e_count_pels() { convert "$1" -crop "$2" +repage txt:- | grep -c "$3" || true; }

# e2e_pixel_is X Y RGB SHOT, e2e_pixel_is_not X Y RGB SHOT: tests for
# e2e_shot_until.
e2e_pixel_is() { [ "$(e2e_pixel "$4" "$1" "$2")" = "$3" ]; }
e2e_pixel_is_not() { [ "$(e2e_pixel "$4" "$1" "$2")" != "$3" ]; }

# Fails unless pixel (x, y) of screenshot $1 is $4 (r,g,b).
e2e_expect_pixel() {
  local got
  got=$(e2e_pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || e2e_fail "pixel ($2, $3) of $(basename "$1") is $got, expected $4"
  e2e_log "pixel ($2, $3) of $(basename "$1") is $got"
}

# Fails if pixel (x, y) of screenshot $1 is $4.
e2e_expect_not_pixel() {
  local got
  got=$(e2e_pixel "$1" "$2" "$3")
  [ "$got" != "$4" ] || e2e_fail "pixel ($2, $3) of $(basename "$1") is still $got"
  e2e_log "pixel ($2, $3) of $(basename "$1") is $got, no longer $4"
}

# End-to-end harness: a real X server (Xvfb) on a free display, a program
# under it, real key presses and clicks (xdotool), screenshots (ImageMagick)
# and pixel checks. Source it from a test script; everything it starts is
# stopped when the script exits, however it exits.
#
#   source harness.sh
#   e2e_start_x
#   e2e_start_app ./program
#   id=$(e2e_window "QUILBY")
#   e2e_focus "$id"; e2e_key ctrl+i; e2e_click 100 200
#   e2e_shot shot.png; e2e_pixel shot.png 100 200    # prints r,g,b

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/quilby-e2e.XXXXXX)
E2E_SHOTS=${E2E_SHOTS:-$PWD/shots}
E2E_TIMEOUT=${E2E_TIMEOUT:-15}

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

# Starts Xvfb on the first display from 90 on whose socket and lock are free,
# and waits until it answers. Sets DISPLAY. Another test (of this session or
# another) may take the same display at the same moment: the server that does
# not get the lock ends, and the next display is tried.
e2e_start_x() {
  local n pid tries
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    pid=$!
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
      # Ours only when the lock names our server.
      if [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$pid" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        E2E_PIDS+=("$pid")
        export DISPLAY=":$n"
        mkdir -p "$E2E_SHOTS"
        e2e_log "X server on $DISPLAY"
        return 0
      fi
      tries=$((tries + 1))
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  e2e_fail "no display from :90 to :140 could be started: $(cat "$E2E_TMP/xvfb.log")"
}

# Starts a program under the X server, with Qt pinned to X11 and scale 1 and a
# private runtime folder. Its output goes to $E2E_TMP/app.log.
e2e_start_app() {
  mkdir -p -m 0700 "$E2E_TMP/runtime"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 XDG_RUNTIME_DIR="$E2E_TMP/runtime" "$@" >"$E2E_TMP/app.log" 2>&1 &
  E2E_PIDS+=($!)
  E2E_APP=$!
}

e2e_app_running() { kill -0 "$E2E_APP" 2>/dev/null; }

# Prints the id of the visible window whose name is exactly $1, waiting for it.
e2e_window() {
  local id
  id=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] || e2e_fail "no window named '$1' (program log: $(cat "$E2E_TMP/app.log"))"
  echo "$id"
}

# Waits until a window named exactly $1 exists (a title the program sets).
e2e_wait_title() { e2e_window "$1" >/dev/null; }

e2e_focus() { timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$1" || e2e_fail "cannot focus window $1"; }

# Keys to the window that has the focus, as a user types them.
e2e_key() { xdotool key --delay 50 "$@"; }

# A left click at screen position (x, y).
e2e_click() { xdotool mousemove --sync "$1" "$2" click 1; }

# Sets WX, WY, WW, WH to the window's place and size on the screen.
e2e_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

# A screenshot of the whole screen into $E2E_SHOTS/$1; prints its path.
e2e_shot() {
  sleep 0.3  # the program refreshes the screen at about 60 Hz
  import -window root "$E2E_SHOTS/$1" || e2e_fail "screenshot $1"
  echo "$E2E_SHOTS/$1"
}

# Prints the pixel (x, y) of a screenshot as r,g,b.
e2e_pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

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

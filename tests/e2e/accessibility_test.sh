#!/usr/bin/env bash
# QUILBY read by a screen reader's client: the program under Xvfb and
# openbox, on a private session bus (dbus-run-session) with its own
# accessibility bus (at-spi-bus-launcher, at-spi2-registryd), driven and read
# by accessibility_client.py over AT-SPI with real keys. The tree it reads is
# printed, and so is the rate of the status line's notices while running.
#
#   accessibility_test.sh QUILBY [SCALE] [PROGRAM OPTION...]
#
# SCALE is Qt's scale factor (default 1; 2 on a 1600 x 1000 screen); the
# options go to the program (--classic).
set -euo pipefail
quilby=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
shift

# Everything below runs on a session bus of its own, which ends with it.
if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
  E2E_PRIVATE_BUS=1 exec timeout --kill-after=10 170 dbus-run-session -- bash "$0" "$quilby" "$@"
fi

E2E_SCALE=${1:-1}
shift || true
[ "$E2E_SCALE" = 1 ] || E2E_SCREEN=1600x1000x24
source "$here/harness.sh"

# The gallery, and a crowd of 333 L-shaped triples (999 cells), each of which
# is a block of four one generation later: four crowds overflow the world.
figures="$E2E_TMP/figures"
mkdir -p "$figures"
cp "$here/../../gallery/"*.lif "$figures/"
{
  printf 'Crowd of L triples\n20 40\nBEGIN\n'
  for _ in $(seq 9); do
    printf 'a---%.0s' $(seq 37) && echo
    printf 'aa--%.0s' $(seq 37) && echo
    printf -- '-\n-\n'
  done
} >"$figures/zzcrowd.lif"

e2e_start_x
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
E2E_PIDS+=($!)
e2e_until "$E2E_TIMEOUT" "the accessibility bus answers" \
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress

cd "$figures"
# Qt publishes its tree when asked to, whether or not a screen reader runs.
QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_app "$quilby" "$@"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
e2e_log "the program runs at Qt scale $E2E_SCALE ${*:-}"

e2e_geometry "$frame"
status=0
E2E_SCALE=$E2E_SCALE E2E_FRAME_PLACE="$WX,$WY,$WW,$WH" E2E_TIMEOUT=$E2E_TIMEOUT timeout --kill-after=5 150 /usr/bin/python3 "$here/accessibility_client.py" || status=$?
[ "$status" -eq 0 ] || e2e_fail "the client failed with status $status (program log: $(cat "$E2E_TMP/app.log"))"

e2e_key ctrl+q
e2e_expect_exit Ctrl+Q
e2e_log "all checks passed"

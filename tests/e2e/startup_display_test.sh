#!/usr/bin/env bash
# Start-ups that cannot open a display: each ends with status 1 and the one
# line that says why, never with Qt's abort. No test uses display 1999, so no
# X server answers there. Needs no X server itself.
set -euo pipefail
quilby=$(realpath "$1")
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 0700 "$runtime"
# The deadline that catches a hang, stretched like the harness's deadlines.
deadline=$(awk -v t="${E2E_TIMEOUT:-15}" 'BEGIN { printf "%g", 20 * t / 15 }')

deaf="quilby: cannot open a display (no X server answers at DISPLAY=:1999)"
unset_display="quilby: cannot open a display (DISPLAY is not set)"

# what | environment (beside PATH, HOME and XDG_RUNTIME_DIR) | the line
cases=(
  "a stale DISPLAY|DISPLAY=:1999|$deaf"
  "X11 named, no DISPLAY|QT_QPA_PLATFORM=xcb|$unset_display"
  "X11 named, a stale DISPLAY|QT_QPA_PLATFORM=xcb DISPLAY=:1999|$deaf"
  "nothing set||$unset_display"
  "a stale DISPLAY on Wayland|DISPLAY=:1999 WAYLAND_DISPLAY=wayland-1999|$deaf"
  "not a display name|DISPLAY=nowhere|quilby: cannot open a display (DISPLAY=nowhere names no display)"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r what environment expected <<<"$c"
  status=0
  # shellcheck disable=SC2086 # the environment is a list of words
  output=$(env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" $environment \
    timeout "$deadline" "$quilby" 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 1 ] || [ "$output" != "$expected" ]; then
    echo "FAIL: $what: status $status, standard error: $output" >&2
    failed=1
  else
    echo "ok: $what: status 1, $output"
  fi
done
exit "$failed"

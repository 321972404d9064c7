#!/usr/bin/env bash
# What quilby says about its command line and its folders shows every name
# in the tools' escaped form: a hostile argument or folder name never drives
# the terminal. Offscreen, so no X server is needed.
#   start_messages_test.sh QUILBY
set -euo pipefail
quilby=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 0700 "$tmp"
hostile=$'\e]0;T\a'
touch "$tmp/file"

# check WHAT XDG_DATA_HOME EXPECTED ARGUMENTS...: status 1 and the line expected
failed=0
check() {
  local what=$1 data=$2 expected=$3 status=0 output
  shift 3
  output=$(env -i PATH="$PATH" HOME="$tmp" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen \
    ${data:+XDG_DATA_HOME="$data"} timeout 20 "$quilby" "$@" 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 1 ] || [ "$output" != "$expected" ]; then
    echo "FAIL: $what: status $status, standard error: $(printf '%q' "$output")" >&2
    failed=1
  else
    echo "ok: $what: $output"
  fi
}

check "an unknown option" "" \
  "quilby: unknown option \$'--x\\x1B]0;T\\x07'"$'\n'"Try 'quilby --help'." "--x$hostile"
check "a folder that is not there" "" \
  "quilby: cannot open the folder \$'$tmp/none\\x1B]0;T\\x07': No such file or directory" "$tmp/none$hostile"
check "a user folder that cannot be made" "$tmp/file/$hostile" \
  "quilby: cannot create \$'$tmp/file/\\x1B]0;T\\x07/quilby': Not a directory" --user-figures
exit "$failed"

#!/usr/bin/env bash
# What one opening and closing of Select Figure costs the real program under
# a real X server with a window manager: context switches and processor time
# of all its threads together, taken from /proc before and after N openings
# (Ctrl+I, then Esc, each waited for on the screen). The same wall time with
# the program left idle is measured too, so the refresh timer's own share can
# be told apart.
#
#   bench/dialog_cost.sh build/default/ui/quilby [N [PROGRAM ARGUMENTS...]]
set -euo pipefail
quilby=$(realpath "$1")
openings=${2:-20}
shift $(($# < 2 ? $# : 2))
source "$(dirname "$0")/../tests/e2e/harness.sh"

# Sums over every thread of the program: "switches cpu_ns threads".
totals() {
  local task switches=0 ns=0 threads=0 v n
  for task in /proc/"$E2E_APP"/task/*; do
    v=$(awk '/voluntary_ctxt_switches/ { s += $2 } END { print s }' "$task/status" 2>/dev/null) || continue
    read -r n _ <"$task/schedstat" || continue
    switches=$((switches + v)) ns=$((ns + n)) threads=$((threads + 1))
  done
  echo "$switches $ns $threads"
}

e2e_start_x
cd "$(dirname "$0")/../gallery"
e2e_start_app "$quilby" "$@"
frame=$(e2e_window "QUILBY")
e2e_focus "$frame"
# One opening first, so that what is made once (fonts, the pool) is made.
e2e_key ctrl+i
dialog=$(e2e_dialog "$frame")
e2e_key Escape
e2e_wait_gone "$dialog"

# Switches and processor time by thread name: "name switches cpu_ns" lines.
by_name() {
  local task
  for task in /proc/"$E2E_APP"/task/*; do
    { printf '%s ' "$(tr ' ' _ <"$task/comm")"
      awk '/voluntary_ctxt_switches/ { s += $2 } END { printf "%d ", s }' "$task/status"
      awk '{ print $1 }' "$task/schedstat"; } 2>/dev/null || true
  done | awk '{ s[$1] += $2; c[$1] += $3 } END { for (n in s) print n, s[n], c[n] }' | sort
}

by_name >"$E2E_TMP/before"
read -r s0 n0 t0 <<<"$(totals)"
start=$(e2e_now_us)
for ((i = 0; i < openings; i++)); do
  e2e_key ctrl+i
  dialog=$(e2e_dialog "$frame")
  e2e_key Escape
  e2e_wait_gone "$dialog"
done
took=$(($(e2e_now_us) - start))
read -r s1 n1 t1 <<<"$(totals)"
by_name >"$E2E_TMP/after"

# The same time idle.
read -r s2 n2 _ <<<"$(totals)"
sleep "$(awk -v us="$took" 'BEGIN { printf "%.3f", us / 1e6 }')"
read -r s3 n3 _ <<<"$(totals)"

awk -v n="$openings" -v s="$((s1 - s0))" -v c="$((n1 - n0))" -v is="$((s3 - s2))" -v ic="$((n3 - n2))" \
  -v t0="$t0" -v t1="$t1" -v ms="$((took / 1000))" 'BEGIN {
    printf "%d openings in %d ms; threads %d before, %d after\n", n, ms, t0, t1
    printf "each opening: %.1f context switches, %.2f ms CPU (all threads)\n", s / n, c / n / 1e6
    printf "idle for the same time, per opening: %.1f switches, %.2f ms CPU\n", is / n, ic / n / 1e6
    printf "each opening less idle: %.1f switches, %.2f ms CPU\n", (s - is) / n, (c - ic) / n / 1e6
  }'
echo "each opening, by thread (threads of a name together): switches, ms CPU"
join -a 2 -e 0 -o 2.1,1.2,1.3,2.2,2.3 "$E2E_TMP/before" "$E2E_TMP/after" |
  awk -v n="$openings" '{ printf "  %-20s %8.1f %8.2f\n", $1, ($4 - $2) / n, ($5 - $3) / n / 1e6 }'
echo "threads now:"; for t in /proc/"$E2E_APP"/task/*; do cat "$t/comm"; done | sort | uniq -c
e2e_key ctrl+q
e2e_expect_exit "Ctrl+Q"

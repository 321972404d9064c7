#!/bin/sh
# Whole-process runs of quilby-run beside Golly's bgolly (QuickLife, the
# same bounded plane B3/S23:P510,446), in paired rounds: each round times
# both programs with hyperfine, one after the other (which goes first
# alternates from round to round), and the ratio of the round is bgolly's
# median over quilby-run's. Above 1, quilby-run is faster. The table gives the
# median of the rounds and their range.
#
# The two runs do the same work as their users run it: both read the same
# start file (quilby-run's own placement of the figure, written as RLE),
# run the same generations, print nothing (quilby-run -q, bgolly -q -q; a
# bgolly without -q prints the population of every generation, which costs
# it 3 to 40 %), and are timed as whole processes, start-up included.
#
# usage: bench/versus_golly.sh [QUILBY_RUN [ROUNDS [RUNS]]]
#   QUILBY_RUN  the tool to time (default build/release/tools/quilby-run)
#   ROUNDS      paired rounds per case (default 5)
#   RUNS        runs of each program per round (default 10)
# BENCH_CPUS, when set, is a CPU list for taskset (such as 8-11): both
# programs then run pinned to it, which on a shared machine keeps them off
# the processors the scheduler is busiest on.
# Needs hyperfine and bgolly (Debian packages hyperfine and golly).
#
# Measured with BENCH_CPUS=8-11, three runs of 5 rounds of 10 runs, beside
# seven other engineers' builds and tests on a 15-processor machine (bgolly
# 3.3); the README's table holds the same figures. bgolly / quilby-run:
#   R-pentomino 100: 1.99   diehard 130: 2.07   gun and eater 20000: 2.22
#   acorn 5000: 0.58        two acorns 5000: 0.48   acorn 100000: 0.21
# Two runs of the step before its last change, between those three, gave
# 0.57 on the acorn and 0.48 on two acorns, each 5000 generations: a busier
# machine moves these figures by a few per cent, so compare only runs made
# side by side.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
run=$(realpath "${1:-$here/../build/release/tools/quilby-run}")
rounds=${2:-5}
runs=${3:-10}
gallery="$here/../gallery"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
pin=""
[ -z "${BENCH_CPUS:-}" ] || pin="taskset -c $BENCH_CPUS"

# figure, generations
cases="$gallery/rpento.lif 100
$gallery/diehard.lif 130
$here/patterns/gun-eater.rle 20000
$gallery/acorn.lif 5000
$here/patterns/two-acorns.rle 5000
$gallery/acorn.lif 100000"

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "-" high }'; }

printf '%-12s %6s %10s %10s %7s %s\n' case gens quilby bgolly ratio "(range)"
echo "$cases" | while read -r figure generations; do
  name=$(basename "${figure%.*}")
  start="$work/$name.rle"
  "$run" -q -o "$start" "$figure"
  ours="$run -q -g $generations $start"
  golly="bgolly -q -q -m $generations $start"
  : >"$work/times"
  ratios=""
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then first=$ours second=$golly; else first=$golly second=$ours; fi
    $pin hyperfine -N -w 2 -r "$runs" --export-csv "$work/round.csv" "$first" "$second" >/dev/null 2>&1
    # The CSV's rows are in the order of the commands: find each by name.
    t_ours=$(awk -F, -v c="$ours" '$1 == c { print $4 }' "$work/round.csv")
    t_golly=$(awk -F, -v c="$golly" '$1 == c { print $4 }' "$work/round.csv")
    ratios="$ratios $(awk -v g="$t_golly" -v o="$t_ours" 'BEGIN { printf "%.3f", g / o }')"
    echo "$t_ours $t_golly" >>"$work/times"
  done
  t_ours=$(cut -d' ' -f1 "$work/times" | median)
  t_golly=$(cut -d' ' -f2 "$work/times" | median)
  printf '%-12s %6s %8.2fms %8.2fms %7s %s\n' "$name" "$generations" "$(echo "$t_ours" | awk '{ print $1 * 1000 }')" \
    "$(echo "$t_golly" | awk '{ print $1 * 1000 }')" "$(echo "$ratios" | median)" "($(echo "$ratios" | range))"
done

#!/bin/sh
# Whole-process runs of quilby-run beside Golly's bgolly (QuickLife, the
# same bounded plane B3/S23:P510,446), in paired rounds: each round times
# both programs with hyperfine, one after the other, and the ratio of the
# round is bgolly's median over quilby-run's. Above 1, quilby-run is faster.
#
# usage: bench/versus_golly.sh [QUILBY_RUN [ROUNDS [RUNS]]]
#   QUILBY_RUN  the tool to time (default build/release/tools/quilby-run)
#   ROUNDS      paired rounds per case (default 5)
#   RUNS        runs of each program per round (default 10)
# Needs hyperfine and bgolly (Debian packages hyperfine and golly).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
run=$(realpath "${1:-$here/../build/release/tools/quilby-run}")
rounds=${2:-5}
runs=${3:-10}
gallery="$here/../gallery"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# figure, generations
cases="$gallery/rpento.lif 100
$gallery/diehard.lif 130
$here/patterns/gun-eater.rle 20000
$gallery/acorn.lif 5000
$here/patterns/two-acorns.rle 5000"

printf '%-16s %6s %10s %10s %8s %s\n' case gens quilby bgolly ratio "(rounds)"
echo "$cases" | while read -r figure generations; do
  name=$(basename "${figure%.*}")
  # bgolly starts from quilby-run's own placement, written as RLE.
  "$run" -o "$work/start.rle" "$figure" >/dev/null
  ratios=""
  for _ in $(seq "$rounds"); do
    hyperfine -N -w 2 -r "$runs" --export-csv "$work/round.csv" \
      "$run -g $generations $figure" "bgolly -m $generations $work/start.rle" >/dev/null 2>&1
    ours=$(awk -F, 'NR == 2 { print $4 }' "$work/round.csv")
    golly=$(awk -F, 'NR == 3 { print $4 }' "$work/round.csv")
    ratios="$ratios $(awk -v g="$golly" -v o="$ours" 'BEGIN { printf "%.3f", g / o }')"
    echo "$ours $golly" >>"$work/$name.times"
  done
  median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  ours=$(cut -d' ' -f1 "$work/$name.times" | median)
  golly=$(cut -d' ' -f2 "$work/$name.times" | median)
  printf '%-16s %6s %8.2fms %8.2fms %8s %s\n' "$name" "$generations" "$(echo "$ours" | awk '{ print $1 * 1000 }')" \
    "$(echo "$golly" | awk '{ print $1 * 1000 }')" "$(echo "$ratios" | median)" "($ratios )"
done

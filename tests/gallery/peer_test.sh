#!/usr/bin/env bash
# Every figure of the gallery runs as Golly's bgolly runs it on the same
# bounded plane: generation 0 written by quilby-run as RLE (rule
# B3/S23:P510,446, the cells where the figure's offsets put them), then the
# population of every generation up to GENERATIONS compared, or up to the
# last one that fits for the figure that overflows. Skipped (status 77) where
# bgolly is not installed.
#   peer_test.sh QUILBY-RUN GALLERY GENERATIONS
set -euo pipefail
run=$1 gallery=$2 generations=$3
command -v bgolly >/dev/null || {
  echo "peer_test: bgolly is not installed (Debian package golly)"
  exit 77
}
work=$(mktemp -d "${TMPDIR:-/tmp}/quilby-peer.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0 figures=0
for figure in "$gallery"/*.lif; do
  figures=$((figures + 1))
  "$run" -g 0 -o "$work/start.rle" "$figure" >/dev/null
  # quilby-run's "generation G cells C" lines, up to where it stopped.
  "$run" -g "$generations" --every 1 "$figure" 2>/dev/null | awk '{ print $2, $4 }' >"$work/ours" || true
  last=$(tail -n 1 "$work/ours" | cut -d' ' -f1)
  # bgolly's "G: C" lines, thousands separated by commas.
  bgolly -m "$last" "$work/start.rle" | tr -d , | awk -F': ' '/^[0-9]+: / { print $1, $2 }' >"$work/peer"
  if ! cmp -s "$work/ours" "$work/peer"; then
    echo "peer_test: $(basename "$figure"): the populations part from bgolly's:" >&2
    diff "$work/peer" "$work/ours" | head -n 4 >&2 || true
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
echo "peer_test: $figures figures run as bgolly runs them"

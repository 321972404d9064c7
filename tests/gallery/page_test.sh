#!/usr/bin/env bash
# docs/gallery.md and its pictures are what scripts/gallery.sh makes of the
# gallery as it is: made again into a temporary folder, the page must be the
# same text and every picture the same pels (compared decoded, so that
# another build of the PNG encoder cannot fail the test).
#   page_test.sh QUILBY-RUN SOURCE
set -euo pipefail
run=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quilby-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "page_test: $*" >&2
  exit 1
}

bash "$source/scripts/gallery.sh" "$work" "$run" >/dev/null
diff -u "$source/docs/gallery.md" "$work/gallery.md" >&2 ||
  fail "docs/gallery.md is not what scripts/gallery.sh makes: run it again"
diff <(cd "$source/docs/gallery" && printf '%s\n' *) <(cd "$work/gallery" && printf '%s\n' *) >&2 ||
  fail "docs/gallery/ does not hold one picture for each figure"
pictures=0
for made in "$work"/gallery/*.png; do
  pictures=$((pictures + 1))
  kept=$source/docs/gallery/$(basename "$made")
  [ "$(identify -format '%w %h' "$kept")" = "$(identify -format '%w %h' "$made")" ] ||
    fail "$kept is not the size of its figure's picture"
  cmp -s <(convert "$kept" -depth 8 gray:-) <(convert "$made" -depth 8 gray:-) ||
    fail "$kept does not show its figure"
done
echo "page_test: docs/gallery.md and $pictures pictures match the gallery"

#!/usr/bin/env bash
# Makes docs/gallery.md, a page of the shipped figures, and its pictures.
#   scripts/gallery.sh [OUT [QUILBY-RUN]]
#     OUT/gallery.md and OUT/gallery/NAME.png for every figure of gallery/;
#     OUT defaults to docs, QUILBY-RUN to build/default/tools/quilby-run
# Each picture is the figure where its default offsets put it, at generation
# 0, as quilby-run draws the world, cut down to the figure and a margin of
# two cells. Needs ImageMagick (scripts/setup.sh test). The words on the page
# say what tests/gallery/gallery_test.cpp checks of each figure; a figure
# that is not in the table below stops the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs}")
run=$(realpath -m "${2:-$root/build/default/tools/quilby-run}")
[ -x "$run" ] || {
  echo "gallery.sh: no quilby-run at $run: build it first" >&2
  exit 1
}

# The page's sections, and in each its figures with what they do: "## title"
# starts a section, "file|words" is a row.
rows() {
  cat <<'EOF'
## Still lifes
block.lif|Four cells, the same in every generation.
beehive.lif|Six cells, unchanged from one generation to the next.
loaf.lif|Seven cells, unchanged from one generation to the next.
boat.lif|Five cells, unchanged from one generation to the next.
ship.lif|Six cells, unchanged from one generation to the next.
tub.lif|Four cells, unchanged from one generation to the next.
pond.lif|Eight cells, unchanged from one generation to the next.
eater.lif|Seven cells that stay as they are, and swallow a glider that flies into them (see the eater's reaction below).
## Oscillators
blinker.lif|Period 2: back after two generations, and not after one.
toad.lif|Period 2.
beacon.lif|Period 2: two blocks whose inner corners blink.
clock.lif|Period 2.
spark.lif|Period 2.
pulsar.lif|Period 3: 48 cells, back every third generation.
caterer.lif|Period 3.
cross.lif|Period 3.
pinwheel.lif|Period 4: its middle turns between four blocks.
octagon2.lif|Period 5.
unix.lif|Period 6.
figure8.lif|Period 8.
galaxy.lif|Period 8: Kok's galaxy, four arms turning.
blocker.lif|Period 8.
tumbler.lif|Period 14.
pentadec.lif|Period 15.
queenbee.lif|Period 30: the queen bee shuttles between two blocks that stop it.
twinbees.lif|Period 46: two bees shuttle between the blocks that stop them.
## Spaceships
glider.lif|Flies a cell down and a cell right every 4 generations (c/4 along the diagonal), whole again forty periods on.
lwss.lif|Flies 2 cells right every 4 generations (c/2), whole again forty periods on.
mwss.lif|Flies 2 cells right every 4 generations (c/2), whole again forty periods on.
hwss.lif|Flies 2 cells right every 4 generations (c/2), whole again forty periods on.
copper.lif|Flies a cell up every 10 generations (c/10), whole again forty periods on.
loafer.lif|Flies a cell left every 7 generations (c/7), whole again forty periods on.
weekend.lif|Flies 2 cells up every 7 generations (2c/7), whole again forty periods on.
## Guns and eaters
gosper.lif|Sends a glider down and to the right every 30 generations; the gun is whole again after each period (twelve checked), and its gliders fly a cell along the diagonal every 4 generations.
simkin.lif|Sends a glider up and to the left every 120 generations (three periods checked), and is whole again after each.
guneater.lif|The Gosper gun with an eater in its stream: from generation 95 on the whole repeats every 30 generations, 66 cells at 95, nothing escaping.
eatglide.lif|The eater swallows the glider and is left as it was: 7 cells from generation 37 on.
## Reactions
vanish.lif|Two gliders meet head on and leave nothing: the world is empty from generation 34.
collide.lif|Two gliders meet head on and leave a pond: 8 cells from generation 39.
ttetro.lif|Four cells become a traffic light, four blinkers of period 2, at generation 9.
seven.lif|A line of seven cells becomes a honey farm, four beehives, at generation 14.
century.lif|Six cells that settle at generation 103 into 15 cells of period 2.
## Methuselahs
rpento.lif|Five cells, restless for more than a thousand generations: its populations are the open plane's (5, 6, 7, 9, 8, 9, 12 at the start; 235 at generation 932) until its debris nears the border.
acorn.lif|Seven cells: the open plane's populations up to generation 1104, when it nears the border (457 cells at generation 1000).
diehard.lif|Seven cells that vanish: the world is empty at generation 130, and not before.
bhepto.lif|Seven cells: the open plane's populations up to generation 963, and 28 cells at generations 150, 200, 500 and 963.
pihepto.lif|Seven cells: the open plane's populations up to generation 1000, and 55 cells at generations 200, 250 and 1000.
rabbits.lif|Nine cells: the open plane's populations up to generation 995, when the debris nears the border (392 cells).
thunder.lif|Six cells: the open plane's populations up to generation 1000, and 46 cells at generations 250, 300 and 1000.
herschel.lif|Seven cells: the open plane's populations up to generation 872; at generation 128, 24 cells, two gliders flying away from what stands still. In this world it settles at generation 920 with 22 cells.
multum.lif|Seven cells: the open plane's populations up to generation 970 (800 cells), when it nears the border.
dozen.lif|Eight cells: at generation 184, 124 cells, twelve gliders flying away from what stands still or blinks. The gliders end at the world's edges, and from generation 970 the world repeats every 2 generations (112 cells).
switch.lif|Ten cells that become an engine crawling up and to the left, laying twenty blocks or more every thousand generations, blocks that stay; at the world's edge it ends, and from generation 4877 the world repeats every 2 generations (538 cells).
## The world's limits
border.lif|A glider flies into the bottom border and ends there as a block, from generation 108 on.
toomany.lif|Overflows on purpose: a line of 200 cells whose generation 15 would need 4214 cells; the run stops after generation 14 with "Too Many Cells. Program Stopped.".
EOF
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quilby-gallery.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pictures" "$out/gallery"

# The figure's picture, cut from the world's picture: at most 240 pels wide
# and 6 pels a cell.
picture() {
  local file=$1 png=$2 minx maxx miny maxy scale
  read -r minx maxx miny maxy < <("$run" -g 0 --cells "$file" | awk '
    NF == 2 { if (n++ == 0 || $1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if (n == 1 || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
    END { print x0, x1, y0, y1 }')
  minx=$((minx > 2 ? minx - 2 : 1)) maxx=$((maxx < 508 ? maxx + 2 : 510))
  miny=$((miny > 2 ? miny - 2 : 1)) maxy=$((maxy < 444 ? maxy + 2 : 446))
  scale=$((240 / (maxx - minx + 1)))
  scale=$((scale < 1 ? 1 : scale > 6 ? 6 : scale))
  "$run" -q -g 0 --scale "$scale" -o "$work/world.png" "$file"
  convert "$work/world.png" -crop "$(((maxx - minx + 1) * scale))x$(((maxy - miny + 1) * scale))+$(((minx - 1) * scale))+$(((446 - maxy) * scale))" \
    +repage -type bilevel -strip -define png:exclude-chunks=date,time "$png"
}

cd "$root/gallery"
page=$work/gallery.md
{
  echo "# The gallery"
  echo
  echo "The figures shipped in \`gallery/\`, which \`scripts/run.sh\` opens and the"
  echo "installed program copies into your figure folder, with the description the"
  echo "Select Figure list shows. Each picture is the figure at generation 0, drawn"
  echo "by \`quilby-run -o FILE.png\` where its default offsets put it and cut down to"
  echo "the figure and two cells around it. The words say what"
  echo "\`tests/gallery/gallery_test.cpp\` checks that it does in QUILBY's world of"
  echo "510 × 446 cells, at whose edge a glider ends (see the border's figure below)."
  echo "\`scripts/gallery.sh\` makes this page and its pictures again."
} >"$page"
listed=()
while IFS= read -r line; do
  if [[ $line == "## "* ]]; then
    printf '\n%s\n\n| figure | picture | what it does |\n|---|---|---|\n' "$line" >>"$page"
    continue
  fi
  file=${line%%|*} words=${line#*|} name=${file%.lif}
  [ -f "$file" ] || {
    echo "gallery.sh: $file is in the table but not in gallery/" >&2
    exit 1
  }
  picture "$file" "$work/pictures/$name.png"
  description=$(head -n 1 "$file")
  # shellcheck disable=SC2016 # the backquotes are Markdown's
  printf '| `%s` %s | ![%s](gallery/%s.png) | %s |\n' "$file" "$description" "$description" "$name" "$words" >>"$page"
  listed+=("$file")
done < <(rows)
for file in *.lif; do
  [[ " ${listed[*]} " == *" $file "* ]] || {
    echo "gallery.sh: gallery/$file has no row in the table" >&2
    exit 1
  }
done

rm -f "$out"/gallery/*.png
mv "$work"/pictures/*.png "$out/gallery/"
mv "$page" "$out/gallery.md"
echo "gallery.sh: $out/gallery.md, ${#listed[@]} figures"

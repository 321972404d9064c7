# Finds the period of every oscillator and still life among the figures of a
# folder: the first generation, within a bound, whose cells are the start's.
#   python3 examples/periods.py [FOLDER] [BOUND]
import pathlib
import sys

import quilby

folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "gallery")
bound = int(sys.argv[2]) if len(sys.argv) > 2 else 100
for path in sorted(folder.glob("*.lif")):
    w = quilby.World()
    w.place(quilby.read(path))
    start = w.cells()
    try:
        for generation in range(1, bound + 1):
            w.step(1)
            if w.cells() == start:
                print(f"{path.name}: period {generation}")
                break
    except quilby.TooManyCells:
        print(f"{path.name}: outgrows the world at generation {w.generation}")

# Runs a figure, prints its population every 100 generations and saves the
# curve as a picture:  python3 examples/population.py FIGURE GENERATIONS PNG
import sys

import matplotlib

matplotlib.use("Agg")  # draws into the file, with or without a display
import matplotlib.pyplot as plt

import quilby

figure, generations, picture = sys.argv[1], int(sys.argv[2]), sys.argv[3]
pattern = quilby.read(figure)
w = quilby.World()
w.place(pattern)
curve = [w.population]
for _ in range(generations // 100):
    w.step(100)
    curve.append(w.population)
    print(f"generation {w.generation}: {w.population} cells")

plt.figure(figsize=(6, 3))
plt.plot(range(0, 100 * len(curve), 100), curve)
plt.xlabel("generation")
plt.ylabel("live cells")
plt.title(pattern.description)
plt.tight_layout()
plt.savefig(picture, dpi=100)

#!/usr/bin/env python3
"""The Python module's step against quilby-run's, in paired rounds.

    python3 bench/python_step.py [--build build/release] [--rounds 10] [--core N]
        [--generations 20000] [FILE]

Each round runs, in fresh processes and in alternating order, quilby-run -q
--time -g N FILE (the run's own time, which it prints) and w.step(N) in the
module on the same file (timed around the call), and prints both, their
ratio and the whole processes' wall times. Then, in one process, a loop of
w.step(1) against one w.step(N): what a call costs beyond its generation;
and two worlds stepped on two threads against one alone.
On a shared machine pin both to one core (--core) and read the medians.
"""
import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import time

SOURCE = pathlib.Path(__file__).resolve().parents[1]

STEP = """
import sys, time, quilby
w = quilby.World()
w.place(quilby.read(sys.argv[1]))
start = time.perf_counter()
w.step(int(sys.argv[2]))
print(time.perf_counter() - start, w.population)
"""

LOOP = """
import sys, time, quilby
n = int(sys.argv[2])
def world():
    w = quilby.World()
    w.place(quilby.read(sys.argv[1]))
    return w
best_one, best_loop = float("inf"), float("inf")
for _ in range(5):
    w = world()
    start = time.perf_counter()
    w.step(n)
    best_one = min(best_one, time.perf_counter() - start)
    w = world()
    step = w.step
    start = time.perf_counter()
    for _ in range(n):
        step(1)
    best_loop = min(best_loop, time.perf_counter() - start)
print(best_one, best_loop)
"""


THREADS = """
import sys, threading, time, quilby
n = int(sys.argv[2])
def world():
    w = quilby.World()
    w.place(quilby.read(sys.argv[1]))
    return w
best_alone, best_pair = float("inf"), float("inf")
for _ in range(5):
    w = world()
    start = time.perf_counter()
    w.step(n)
    best_alone = min(best_alone, time.perf_counter() - start)
    worlds = [world(), world()]
    threads = [threading.Thread(target=w.step, args=(n,)) for w in worlds]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    best_pair = min(best_pair, time.perf_counter() - start)
print(best_alone, best_pair)
"""


def timed(command, environment):
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, env=environment, check=True)
    return time.perf_counter() - start, done


def summary(values):
    return f"median {statistics.median(values) * 1e3:8.3f} ms  [{min(values) * 1e3:.3f} .. {max(values) * 1e3:.3f}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", default=str(SOURCE / "gallery" / "guneater.lif"))
    parser.add_argument("--build", default=str(SOURCE / "build" / "release"))
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--generations", type=int, default=20000)
    parser.add_argument("--core", type=int)
    options = parser.parse_args()
    build = pathlib.Path(options.build)
    environment = dict(os.environ, PYTHONPATH=str(build / "python"))
    pin = ["taskset", "-c", str(options.core)] if options.core is not None else []
    run = [*pin, str(build / "tools" / "quilby-run"), "-q", "--time", "-g", str(options.generations), options.file]
    step = [*pin, sys.executable, "-c", STEP, options.file, str(options.generations)]

    tool, module, tool_wall, module_wall, ratios = [], [], [], [], []
    for round_ in range(options.rounds):
        order = [("tool", run), ("module", step)]
        if round_ % 2:
            order.reverse()
        for name, command in order:
            wall, done = timed(command, environment)
            if name == "tool":
                tool.append(float(re.search(r"seconds ([0-9.]+)", done.stderr).group(1)))
                tool_wall.append(wall)
            else:
                module.append(float(done.stdout.split()[0]))
                module_wall.append(wall)
        ratios.append(module[-1] / tool[-1])
    print(f"{options.rounds} paired rounds of {options.generations} generations of {pathlib.Path(options.file).name}")
    print(f"quilby-run -g, the run        {summary(tool)}")
    print(f"w.step(n), the call           {summary(module)}")
    print(f"module / quilby-run           median {statistics.median(ratios):.3f}  [{min(ratios):.3f} .. {max(ratios):.3f}]")
    print(f"quilby-run, whole process     {summary(tool_wall)}")
    print(f"python3 + module, whole       {summary(module_wall)}")
    _, done = timed([*pin, sys.executable, "-c", LOOP, options.file, str(options.generations)], environment)
    one, loop = map(float, done.stdout.split())
    print(f"w.step(1) in a loop: {loop / options.generations * 1e6:.2f} us a call against "
          f"{one / options.generations * 1e6:.2f} us a generation in one w.step(n): "
          f"{(loop - one) / options.generations * 1e6:.2f} us a call")


    # Two cores when pinned to one, so that the threads can run side by side.
    pair_pin = ["taskset", "-c", f"{options.core},{options.core + 1}"] if options.core is not None else []
    _, done = timed([*pair_pin, sys.executable, "-c", THREADS, options.file, str(options.generations * 10)],
                    environment)
    alone, pair = map(float, done.stdout.split())
    print(f"two worlds on two threads: {pair * 1e3:.1f} ms against {alone * 1e3:.1f} ms for one alone "
          f"({pair / alone:.2f}; 1 is side by side, 2 one after the other)")


if __name__ == "__main__":
    main()

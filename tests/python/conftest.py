# The module's tests run with the module of the build tree first on
# PYTHONPATH and quilby-run of the same build in QUILBY_RUN (CTest sets both,
# tests/python/CMakeLists.txt).
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
GALLERY = SOURCE / "gallery"


@pytest.fixture(scope="session")
def quilby_run():
    """Runs quilby-run with arguments; gives (status, stdout, stderr)."""
    program = os.environ.get("QUILBY_RUN")
    if not program:
        pytest.skip("QUILBY_RUN names no quilby-run")

    def run(*arguments):
        done = subprocess.run([program, *map(str, arguments)], capture_output=True, text=True, timeout=120)
        return done.returncode, done.stdout, done.stderr

    return run


def run_cells(quilby_run, *arguments):
    """The cells and generation quilby-run --cells prints, and its status."""
    status, out, err = quilby_run("--cells", *arguments)
    assert status in (0, 3), err
    lines = out.splitlines()
    cells = [tuple(map(int, line.split())) for line in lines[:-1]]
    generation = int(lines[-1].split()[1])
    return cells, generation, status

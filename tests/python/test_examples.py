# The scripts of examples/ run as a user runs them, and the README shows the
# plotting one as it is.
import os
import subprocess
import sys

import pytest

from conftest import SOURCE

EXAMPLES = SOURCE / "examples"


def run(script, *arguments, cwd=SOURCE):
    done = subprocess.run([sys.executable, EXAMPLES / script, *map(str, arguments)], cwd=cwd,
                          capture_output=True, text=True, timeout=300, env=os.environ)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_population_prints_the_curve_and_plots_it(tmp_path):
    pytest.importorskip("matplotlib")
    out = run("population.py", "gallery/acorn.lif", 1000, tmp_path / "curve.png")
    lines = out.splitlines()
    assert len(lines) == 10 and lines[-1] == "generation 1000: 457 cells"  # as quilby-run -g 1000 says
    assert (tmp_path / "curve.png").read_bytes().startswith(b"\x89PNG")


def test_the_readme_shows_the_plotting_example_as_it_is():
    readme = (SOURCE / "README.md").read_text()
    shown = "".join("    " + line if line.strip() else "\n"
                    for line in (EXAMPLES / "population.py").read_text().splitlines(keepends=True))
    assert shown in readme


def test_periods_finds_the_oscillators():
    out = run("periods.py", "gallery", 30)
    for line in ["blinker.lif: period 2", "block.lif: period 1", "pulsar.lif: period 3", "pentadec.lif: period 15",
                 "toomany.lif: outgrows the world at generation 15"]:
        assert line in out.splitlines()


def test_golly_style_moves_the_glider():
    out = run("golly_style.py")
    assert out.splitlines()[-1] == "moved by -10 10"

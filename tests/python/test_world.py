# World and Pattern against quilby-run: the same input placed and stepped
# gives the same cells, and the module's refusals say why.
import pathlib
import signal
import subprocess
import sys
import threading
import time

import pytest

import quilby
from conftest import GALLERY, SOURCE, run_cells

GENERATIONS = 300


@pytest.mark.parametrize("figure", sorted(p.name for p in GALLERY.glob("*.lif")))
def test_every_gallery_figure_steps_as_quilby_run_steps_it(quilby_run, figure):
    expected, generation, status = run_cells(quilby_run, "-g", GENERATIONS, GALLERY / figure)
    w = quilby.World()
    w.place(quilby.read(GALLERY / figure))
    if status == 3:
        # quilby-run shows the last generation that fitted; the module stops there.
        w.step(generation)
        assert w.cells() == expected
        with pytest.raises(quilby.TooManyCells, match="Too Many Cells"):
            w.step(GENERATIONS - generation)
        assert w.population == 0 and w.generation == generation + 1
    else:
        w.step(GENERATIONS)
        assert (w.generation, w.cells()) == (GENERATIONS, expected)


# (rotation, mirror, x, y) as the module takes them, and quilby-run's options.
TRANSFORMS = [
    (0, "", None, None, []),
    (90, "", None, None, ["--rotate", 1]),
    (180, "h", None, None, ["--rotate", 2, "--horiz"]),
    (-90, "v", None, None, ["--rotate", 3, "--vert"]),
    (270, "hv", 100, None, ["--rotate", 3, "--horiz", "--vert", "--offset", "100,"]),
    (0, "", 0, 40, ["--offset", "0,40"]),
    (90, "h", 500, 440, ["--rotate", 1, "--horiz", "--offset", "500,440"]),
]

RLE_WITH_POSITION = "#CXRLE Pos=-20,-10 Gen=7\nx = 3, y = 3, rule = B3/S23:P510,446\nbo$2bo$3o!\n"
# Wider than a figure: placed whole, in the middle.
RLE_WIDE = "x = 300, y = 2\n" + "o298bo$o298bo!\n"
PLAINTEXT = "!Name: R\n.OO\nOO.\n.O.\n"
LIFE_106 = "#Life 1.06\n0 0\n1 0\n2 0\n2 -1\n1 -2\n"
LIFE_105 = "#Life 1.05\n#D Acorn\n#P -3 -1\n.*\n...*\n**..***\n"


@pytest.mark.parametrize("rotation, mirror, x, y, options", TRANSFORMS)
@pytest.mark.parametrize(
    "name, text",
    [("figure.lif", (GALLERY / "acorn.lif").read_text()), ("positioned.rle", RLE_WITH_POSITION),
     ("wide.rle", RLE_WIDE), ("r.cells", PLAINTEXT), ("glider.lif", LIFE_106), ("acorn.life", LIFE_105)],
)
def test_placement_is_quilby_runs(quilby_run, tmp_path, name, text, rotation, mirror, x, y, options):
    path = tmp_path / name
    path.write_text(text)
    status, out, err = quilby_run("--cells", "-g", 5, *options, path)
    w = quilby.World()
    try:
        w.place(quilby.read(path), x=x, y=y, rotation=rotation, mirror=mirror)
    except ValueError as refusal:
        assert status == 1 and str(refusal) in err
        assert w.population == 0
        return
    assert status == 0, err
    w.step(5)
    lines = out.splitlines()
    assert w.cells() == [tuple(map(int, line.split())) for line in lines[:-1]]
    assert w.generation == int(lines[-1].split()[1])


def test_a_pattern_knows_what_its_file_says(tmp_path):
    rle = quilby.parse("#N Glider\n" + RLE_WITH_POSITION)
    assert (rle.name, rle.format, rle.position, rle.generation) == ("Glider", "RLE", (-20, -10), 7)
    assert rle.cells == [(-20, -8), (-19, -10), (-19, -8), (-18, -9), (-18, -8)]
    gun = quilby.read(str(GALLERY / "gosper.lif"))
    assert (gun.name, gun.format, gun.offsets, gun.position, gun.generation, len(gun)) == (
        "gosper", "QUILBY figure", (30, 420), None, None, 36)
    assert gun.description.startswith("Gosper glider gun")
    assert quilby.parse(PLAINTEXT).name == "R" and quilby.parse(LIFE_106).format == "Life 1.06"
    # A gzip-compressed file reads as the file itself.
    import gzip
    (tmp_path / "r.cells.gz").write_bytes(gzip.compress(PLAINTEXT.encode()))
    assert quilby.read(tmp_path / "r.cells.gz").cells == quilby.parse(PLAINTEXT).cells


def test_an_rle_placed_into_an_empty_world_goes_on_from_its_generation(tmp_path):
    w = quilby.World()
    w.place(quilby.read(GALLERY / "acorn.lif"))
    w.step(100)
    w.write(tmp_path / "a.rle")
    again = quilby.World()
    again.place(quilby.read(tmp_path / "a.rle"))
    assert (again.generation, again.cells()) == (100, w.cells())
    again.step(50), w.step(50)
    assert (again.generation, again.cells()) == (150, w.cells())
    copy = quilby.World()
    copy.place(w.pattern())
    assert (w.pattern().generation, copy.generation, copy.cells()) == (150, 150, w.cells())
    # Added to cells already there, a placement restarts the count, as Add does.
    again.place(quilby.parse(PLAINTEXT), x=40, y=40)
    assert again.generation == 0 and again.population == w.population + 5


def test_a_placement_past_the_limit_leaves_the_world_as_it_was():
    w = quilby.World()
    soup = quilby.parse("x = 200, y = 40\n" + "$".join(["100o"] * 40) + "!")  # 4000 cells, placed whole
    w.place(soup)
    assert w.population == 4000
    before = w.cells()
    with pytest.raises(quilby.TooManyCells, match="Too Many Cells. Figure Not Placed."):
        w.place(quilby.read(GALLERY / "glider.lif"), x=10, y=10)
    assert w.cells() == before and isinstance(quilby.TooManyCells("x"), OverflowError)
    w.clear()
    assert (w.population, w.generation) == (0, 0)


@pytest.mark.parametrize(
    "call, error, words",
    [
        (lambda w, p: w.step(-1), ValueError, "n must be 0 or more"),
        (lambda w, p: w.step(1.5), TypeError, "n must be a whole number"),
        (lambda w, p: w.step("10"), TypeError, "not str"),
        (lambda w, p: w.step(10**30), ValueError, "n is too large"),
        (lambda w, p: w.place(p, rotation=45), ValueError, "rotation must be 0, 90, 180 or -90"),
        (lambda w, p: w.place(p, mirror="x"), ValueError, "mirror must be"),
        (lambda w, p: w.place(p, mirror=1), TypeError, "mirror must be a str"),
        (lambda w, p: w.place(p, x=-1), ValueError, "x must be from 0 to 999"),
        (lambda w, p: w.place(p, y=1000), ValueError, "y must be from 0 to 999"),
        (lambda w, p: w.place("glider.lif"), TypeError, "Pattern"),
        (lambda w, p: quilby.read(SOURCE), IsADirectoryError, "is a folder"),
        (lambda w, p: quilby.read(SOURCE / "no such file.rle"), FileNotFoundError, "Cannot Read Figure File"),
        (lambda w, p: quilby.read(42), TypeError, "int"),
        (lambda w, p: w.write(SOURCE / "gallery"), ValueError, "must end in .rle"),
        (lambda w, p: w.write(SOURCE / "x.gif"), ValueError, "write_gif"),
        (lambda w, p: w.write("out.png", scale=9), ValueError, "scale must be from 1 to 8"),
        (lambda w, p: w.write("out.png", colours="white,cyan"), ValueError, "colours must be"),
        (lambda w, p: quilby.evolve([1, 2, 3], 1), ValueError, "even number"),
        (lambda w, p: quilby.evolve([1, 2], -1), ValueError, "n must be 0 or more"),
        (lambda w, p: quilby.write_gif("a.gif", [1]), TypeError, "a frame must be a World or a Pattern"),
        (lambda w, p: quilby.write_gif("a.gif", []), ValueError, "at least one frame"),
    ],
)
def test_wrong_arguments_say_what_is_wrong(call, error, words):
    with pytest.raises(error, match=words):
        call(quilby.World(), quilby.read(GALLERY / "glider.lif"))


@pytest.mark.parametrize(
    "text, message",
    [
        ("x = 3, y = 1\nobq!", "<string>:2:3: unexpected 'q'"),
        ("x = 3, y = 1, rule = B36/S23\n3o!", "<string>:1"),
        ("#Life 1.06\n0 0\n0 x\n", "<string>:3"),
        ("[M2] (golly 4.0)\n#R B3/S23\n", "Macrocell"),
        ("", "<string>: is empty"),
        ("x = 600, y = 1\n600o!", "the world"),
    ],
)
def test_bad_input_raises_pattern_error_with_the_tools_message(quilby_run, tmp_path, text, message):
    with pytest.raises(quilby.PatternError, match=message) as raised:
        quilby.parse(text)
    assert isinstance(raised.value, ValueError)
    (tmp_path / "bad").write_text(text)
    status, _, err = quilby_run(tmp_path / "bad")
    assert status == 1 and str(raised.value).replace("<string>", str(tmp_path / "bad")) in err


def test_evolve_and_transform_take_golly_cell_lists(quilby_run, tmp_path):
    glider = [1, 0, 2, 1, 0, 2, 1, 2, 2, 2]
    # A glider moves one cell down and one right in four generations, in the
    # list's own coordinates, whatever the world's are.
    moved = quilby.evolve(glider, 4)
    assert sorted(zip(moved[::2], moved[1::2])) == sorted((x + 1, y + 1) for x, y in zip(glider[::2], glider[1::2]))
    far = quilby.transform(glider, 1000, -500)
    assert quilby.evolve(far, 4) == quilby.transform(moved, 1000, -500)
    assert quilby.evolve([], 10) == [] and quilby.evolve(glider, 0) == quilby.transform(glider, 0, 0)
    # Placed as quilby-run places a Life 1.06 file of the same cells.
    (tmp_path / "g.lif").write_text("#Life 1.06\n" + "".join(f"{x} {y}\n" for x, y in zip(glider[::2], glider[1::2])))
    cells, _, _ = run_cells(quilby_run, "-g", 200, tmp_path / "g.lif")
    assert len(quilby.evolve(glider, 200)) == 2 * len(cells)
    assert quilby.transform([1, 2, 3, 4], 0, 0, 0, -1, 1, 0) == [-2, 1, -4, 3]


def test_writers_are_quilby_runs(quilby_run, tmp_path):
    w = quilby.World()
    w.place(quilby.read(GALLERY / "gosper.lif"))
    w.step(77)
    for suffix in [".rle", ".rle.gz", ".cells", ".lif", ".png"]:
        quilby_run("-g", 77, "-o", tmp_path / ("run" + suffix), GALLERY / "gosper.lif")
        w.write(tmp_path / ("module" + suffix))
        ours, theirs = (tmp_path / ("module" + suffix)).read_bytes(), (tmp_path / ("run" + suffix)).read_bytes()
        if suffix in (".cells", ".lif"):  # they name their source
            ours, theirs = ours.replace(b"world", b"gosper"), theirs
        assert ours == theirs, suffix
    # A pattern is written placed, as quilby-run -g 0 writes it.
    quilby.read(GALLERY / "gosper.lif").write(tmp_path / "p.rle")
    quilby_run("-o", tmp_path / "run0.rle", GALLERY / "gosper.lif")
    assert (tmp_path / "p.rle").read_bytes() == (tmp_path / "run0.rle").read_bytes()
    # A read-only file is refused and kept where quilby-run refuses it (root
    # may write it, and does).
    for name in ["run", "module"]:
        (tmp_path / (name + "-readonly.rle")).write_text("kept")
        (tmp_path / (name + "-readonly.rle")).chmod(0o444)
    status, _, err = quilby_run("-g", 77, "-o", tmp_path / "run-readonly.rle", GALLERY / "gosper.lif")
    if status == 1:
        with pytest.raises(PermissionError) as refused:
            w.write(tmp_path / "module-readonly.rle")
        assert refused.value.strerror.replace("module-", "run-") in err
    else:
        w.write(tmp_path / "module-readonly.rle")
    assert (tmp_path / "module-readonly.rle").read_text() == (tmp_path / "run-readonly.rle").read_text()
    with pytest.raises(FileNotFoundError):
        w.write(tmp_path / "no folder" / "x.rle")
    # A pattern in a world would be 1 cell from the left: not a figure.
    edge = quilby.World()
    edge.place(quilby.parse("#CXRLE Pos=-255,0\nx = 1, y = 1\no!"))
    with pytest.raises(ValueError, match="x = 1"):
        edge.write(tmp_path / "edge.lif")


def test_a_gif_shows_each_frame(quilby_run, tmp_path):
    w = quilby.World()
    w.place(quilby.read(GALLERY / "glider.lif"))
    frames = [w.pattern()]
    for _ in range(5):
        w.step(20)
        frames.append(w.pattern())
    quilby.write_gif(tmp_path / "module.gif", frames, delay=40, scale=1)
    quilby_run("-q", "-g", 100, "--every", 20, "--scale", 1, "--frame-delay", 40, "-o", tmp_path / "run.gif",
               GALLERY / "glider.lif")
    assert (tmp_path / "module.gif").read_bytes() == (tmp_path / "run.gif").read_bytes()


def test_array_is_the_picture_of_the_cells():
    numpy = pytest.importorskip("numpy")
    w = quilby.World()
    w.place(quilby.read(GALLERY / "acorn.lif"))
    w.step(10)
    a = w.array()
    assert a.shape == (446, 510) and a.dtype == numpy.uint8
    assert sorted((x + 1, 446 - row) for row, x in zip(*numpy.nonzero(a))) == w.cells()


def test_array_without_numpy_says_what_to_install():
    code = ("import sys; sys.modules['numpy'] = None\nimport quilby\n"
            "try:\n quilby.World().array()\nexcept ImportError as e:\n print(e)\n")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60).stdout
    assert "needs NumPy" in out and "python3-numpy" in out


def test_help_and_version(quilby_run):
    _, out, _ = quilby_run("--version")
    assert quilby.__version__ == out.split()[-1]
    for thing in [quilby, quilby.World, quilby.World.step, quilby.World.place, quilby.read, quilby.evolve,
                  quilby.Pattern, quilby.write_gif, quilby.transform, quilby.PatternError, quilby.TooManyCells]:
        assert thing.__doc__ and len(thing.__doc__) > 40, thing
    assert "Raises" in quilby.World.step.__doc__ and "4000" in quilby.World.place.__doc__


# ------------------------------------------------------------------ Threads and signals

# A pulsar: period 3, constant work, for ever.
def pulsar_world():
    w = quilby.World()
    w.place(quilby.read(GALLERY / "pulsar.lif"))
    return w


def test_two_threads_step_two_worlds_side_by_side():
    alone = pulsar_world()
    alone.step(300001)
    long_one, other = pulsar_world(), pulsar_world()
    stepped_meanwhile = 0
    thread = threading.Thread(target=long_one.step, args=(300001,))
    thread.start()
    # While the thread steps, this one runs too: the step does not hold the
    # interpreter.
    deadline = time.monotonic() + 120
    while thread.is_alive() and stepped_meanwhile < 1000 and time.monotonic() < deadline:
        other.step(1)
        stepped_meanwhile += 1
    busy = thread.is_alive()
    if busy:
        with pytest.raises(RuntimeError, match="another thread"):
            long_one.cells()
    thread.join(120)
    assert stepped_meanwhile > 0 and not thread.is_alive()
    assert long_one.cells() == alone.cells() and long_one.generation == 300001
    assert other.generation == stepped_meanwhile


CHILD = """
import quilby, sys
w = quilby.World()
w.place(quilby.read(sys.argv[1]))
print("stepping", flush=True)
try:
    w.step(10**12)
except KeyboardInterrupt:
    print(w.generation, *[c for cell in w.cells() for c in cell], flush=True)
"""


def cpu_ticks(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def test_ctrl_c_stops_a_long_step_at_a_whole_generation():
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(GALLERY / "pulsar.lif")], stdout=subprocess.PIPE,
                             text=True)
    try:
        assert child.stdout.readline().strip() == "stepping"
        # Until it has spent a tenth of a second of processor time stepping.
        start, deadline = cpu_ticks(child.pid), time.monotonic() + 60
        while cpu_ticks(child.pid) < start + 10 and time.monotonic() < deadline:
            time.sleep(0.01)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=30)
    finally:
        child.kill()
    generation, *flat = map(int, out.split())
    assert generation > 0
    same = pulsar_world()
    same.step(generation % 3)
    assert list(zip(flat[::2], flat[1::2])) == same.cells()

// quilby.World: a world of its own, stepped without the interpreter lock.

#include <pybind11/stl.h>

#include <algorithm>
#include <string>

#include "binding.h"
#include "patterns/write_pattern.h"

namespace {

// Generations stepped between two looks at the interpreter: at most a few
// milliseconds at the world's 4000 cells, so Ctrl+C is seen at once, and a
// lock taken and given back costs nothing beside them.
constexpr std::uint64_t CHUNK = 256;

// The arguments are checked before the world is marked, so a bad n leaves it idle. The test in
// ExpectIdle and the setting of stepping both happen under the interpreter lock, with nothing
// between them that gives it up, so two threads cannot both begin to step one world.
void Step(WorldObject& w, const py::object& count) {
  const long long n = WholeNumber(count, "n");
  if (n < 0) throw py::value_error("n must be 0 or more generations, not " + std::to_string(n));
  ExpectIdle(w);
  w.stepping = true;
  const Engine& engine = w.world.engine();
  auto done = static_cast<std::uint64_t>(n);
  bool fits = true;
  // n = 600 runs as chunks of 256, 256 and 88. n = 0 skips the loop and leaves the world as it is.
  while (done > 0 && fits) {
    const std::uint64_t chunk = std::min(done, CHUNK);
    {
      // The lock is taken back where this scope closes, which must come before PyErr_CheckSignals,
      // since that call needs it.
      py::gil_scoped_release unlocked;
      // Testing fits here ends the chunk at the first generation that fails, so nothing steps on
      // from an overflowed world.
      for (std::uint64_t g = 0; g < chunk && fits; ++g) fits = StepGeneration(engine);
    }
    done -= chunk;
    // A signal handler is Python code and may use this very world; stepping is still set, so such
    // a call is refused. After an overflow the signals are not looked at, and the overflow is what
    // gets raised.
    if (fits && PyErr_CheckSignals() != 0) {
      w.stepping = false;
      throw py::error_already_set();
    }
  }
  // Cleared before the overflow is raised, so that a caller who catches it can go on using the
  // world.
  w.stepping = false;
  if (!fits) {
    RaiseTooManyCells("Too Many Cells. Program Stopped. (generation " + std::to_string(w.Generation()) +
                      " needed more than " + std::to_string(MAX_CELLS) + " cells; the world is empty)");
  }
}

// Mirrors as quilby-run's --horiz and --vert: "", "h", "v", "hv" (or "vh").
void ApplyMirror(py::handle mirror, FigureChoice& choice) {
  // The cast below would take bytes as well, and would report other types as a failed cast instead
  // of a TypeError.
  if (!py::isinstance<py::str>(mirror))
    throw py::type_error("mirror must be a str (\"\", \"h\", \"v\" or \"hv\"), not " +
                         std::string(py::str(mirror.get_type().attr("__name__"))));
  const std::string m = mirror.cast<std::string>();
  if (m != "" && m != "h" && m != "v" && m != "hv" && m != "vh")
    throw py::value_error("mirror must be \"\", \"h\", \"v\" or \"hv\", not " +
                          py::repr(mirror).cast<std::string>());
  // Only the five spellings get this far, so looking for each letter is enough: "hv" and "vh" set
  // the same two flags, and "" sets neither.
  choice.mirrorHoriz = m.find('h') != std::string::npos;
  choice.mirrorVert = m.find('v') != std::string::npos;
}

// An offset field as typed into Select Figure: empty for None.
std::string OffsetField(py::handle value, const char* what) {
  // None and 0 stay distinct: None gives an empty field, 0 gives "0", which asks for the middle.
  if (value.is_none()) return "";
  const long long v = WholeNumber(value, what);
  if (v < 0 || v > 999)
    throw py::value_error(std::string(what) + " must be from 0 to 999 (0 means the middle), not " +
                          std::to_string(v));
  return std::to_string(v);
}

// Every argument is turned into the form the dialog uses before the engine is called, so a bad one
// raises while the world is still untouched.
void Place(WorldObject& w, const PatternObject& p, const py::object& x, const py::object& y,
           const py::object& rotation, const py::object& mirror) {
  ExpectIdle(w);
  FigureChoice choice{};
  const long long degrees = WholeNumber(rotation, "rotation");
  if (degrees % 90 != 0)
    throw py::value_error("rotation must be 0, 90, 180 or -90 (degrees counter-clockwise), not " +
                          std::to_string(degrees));
  // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
  // 3, and 450 gives 5, then 1.
  choice.rotation = static_cast<std::uint8_t>(((degrees / 90) % 4 + 4) % 4);
  ApplyMirror(mirror, choice);
  // The offsets travel as one text with a comma: x = 10 with y None gives "10,", and the flag is
  // true as soon as either is given.
  RunInput input{p.shown, OffsetField(x, "x") + "," + OffsetField(y, "y"), !x.is_none() || !y.is_none()};

  // Must be read before the placement, which adds cells of its own.
  const bool empty = CurrentCount(w.world.world()) == 0;
  std::string why;
  const Placement placed = PlaceInputPattern(w.world.engine(), p.input, p.shown, input, choice, false, why);
  if (placed == Placement::TooManyCells) RaiseTooManyCells(why);
  if (placed != Placement::Placed) throw py::value_error(why);
  // Reached only after a successful placement, so a refused one keeps the old base. A positioned
  // pattern of generation 120 sets 120 in an empty world, but 0 where a single cell was alive.
  w.base = empty && p.input.pattern.positioned ? p.input.pattern.generation : 0;
}

void Clear(WorldObject& w) {
  ExpectIdle(w);
  (void)PlaceCells(w.world.engine(), nullptr, 0, true);
  // Without this, a generation taken over from a placed pattern would outlive its cells.
  w.base = 0;
}

// The cells as quilby-run --cells prints them: sorted by x, then y.
std::vector<std::pair<int, int>> Cells(const WorldObject& w) {
  ExpectIdle(w);
  std::vector<std::pair<int, int>> cells;
  cells.reserve(CurrentCount(w.world.world()));
  ForEachCurrentCell(w.world.world(), [&](std::uint16_t x, std::uint16_t y) { cells.emplace_back(x, y); });
  // Pairs compare by x first and by y only when x is equal, so (2, 9) comes before (3, 1).
  std::sort(cells.begin(), cells.end());
  return cells;
}

py::object Array(const WorldObject& w) {
  ExpectIdle(w);
  py::module_ numpy;
  try {
    numpy = py::module_::import("numpy");
  } catch (py::error_already_set& e) {
    // A missing module raises ModuleNotFoundError, a kind of ImportError, and gets the message
    // below; any other error raised while importing passes on unchanged.
    if (!e.matches(PyExc_ImportError)) throw;
    PyErr_SetString(
        PyExc_ImportError,
        "World.array() needs NumPy, which is not installed (on Debian: apt install python3-numpy); "
        "World.cells() gives the same cells as a list");
    throw py::error_already_set();
  }
  py::object array = numpy.attr("zeros")(py::make_tuple(USABLE_ROWS, USABLE_COLUMNS), "uint8");
  // Asks for a writable view, which has to live as long as pels is used.
  py::buffer_info buffer = py::buffer(array).request(true);
  auto* pels = static_cast<std::uint8_t*>(buffer.ptr);
  ForEachCurrentCell(w.world.world(), [&](std::uint16_t x, std::uint16_t y) {
    // Rows are stored from the top down: cell (1, 446) is element 0, and cell (510, 1) is 445 *
    // 510 + 509 = 227459, the last one.
    pels[static_cast<std::size_t>(USABLE_ROWS - y) * USABLE_COLUMNS + (x - 1)] = 1;
  });
  return array;
}

// Goes by way of RLE text, written and read back at once, so the result is a pattern like one read
// from a file. The generation goes into the text too, where Place can pick it up for an empty
// world.
PatternObject PatternOf(const WorldObject& w) {
  ExpectIdle(w);
  std::vector<PlaneCell> plane;
  // y is subtracted because it grows upwards in the world, while the rows of an RLE run downwards.
  for (CellSlot c : CurrentCells(w.world.world()))
    plane.emplace_back(c.x + PLANE_SHIFT_X, PLANE_SHIFT_Y - c.y);
  return ReadPatternText(RleText(plane, BOUNDED_RULE, w.Generation()), "the world", "world");
}

// The bytes are complete before the file is touched, so a bad suffix, scale or colour, or a figure
// too large, leaves an existing file alone.
void Write(const WorldObject& w, const py::object& where, const py::object& scale,
           const std::string& colours) {
  const std::string path = PathText(where);
  ExpectIdle(w);
  const OutputFormat format = WorldFileFormat(path);
  const PictureLook look = LookOf(scale, colours);
  std::string bytes, why;
  const OutputSource source{"world", w.Generation()};
  if (!WorldFileBytes(format, CurrentCells(w.world.world()), source, look, bytes, why))
    throw py::value_error(why);
  WriteBytes(path, bytes);
}

}  // namespace

// Call it with the interpreter lock held, as Step changes the flag only under that lock. pybind11
// turns the exception into Python's RuntimeError.
void ExpectIdle(const WorldObject& w) {
  if (w.stepping) throw std::runtime_error("this World is being stepped by another thread");
}

// The current cells lie in one unbroken run, from slots[1] in an even generation and from
// slots[highStart] in an odd one. The parity is that of the world's own counter, not of
// WorldObject's Generation(), which a placed pattern can set. The result is a copy, so later steps
// do not alter it.
std::vector<CellSlot> CurrentCells(const World& w) {
  const CellSlot* first = (w.generation & 1) == 0 ? &w.slots[1] : &w.slots[w.highStart];
  return std::vector<CellSlot>(first, first + CurrentCount(w));
}

namespace {

// What a world shows of itself: its cells, an array, a pattern, a file.
void BindWorldOutputs(py::class_<WorldObject>& world) {
  world
      .def("cells", &Cells,
           "The live cells as a list of (x, y), sorted by x, then y: quilby-run --cells's coordinates.")
      .def("array", &Array, R"doc(
The world as a NumPy array of 446 rows and 510 columns, 1 for a live cell:
a[446 - y, x - 1] is cell (x, y), so row 0 is the top of the world, as in
the pictures. Raises ImportError when NumPy is not installed.
)doc")
      .def("pattern", &PatternOf,
           "The live cells as a Pattern placed where they are (an RLE with Pos= and Gen=), to place into "
           "another world or to write.")
      .def("write", &Write, py::arg("path"), py::kw_only(), py::arg("scale") = 2,
           py::arg("colours") = "white,black", R"doc(
Writes the world to path in the format its suffix names, as quilby-run -o
does: .rle (rule B3/S23:P510,446 with "#CXRLE Pos=X,Y Gen=G", so that a run
goes on from it), .cells, .lif (refused beyond a figure's limits) or .png
(the whole world, row 446 at the top, scale 1 to 8 pels a cell, colours
"FORE,BACK" of the program's colours). An existing file is replaced only
when it may be written, and keeps its mode. Raises ValueError for another
suffix or a figure too large, OSError when the file cannot be written.
)doc")
      .def("__repr__", [](const WorldObject& w) {
        // Answers instead of raising, so that a world can be printed while another thread steps
        // it; its count and generation are not read then.
        if (w.stepping) return std::string("<quilby.World being stepped>");
        return "<quilby.World generation " + std::to_string(w.Generation()) + ", " +
               std::to_string(CurrentCount(w.world.world())) + " cells>";
      });
}

}  // namespace

void BindWorld(py::module_& m) {
  py::class_<WorldObject> world(m, "World", R"doc(
A world of QUILBY: 510 x 446 cells, x from 1 (left) to 510, y from 1 (bottom)
to 446, at most 4000 live cells, and a border one cell wide around it where
nothing is born. World() is empty, at generation 0. Worlds are independent:
two threads can step two worlds at the same time (step runs without the
interpreter lock); a world another thread is stepping refuses other calls
with RuntimeError.
)doc");
  world.def(py::init<>())
      .def_property_readonly_static(
          "width", [](py::object) { return USABLE_COLUMNS; }, "510 cells.")
      .def_property_readonly_static(
          "height", [](py::object) { return USABLE_ROWS; }, "446 cells.")
      .def_property_readonly(
          "generation",
          [](const WorldObject& w) {
            // The getters refuse a stepping world just as the methods do, because the step changes
            // these values without the interpreter lock.
            ExpectIdle(w);
            return w.Generation();
          },
          "The generation: 0 after place or clear (or the Gen= of an RLE placed into an "
          "empty world), one more for every step.")
      .def_property_readonly(
          "population",
          [](const WorldObject& w) {
            ExpectIdle(w);
            return CurrentCount(w.world.world());
          },
          "The number of live cells.")
      .def("place", &Place, py::arg("pattern"), py::arg("x") = py::none(), py::arg("y") = py::none(),
           py::arg("rotation") = 0, py::arg("mirror") = "", R"doc(
Adds pattern to the world as Select Figure's Add and quilby-run place it:
x and y are the offsets as typed into the dialog (0 to 999; 0 means the
middle, 255 or 223; None keeps the figure's own), rotation is 0, 90, 180 or
-90 degrees counter-clockwise (any multiple of 90), mirror "", "h", "v" or
"hv" (horizontal before vertical). An RLE with "#CXRLE Pos=" and a pattern
larger than a figure are placed whole where they say (or in the middle).
Cells already alive are not added twice; cells of a figure outside the world
are left out. The generation restarts at 0, or at the pattern's Gen= when
the world was empty.

Raises TooManyCells when the world would hold more than 4000 cells, and
ValueError when a pattern placed whole would leave the world; either way the
world is left as it was.
)doc")
      .def("clear", &Clear, "Empties the world; the generation is 0 again.")
      .def("step", &Step, py::arg("n") = 1, R"doc(
Runs n generations (n >= 0) in C++, without the interpreter lock. Ctrl+C
(KeyboardInterrupt) stops it within milliseconds, at a whole generation.
Raises TooManyCells when a generation needs more than 4000 cells; the world
is then empty, at the generation that overflowed, as the program leaves it.
)doc");
  // Adds to the same class object, so the output methods appear on World beside those above.
  BindWorldOutputs(world);
}

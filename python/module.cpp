// The module quilby: its errors made, the functions over patterns and flat
// cell lists, and the types bound.

#include <pybind11/stl.h>

#include <filesystem>
#include <string>

#include "binding.h"
#include "patterns/shown_text.h"
#include "quilby_version.h"
#include "tools/output_target.h"
#include "tools/run_gif.h"
#include "tools/tool_io.h"

namespace {

PatternObject Read(const py::object& path) {
  const std::string name = PathText(path);
  const std::string shown = ShownName(name);
  std::error_code error;
  // Folders are refused before any reading, so that RaiseFileError can give IsADirectoryError.
  // With the error_code overload a missing file throws nothing here and is left to ReadInputText
  // to report.
  if (std::filesystem::is_directory(name, error))
    RaiseFileError(shown + " is a folder, not a pattern file", name);
  std::string text, why;
  if (!ReadInputText(name, shown, text, why)) {
    // A file that cannot be read is an OSError; gzip data that does not
    // unpack is bad input.
    std::string unused;
    // Reading the plain bytes once more tells the two cases apart: if that works, the file was
    // readable and only its contents failed, so why is raised as a PatternError; otherwise it
    // becomes an OSError.
    if (ReadInputFile(name, InputKinds::FilesAndPipes, unused, unused)) RaisePatternError(why);
    RaiseFileError(why, name);
  }
  return ReadPatternText(std::move(text), shown, InputStem(name));
}

// The empty stem means that text without a name of its own gives a Pattern whose name is empty.
PatternObject Parse(const std::string& text) { return ReadPatternText(text, "<string>", ""); }

// A flat list [x0, y0, x1, y1, ...] as pairs.
std::vector<std::pair<long long, long long>> Pairs(const py::sequence& cells) {
  if (cells.size() % 2 != 0)
    throw py::value_error("a cell list holds pairs [x0, y0, x1, y1, ...]: an even number of integers, not " +
                          std::to_string(cells.size()));
  std::vector<std::pair<long long, long long>> pairs;
  // Each coordinate passes through WholeNumber, so 1.5 raises TypeError instead of being cut to 1.
  // The even length checked above keeps i + 1 within the list.
  for (std::size_t i = 0; i < cells.size(); i += 2)
    pairs.emplace_back(WholeNumber(cells[i], "a cell coordinate"),
                       WholeNumber(cells[i + 1], "a cell coordinate"));
  return pairs;
}

py::list Flat(const std::vector<std::pair<long long, long long>>& pairs) {
  py::list flat;
  for (const auto& [x, y] : pairs) {
    flat.append(x);
    flat.append(y);
  }
  return flat;
}

py::list Transform(const py::sequence& cells, long long x0, long long y0, long long axx, long long axy,
                   long long ayx, long long ayy) {
  std::vector<std::pair<long long, long long>> moved;
  // The cells keep their order. With x0 and y0 0, axx 0, axy -1, ayx 1 and ayy 0, the cell (2, 1)
  // becomes (0 + 2*0 + 1*-1, 0 + 2*1 + 1*0) = (-1, 2).
  for (const auto& [x, y] : Pairs(cells)) moved.emplace_back(x0 + x * axx + y * axy, y0 + x * ayx + y * ayy);
  return Flat(moved);
}

// Runs the cells for n generations in a world of their own, placed as
// quilby-run places a Life 1.06 file of them, and gives the result in the
// cells' own coordinates: the placement only moves them.
py::list Evolve(const py::sequence& cells, const py::object& count) {
  const auto pairs = Pairs(cells);
  // pairs[0] is read below, so an empty list must return here; n is still checked, and a wrong one
  // raises as it would for a caller to notice.
  if (pairs.empty()) {
    if (WholeNumber(count, "n") < 0) throw py::value_error("n must be 0 or more generations");
    return py::list();
  }
  std::string text = "#Life 1.06\n";
  long long minX = pairs[0].first, minY = pairs[0].second;
  for (const auto& [x, y] : pairs) {
    text += std::to_string(x) + " " + std::to_string(y) + "\n";
    minX = std::min(minX, x), minY = std::min(minY, y);
  }
  PatternObject pattern = ReadPatternText(text, "the cell list", "cells");
  // World is reached through the Python module because its place and step are bound methods, not
  // functions that binding.h declares.
  py::object world = py::module_::import("quilby").attr("World")();
  world.attr("place")(py::cast(pattern));
  // The pattern's top-left corner (minX, minY) is where its cells' smallest
  // x and largest y landed.
  WorldObject& w = world.cast<WorldObject&>();
  // The corner is taken after placing and before stepping, since the pattern's extent may change
  // as it runs. Both start values lie at the far end, so that the cells found replace them.
  long long left = USABLE_COLUMNS, top = 0;
  ForEachCurrentCell(w.world.world(), [&](std::uint16_t x, std::uint16_t y) {
    left = std::min<long long>(left, x), top = std::max<long long>(top, y);
  });
  world.attr("step")(count);
  std::vector<std::pair<long long, long long>> result;
  ForEachCurrentCell(w.world.world(), [&](std::uint16_t x, std::uint16_t y) {
    // World y grows upward and list y downward, so y is turned round. With left 254, top 224 and
    // the list's smallest x and y 10 and 20, the world cell (255, 223) becomes (255 - 254 + 10,
    // 224 - 223 + 20) = (11, 21).
    result.emplace_back(x - left + minX, top - y + minY);
  });
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  return Flat(result);
}

void WriteGif(const py::object& path, const py::iterable& frames, const py::object& delay,
              const py::object& scale, const std::string& colours) {
  const std::string name = PathText(path);
  OutputFormat format;
  // The order of the two tests matters: format is looked at only when OutputFormatOf has
  // recognised the name.
  if (!OutputFormatOf(name, format) || format != OutputFormat::Gif)
    throw py::value_error("the file's name must end in .gif, not '" + ShownName(name) + "'");
  const long long ms = WholeNumber(delay, "delay");
  if (ms < 0 || ms > MAX_FRAME_DELAY_MS)
    throw py::value_error("delay must be from 0 to 655350 milliseconds, not " + std::to_string(ms));
  const PictureLook look = LookOf(scale, colours);
  std::vector<std::vector<CellSlot>> shown;
  // Each frame's cells are copied as the iterable yields it. A generator may therefore step one
  // World between yields and give a different picture each time, while a list holding that World
  // repeatedly gives the same picture throughout.
  for (py::handle frame : frames) {
    if (py::isinstance<WorldObject>(frame)) {
      const WorldObject& w = frame.cast<WorldObject&>();
      ExpectIdle(w);
      shown.push_back(CurrentCells(w.world.world()));
    } else if (py::isinstance<PatternObject>(frame)) {
      shown.push_back(PlacedCells(frame.cast<PatternObject&>()));
    } else {
      throw py::type_error("a frame must be a World or a Pattern, not " +
                           std::string(py::str(frame.get_type().attr("__name__"))));
    }
    // Tested inside the loop, so that an endless generator is stopped at the first frame past the
    // limit instead of filling memory.
    if (shown.size() > MAX_GIF_FRAMES)
      throw py::value_error("a GIF holds at most " + std::to_string(MAX_GIF_FRAMES) + " frames");
  }
  if (shown.empty()) throw py::value_error("a GIF needs at least one frame");
  GifMovie movie;
  std::string bytes, why;
  // The first step that fails clears made, which stops the loop and skips FinishGif, so why still
  // holds that step's message.
  bool made = BeginGif(movie, look, static_cast<std::uint32_t>(ms), why);
  for (std::size_t i = 0; made && i < shown.size(); ++i) made = AddGifFrame(movie, shown[i], why);
  if (!made || !FinishGif(movie, bytes, why)) throw py::value_error(why);
  // The target is touched only here, with the whole GIF in memory; an error in an argument, a
  // frame or the encoding leaves an existing file as it was.
  WriteBytes(name, bytes);
}

// The module's two exceptions, beside Python's own.
void BindErrors(py::module_& m) {
  errors.patternError = PyErr_NewExceptionWithDoc(
      "quilby.PatternError",
      "Input that no reader takes, or that breaks a figure's or the world's limits; the message is "
      "quilby-run's own, with the file, line and column.",
      PyExc_ValueError, nullptr);
  errors.tooManyCells = PyErr_NewExceptionWithDoc(
      "quilby.TooManyCells",
      "A world would need more than 4000 live cells: a placement that would not fit (the world is left as "
      "it was), or a generation that overflowed (the world is then empty).",
      PyExc_OverflowError, nullptr);
  if (errors.patternError == nullptr || errors.tooManyCells == nullptr) throw py::error_already_set();
  // Borrowing takes a reference of its own for the module's attribute, so the one held in errors
  // stays for the functions that raise.
  m.attr("PatternError") = py::reinterpret_borrow<py::object>(errors.patternError);
  m.attr("TooManyCells") = py::reinterpret_borrow<py::object>(errors.tooManyCells);
}

// The functions of the module: reading, the GIF writer, and Golly's two.
void BindFunctions(py::module_& m) {
  m.def("read", &Read, py::arg("path"), R"doc(
Reads the pattern file at path (str or path-like) as quilby-run reads its
input: RLE, plaintext, Life 1.05 or 1.06, a QUILBY figure, any of them
gzip-compressed; the format is told from the content, and a file in none of
them is read as a figure file. Raises PatternError with quilby-run's
message, file, line and column for input it refuses, IsADirectoryError for a
folder and OSError for a file that cannot be read (at most 16 MiB).
)doc");
  m.def("parse", &Parse, py::arg("text"),
        "Reads a pattern from text as quilby.read reads a file; messages name it \"<string>\".");
  m.def("write_gif", &WriteGif, py::arg("path"), py::arg("frames"), py::kw_only(), py::arg("delay") = 100,
        py::arg("scale") = 2, py::arg("colours") = "white,black", R"doc(
Writes an animation of frames (Worlds or Patterns, at most 1000) to path, as
quilby-run -o run.gif draws one: the whole world each frame, scale pels a
cell, colours "FORE,BACK", delay milliseconds between frames, looping.
Frames are taken as they are when this is called, so collect
w.pattern() while a world runs.
)doc");
  m.def("evolve", &Evolve, py::arg("cells"), py::arg("n"), R"doc(
golly.evolve: the flat cell list [x0, y0, ...] after n generations, in the
same coordinates. The cells are placed in a World as quilby-run places a
pattern without a position (in the middle) and run there, bounded world,
border and 4000-cell limit included (TooManyCells past it). The result is
sorted by y, then x.
)doc");
  // The defaults form the identity matrix, so a call with only x0 and y0 shifts the cells: (2, 1)
  // with 10 and 20 becomes (12, 21).
  m.def("transform", &Transform, py::arg("cells"), py::arg("x0"), py::arg("y0"), py::arg("axx") = 1,
        py::arg("axy") = 0, py::arg("ayx") = 0, py::arg("ayy") = 1, R"doc(
golly.transform: each cell (x, y) of the flat list becomes
(x0 + x*axx + y*axy, y0 + x*ayx + y*ayy); for example transform(c, 0, 0, 0,
-1, 1, 0) turns c a quarter clockwise, as y grows downward.
)doc");
}

}  // namespace

PYBIND11_MODULE(quilby, m) {
  m.doc() = R"doc(QUILBY's Game of Life for Python: the engine, the pattern readers and the
writers of quilby-run, over the same code.

A World is the program's bounded world: 510 x 446 cells, x from 1 at the
left to 510, y from 1 at the bottom to 446, at most 4000 live cells, and a
one-cell border on which nothing is born. A Pattern is a file read as
quilby-run reads it (RLE with "#CXRLE Pos= Gen=", plaintext .cells, Life
1.05 and 1.06, QUILBY figures, any of them gzip-compressed), placed as
quilby-run places it.

    import quilby
    w = quilby.World()
    w.place(quilby.read("gallery/gosper.lif"))
    w.step(100)
    print(w.generation, w.population)

For Golly scripters, evolve and transform take and give flat cell lists
[x0, y0, x1, y1, ...] with x to the right and y downward, as golly.evolve
and golly.transform do.

Errors: PatternError (a ValueError) for input no reader takes, with the
file, line and column; TooManyCells when a world would need more than 4000
cells; OSError for files that cannot be read or written; TypeError and
ValueError for arguments of the wrong kind or value.
)doc";
  m.attr("__version__") = QUILBY_VERSION;
  // The exceptions come first: the global errors holds null pointers until this call, and
  // RaisePatternError and RaiseTooManyCells hand those pointers to Python.
  BindErrors(m);
  BindPattern(m);
  BindWorld(m);

  BindFunctions(m);
}

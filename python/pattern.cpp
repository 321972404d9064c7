// quilby.Pattern, and the reading and writing that it shares with World.

#include <pybind11/stl.h>

#include <algorithm>
#include <filesystem>

#include "binding.h"

namespace {

py::object PositionOf(const PatternObject& p) {
  // None, not (0, 0), marks a pattern without a position, because (0, 0) is itself a place a file
  // can give.
  if (!p.input.pattern.positioned) return py::none();
  return py::make_tuple(p.input.pattern.minX, p.input.pattern.minY);
}

py::object GenerationOf(const PatternObject& p) {
  // The same flag decides here, so 0 means a positioned file at generation 0, and None a file
  // without a position.
  if (!p.input.pattern.positioned) return py::none();
  return py::int_(p.input.pattern.generation);
}

std::string NameOf(const PatternObject& p) {
  return p.input.pattern.name.empty() ? p.stem : p.input.pattern.name;
}

// The path, format and look are checked before the pattern is placed, and the bytes are complete
// before WriteBytes runs. A wrong suffix, scale or colour, or a pattern that does not fit,
// therefore leaves an existing file untouched.
void WritePattern(const PatternObject& p, const py::object& where, const py::object& scale,
                  const std::string& colours) {
  const std::string path = PathText(where);
  const OutputFormat format = WorldFileFormat(path);
  const PictureLook look = LookOf(scale, colours);
  const std::vector<CellSlot> cells = PlacedCells(p);
  std::string bytes, why;
  const OutputSource source{p.stem, p.input.pattern.generation};
  if (!WorldFileBytes(format, cells, source, look, bytes, why)) throw py::value_error(why);
  WriteBytes(path, bytes);
}

}  // namespace

PatternObject ReadPatternText(std::string text, const std::string& shown, const std::string& stem) {
  PatternObject p{{}, shown, stem};
  std::string why;
  // The one place where read, parse and evolve turn refused text into a PatternError; shown is the
  // name the reader gets for its messages, stem the one for outputs.
  if (!ReadInputPattern(std::move(text), shown, stem, p.input, why)) RaisePatternError(why);
  // A figure's cells come in file order; every pattern's are given sorted.
  std::sort(p.input.cells.begin(), p.input.cells.end());
  return p;
}

std::vector<CellSlot> PlacedCells(const PatternObject& p) {
  // The pattern is placed in a world made for this call alone, so no World of the user's changes.
  // That world ends with the call; the cells are returned as a vector of their own.
  IndependentWorld fresh;
  FigureChoice choice{};
  std::string why;
  const Placement placed =
      PlaceInputPattern(fresh.engine(), p.input, p.shown, RunInput{p.shown, "", false}, choice, true, why);
  // Too many cells must be told apart before the general test, since it raises TooManyCells, an
  // OverflowError, while the other refusals become a plain ValueError.
  if (placed == Placement::TooManyCells) RaiseTooManyCells(why);
  if (placed != Placement::Placed) throw py::value_error(why);
  return CurrentCells(fresh.world());
}

void BindPattern(py::module_& m) {
  // Python gets only read-only properties and methods that take the pattern as const, so a Pattern
  // does not change once read. The cells property builds a new list at each access, and altering
  // that list leaves the pattern as it is. Because of __len__, a Pattern without cells counts as
  // false in Python.
  py::class_<PatternObject, std::shared_ptr<PatternObject>>(m, "Pattern", R"doc(
A pattern as quilby.read or quilby.parse read it, or World.pattern made it:
the input itself, kept to be placed exactly as quilby-run places it.

Its cells are in the pattern's own coordinates: x grows to the right and y
downward, as the file gives them (an RLE with "#CXRLE Pos=" in the bounded
plane's coordinates, whose top-left cell is (-255, -223)); a QUILBY figure's
first column and first line are 0.
)doc")
      .def_property_readonly(
          "cells", [](const PatternObject& p) { return p.input.cells; },
          "The live cells, a list of (x, y) sorted by x, then y.")
      .def_property_readonly("name", &NameOf,
                             "The name the file gives (RLE #N, plaintext !Name:, the first #D of Life 1.05), "
                             "else the file's name without folders and extensions.")
      .def_property_readonly(
          "description", [](const PatternObject& p) { return p.input.description; },
          "What the Select Figure list shows for it: a figure's first line, or the figure "
          "quilby-import would make of it (its name, at most 30 characters).")
      .def_property_readonly(
          "offsets",
          [](const PatternObject& p) { return py::make_tuple(p.input.defaultX, p.input.defaultY); },
          "The default offsets (x, y) of the figure it is or becomes; (0, 0) means the middle of the world.")
      .def_property_readonly("position", &PositionOf,
                             "(x, y) of the top-left corner that \"#CXRLE Pos=\" gives, or None.")
      .def_property_readonly("generation", &GenerationOf,
                             "The generation that \"#CXRLE ... Gen=\" gives (0 without Gen=), or None "
                             "when the file gives no position.")
      .def_property_readonly(
          "format", [](const PatternObject& p) { return std::string(FormatName(p.input.format)); },
          "The format it was read in: 'RLE', 'plaintext', 'Life 1.05', 'Life 1.06', 'QUILBY figure', or "
          "'unknown' for another file that holds a figure's BEGIN line, read as the program reads it.")
      .def("__len__", [](const PatternObject& p) { return p.input.cells.size(); })
      .def("__repr__",
           [](const PatternObject& p) {
             // The name goes through Python's own repr, which quotes it and escapes control
             // characters: a pattern named glider with 5 cells shows as <quilby.Pattern 'glider',
             // 5 cells>.
             return "<quilby.Pattern " + py::repr(py::str(NameOf(p))).cast<std::string>() + ", " +
                    std::to_string(p.input.cells.size()) + " cells>";
           })
      .def("write", &WritePattern, py::arg("path"), py::kw_only(), py::arg("scale") = 2,
           py::arg("colours") = "white,black", R"doc(
Writes the pattern, placed as quilby-run places it, to path, in the format
its suffix names, as quilby-run -g 0 -o path does: .rle (rule
B3/S23:P510,446 with "#CXRLE Pos=X,Y Gen=G"), .cells, .lif or .png (the whole
world, scale pels a cell, colours "FORE,BACK" of the program's colours).
An existing file is replaced only when it may be written, and keeps its
mode. Raises ValueError for another suffix or a figure beyond a figure's
limits, OSError when the file cannot be written.
)doc");
}

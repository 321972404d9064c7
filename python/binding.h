#pragma once
// The module's types, shared by its files: module.cpp (the module, its
// errors and the free functions), world.cpp (World), pattern.cpp (Pattern)
// and conversions.cpp (errors raised, files written, arguments converted).
// A PatternObject is an input as quilby-run reads it (tools/run_input.h),
// kept to be placed as quilby-run places it; a WorldObject is a world of its
// own (engine/independent_world.h).

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/independent_world.h"
#include "tools/run_input.h"
#include "tools/run_output.h"

namespace py = pybind11;

// The module's exceptions, made once by module.cpp, raised by
// conversions.cpp, and kept for the life of the interpreter (a reference
// that is never given back, so that nothing is released after the
// interpreter has ended).
struct ModuleErrors {
  PyObject* patternError;  // a ValueError
  PyObject* tooManyCells;  // an OverflowError
};
extern ModuleErrors errors;

[[noreturn]] void RaisePatternError(const std::string& message);
[[noreturn]] void RaiseTooManyCells(const std::string& message);
// Raises the OSError (or IsADirectoryError) for a file that cannot be read
// or written.
[[noreturn]] void RaiseFileError(const std::string& message, const std::string& path);

// Writes bytes to path by quilby-run's rule for -o (tools/output_target.h),
// or raises the OSError.
void WriteBytes(const std::string& path, const std::string& bytes);

struct PatternObject {
  InputPattern input;
  std::string shown;  // the name messages give it
  std::string stem;   // the name a description or an output takes
};

// A pattern read from text named shown (file names as the tools show them).
PatternObject ReadPatternText(std::string text, const std::string& shown, const std::string& stem);

struct WorldObject {
  IndependentWorld world;
  // The generation the world counts from: a pattern placed into an empty
  // world with "Gen=" continues from there, as quilby-run does.
  std::uint64_t base = 0;
  // Set while a step runs without the interpreter lock, so that no other
  // thread touches the world meanwhile.
  bool stepping = false;

  std::uint64_t Generation() const { return base + world.world().generation; }
};

// Refuses, with RuntimeError, a call on a world that another thread is
// stepping.
void ExpectIdle(const WorldObject& w);

// The current cells in list order, as quilby-run hands them to its writers.
std::vector<CellSlot> CurrentCells(const World& w);

// Places pattern into a fresh world as quilby-run places its input, without
// offsets or transforms: the cells that quilby-run -g 0 would write.
std::vector<CellSlot> PlacedCells(const PatternObject& pattern);

// A file's output format by its name, the folder and .gif cases refused.
OutputFormat WorldFileFormat(const std::string& path);

// "FORE,BACK" and a scale into a look, refused with a ValueError.
PictureLook LookOf(py::handle scale, const std::string& colours);

// A str or path-like object as a file name (os.fsdecode), or a TypeError.
std::string PathText(py::handle path);

// A Python int, or a TypeError that names what and says what came instead.
long long WholeNumber(py::handle value, const char* what);

void BindPattern(py::module_& m);
void BindWorld(py::module_& m);

// What the module's files share: the module's errors raised as Python's
// exceptions, files written as quilby-run writes them, and the arguments a
// user gives turned into the tools' values, with a message for a wrong one.
// It names nothing of the other files, so that each of them reaches it and
// it reaches none of them.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "binding.h"
#include "patterns/shown_text.h"
#include "tools/output_target.h"
#include "tools/tool_io.h"

ModuleErrors errors;

void RaisePatternError(const std::string& message) {
  PyErr_SetString(errors.patternError, message.c_str());
  throw py::error_already_set();
}

void RaiseTooManyCells(const std::string& message) {
  PyErr_SetString(errors.tooManyCells, message.c_str());
  throw py::error_already_set();
}

void RaiseFileError(const std::string& message, const std::string& path) {
  // The errno that makes Python's OSError the subclass a user catches:
  // IsADirectoryError, FileNotFoundError, PermissionError.
  std::error_code error;
  const std::filesystem::path where(path);
  int number = 0;
  if (std::filesystem::is_directory(where, error)) {
    number = EISDIR;
  } else if (!std::filesystem::exists(where, error)) {
    const std::filesystem::path folder = where.has_parent_path() ? where.parent_path() : ".";
    number =
        std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) != 0 ? EACCES : ENOENT;
  } else if (access(path.c_str(), R_OK) != 0 || access(path.c_str(), W_OK) != 0) {
    number = EACCES;
  }
  PyErr_SetObject(PyExc_OSError, py::make_tuple(number, message, path).ptr());
  throw py::error_already_set();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  OutputTarget target;
  std::string why;
  if (!ChooseOutputTarget(path, target, why) || !WriteOutputTarget(target, bytes, why))
    RaiseFileError(why, path);
}

long long WholeNumber(py::handle value, const char* what) {
  if (!py::isinstance<py::int_>(value)) {
    throw py::type_error(std::string(what) + " must be a whole number (int), not " +
                         std::string(py::str(value.get_type().attr("__name__"))));
  }
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0)
    throw py::value_error(std::string(what) + " is too large: " + py::repr(value).cast<std::string>());
  return number;
}

OutputFormat WorldFileFormat(const std::string& path) {
  OutputFormat format;
  if (!OutputFormatOf(path, format))
    throw py::value_error("the file's name must end in .rle, .rle.gz, .cells, .lif or .png, not '" +
                          ShownName(path) + "'");
  if (format == OutputFormat::Gif)
    throw py::value_error("a GIF shows a run: write it with quilby.write_gif(path, frames)");
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) RaiseFileError(ShownName(path) + " is a folder", path);
  return format;
}

PictureLook LookOf(py::handle scale, const std::string& colours) {
  PictureLook look;
  const long long s = WholeNumber(scale, "scale");
  if (s < MIN_SCALE || s > MAX_SCALE)
    throw py::value_error("scale must be from 1 to 8 pels a cell, not " + std::to_string(s));
  look.scale = static_cast<int>(s);
  if (!ParseColours(colours, look)) {
    throw py::value_error(
        "colours must be \"FORE,BACK\": FORE one of black, yellow, cyan, red, white, grey and "
        "BACK one of black, yellow, blue, magenta, white, grey, not '" +
        ShownText(colours) + "'");
  }
  return look;
}

std::string PathText(py::handle path) {
  py::object os = py::module_::import("os");
  py::object text = os.attr("fsdecode")(path);  // a TypeError for what is no path
  return text.cast<std::string>();
}

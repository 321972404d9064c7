// quilby-import: turns a pattern in one of the formats people share into a
// QUILBY figure file.

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "figures/user_folder.h"
#include "quilby_version.h"
#include "tools/import/figure_text.h"
#include "tools/import/read_pattern.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* VERSION = "quilby-import " QUILBY_VERSION;

// No figure file comes near this; the limit keeps a wrong file (or an endless
// standard input) from filling memory.
constexpr std::size_t MAX_INPUT_BYTES = 16u << 20;

const char* USAGE =
    "Usage: quilby-import [--force] IN [OUT.lif]\n"
    "       quilby-import [--force] IN --user-figures\n"
    "       quilby-import --in-place FILE.lif...\n"
    "       quilby-import --check DIR\n"
    "\n"
    "Turns a Life pattern in RLE, plaintext, Life 1.05 or Life 1.06 (told apart\n"
    "by their content) into a QUILBY figure file, centred on the world.\n"
    "\n"
    "  IN            the pattern file; - reads standard input\n"
    "  OUT.lif       the figure file to write; without it the figure goes to\n"
    "                standard output. An existing OUT is left alone unless\n"
    "                --force is given.\n"
    "  --in-place    convert Life 1.05 and 1.06 files that carry the .lif\n"
    "                extension into QUILBY figures, each in place of itself\n"
    "  --check DIR   tell which .lif files of DIR are not QUILBY figures\n"
    "  --user-figures  write the figure into the user's figure folder,\n"
    "                $XDG_DATA_HOME/quilby/figures (~/.local/share/quilby/figures),\n"
    "                named after IN, and print its path\n"
    "  --force       replace OUT if it exists\n"
    "  -h, --help    show this help\n"
    "  --version     show the version\n"
    "\n"
    "Nothing is written when the pattern is refused: a rule other than B3/S23,\n"
    "more than 1000 live cells, wider or taller than 255 cells, or malformed\n"
    "input (the message gives the line and column).\n";

void Complain(const std::string& where, const std::string& what) {
  std::cerr << "quilby-import: " << where << ": " << what << "\n";
}

// Adds line and column only when they are above 0, as in "glider.rle:3:7"; a column without a line
// is left out.
void ComplainAt(const std::string& name, const ReadError& error) {
  std::string where = name;
  if (error.line > 0) where += ":" + std::to_string(error.line);
  if (error.line > 0 && error.column > 0) where += ":" + std::to_string(error.column);
  Complain(where, error.what);
}

// Reads all of fd into text; false with errno set, or with EFBIG when the
// input is larger than any pattern file.
bool ReadAll(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // The sum is tested before appending, so text never grows beyond MAX_INPUT_BYTES.
    if (text.size() + static_cast<std::size_t>(got) > MAX_INPUT_BYTES) {
      errno = EFBIG;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Appends the whole input to text, or complains itself and returns false, so callers only need to
// pass the failure on. The name "-" means standard input; other names must be regular files.
bool ReadInput(const std::string& name, std::string& text) {
  if (name == "-") {
    if (ReadAll(STDIN_FILENO, text)) return true;
    Complain("standard input", std::strerror(errno));
    return false;
  }
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // The cause is taken before close, which may change errno. A folder or other special file
    // opens without an error, so it is given a fitting code here.
    const int cause = fd < 0 ? errno : (S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (fd >= 0) close(fd);
    Complain(name, std::string("cannot read: ") + std::strerror(cause));
    return false;
  }
  const bool ok = ReadAll(fd, text);
  // Saved at once because close may overwrite errno before the message is built.
  const int cause = errno;
  close(fd);
  if (!ok) Complain(name, std::string("cannot read: ") + std::strerror(cause));
  return ok;
}

// Writes text to a new file beside path and renames it over path, so that
// path holds either its old content or the whole new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  // mkstemp replaces the six X's in this string, so temp afterwards holds the real name. The file
  // shares the folder of path because rename cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    Complain(path, std::string("cannot write: ") + std::strerror(errno));
    return false;
  }
  // mkstemp creates the file readable and writable by its owner alone, so the wanted mode has to
  // be set explicitly.
  bool ok = fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    // write may take only part of the text; done remembers how much is out and the loop continues
    // from there.
    if (ok) done += static_cast<std::size_t>(put);
  }
  // The content is forced to disk before the rename, so that after a crash the new name does not
  // stand for data that was still unwritten.
  ok = ok && fsync(fd) == 0;
  const int cause = errno;
  // close comes first in the expression so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  // When ok still holds, it was the rename that failed and errno is its own; otherwise the cause
  // saved before close is reported.
  Complain(path, std::string("cannot write: ") + std::strerror(ok ? errno : cause));
  unlink(temp.c_str());
  return false;
}

// The umask can only be read by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process, so another thread creating a file in between would see 0. A umask of 022
// gives mode 0644.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The name of a file without its folders and its last extension.
std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

// path as the user can paste it into a shell: as it is when it holds only
// harmless characters, else in single quotes.
std::string ShellWord(const std::string& path) {
  const bool plain = std::all_of(path.begin(), path.end(), [](unsigned char c) {
    return std::isalnum(c) || std::strchr("/._-+,:@%", c) != nullptr;
  });
  if (plain && !path.empty()) return path;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool EndsWithLif(const std::string& name) {
  // Keeps the subtraction below from wrapping around on names shorter than the extension.
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".lif";
}

// Runs one conversion from reading to writing and returns the exit status. The output is touched
// only after the pattern has been read and the figure text made, so a refused pattern leaves an
// existing file alone. An empty out means standard output.
int Import(const std::string& in, const std::string& out, bool force) {
  // symlink_status looks at the link itself, so a link whose target is gone also counts as
  // existing. The test comes before the input is read, so a taken name is reported without waiting
  // for standard input.
  if (!out.empty() && !force && fs::exists(fs::symlink_status(out))) {
    Complain(out, "already exists; choose another name or add --force to replace it");
    return 1;
  }
  std::string text;
  if (!ReadInput(in, text)) return 1;
  Pattern pattern;
  ReadError error;
  PatternFormat format = PatternFormat::Unknown;
  const std::string shown = in == "-" ? "standard input" : in;
  // The fallback name comes from the input file, else from the output file, else is fixed:
  // "glider.rle" gives "glider", and "-" with "ship.lif" gives "ship".
  std::string fallback = in != "-" ? Stem(in) : !out.empty() ? Stem(out) : "Imported figure";
  std::string figure;
  // The || stops at the first failure, so error holds the message of the step that failed.
  if (!ReadPattern(text, pattern, error, format) || !MakeFigureText(pattern, fallback, figure, error)) {
    ComplainAt(shown, error);
    return 1;
  }
  if (out.empty()) {
    std::cout << figure << std::flush;
    // The flush above makes a failed write, such as to a full disk, show in the stream state
    // before the status is chosen.
    return std::cout ? 0 : 1;
  }
  if (!ReplaceFile(out, figure, NewFileMode())) return 1;
  const std::string name = fs::path(out).filename().string();
  // This is only a note: the file is already written and the status stays 0.
  if (!EndsWithLif(name) || name.find(' ') != std::string::npos) {
    std::cerr << "quilby-import: note: the program lists only files named *.lif without blanks\n";
  }
  return 0;
}

// IN becomes a figure of the user's figure folder, named after IN with its
// blanks made dashes, since the program lists no name with a blank.
int ImportToUserFigures(const std::string& in, bool force) {
  // The figure is named after its input, and standard input has no name to use.
  if (in == "-") {
    Complain("standard input", "has no name to give the figure; give OUT.lif instead of --user-figures");
    return 1;
  }
  std::string folder, warning, error;
  if (!OpenUserFigures(folder, warning, error)) {
    Complain("--user-figures", error);
    return 1;
  }
  if (!warning.empty()) std::cerr << "quilby-import: " << warning << "\n";
  // Only the last extension goes and blanks become dashes, so "my glider.rle" is written as
  // "my-glider.lif". Two inputs that differ only there share one name, and the second is refused
  // without --force.
  std::string name = Stem(in);
  std::replace(name.begin(), name.end(), ' ', '-');
  const std::string out = (fs::path(folder) / (name + ".lif")).string();
  const int status = Import(in, out, force);
  // The path is printed only on success, so a script can take standard output as the name of the
  // new figure.
  if (status == 0) std::cout << out << "\n";
  return status;
}

// Reads the whole file before ReplaceFile swaps in the figure, so each failure up to then leaves
// the original untouched. Files in other formats, QUILBY figures included, are refused with status
// 1.
int ConvertInPlace(const std::string& path) {
  std::string text;
  if (!ReadInput(path, text)) return 1;
  const PatternFormat format = SniffFormat(text);
  if (format != PatternFormat::Life105 && format != PatternFormat::Life106) {
    const std::string found =
        format == PatternFormat::Unknown ? "in no known format" : std::string("a ") + FormatName(format) + " file";
    Complain(path, "is " + found + ", not Life 1.05 or 1.06; left as it is");
    return 1;
  }
  Pattern pattern;
  ReadError error;
  std::string figure;
  // The format is already known to be one of the two, so anything but Life 1.05 here is Life 1.06.
  const bool read = format == PatternFormat::Life105 ? ReadLife105(text, pattern, error)
                                                     : ReadLife106(text, pattern, error);
  if (!read || !MakeFigureText(pattern, Stem(path), figure, error)) {
    ComplainAt(path, error);
    return 1;
  }
  struct stat info {};
  // ReplaceFile puts a new file in place of the old one, so the old permission bits must be
  // carried over by hand; 07777 strips the file type from st_mode.
  const mode_t mode = stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : NewFileMode();
  if (!ReplaceFile(path, figure, mode)) return 1;
  std::cout << path << ": converted from " << FormatName(format) << "\n";
  return 0;
}

// Lists the folder first, then sniffs each .lif file and prints advice according to its format.
// Finding foreign files is a result and not a failure: the status is 1 only when the folder cannot
// be listed.
int Check(const std::string& folder) {
  std::error_code failure;
  std::vector<std::string> names;
  // If the folder cannot be opened, the iterator equals the end, the loop does nothing, and
  // failure is tested after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
    // An entry whose type cannot be determined counts as not regular and is skipped.
    std::error_code ignored;
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ignored) && EndsWithLif(name)) names.push_back(name);
  }
  if (failure) {
    Complain(folder, "cannot list: " + failure.message());
    return 1;
  }
  // A folder is listed in no particular order; sorting makes the report the same on each run.
  std::sort(names.begin(), names.end());
  int foreign = 0;
  for (const std::string& name : names) {
    const std::string path = (fs::path(folder) / name).string();
    std::string text;
    // ReadInput has already complained; such a file still counts in the total below, but not as
    // foreign.
    if (!ReadInput(path, text)) continue;
    const PatternFormat format = SniffFormat(text);
    if (format == PatternFormat::Figure) continue;
    ++foreign;
    if (format == PatternFormat::Life105 || format == PatternFormat::Life106) {
      std::cout << name << ": " << FormatName(format)
                << "; convert it with: quilby-import --in-place " << ShellWord(path) << "\n";
    } else if (format == PatternFormat::Unknown) {
      std::cout << name << ": not a QUILBY figure (no \"BEGIN\" line); the program shows it empty\n";
    } else {
      std::cout << name << ": " << FormatName(format)
                << "; import it with: quilby-import " << ShellWord(path) << " NEW.lif\n";
    }
  }
  std::cout << foreign << " of " << names.size() << " .lif files in " << folder
            << (foreign == 1 ? " is not a QUILBY figure\n" : " are not QUILBY figures\n");
  return 0;
}

}  // namespace

// Options only record what to do; the work starts after all of them are read. A wrong number of
// operands breaks out of the switch to the usage text and status 1 at the end. Of --in-place and
// --check the last one given wins, and --force and --user-figures matter only to a plain
// conversion.
int main(int argc, char** argv) {
  enum Mode { Convert, InPlace, CheckFolder } mode = Convert;
  bool force = false;
  bool userFigures = false;
  std::string folder;
  static const option longOptions[] = {{"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       {"force", no_argument, nullptr, 'f'},
                                       {"in-place", no_argument, nullptr, 'i'},
                                       {"check", required_argument, nullptr, 'c'},
                                       {"user-figures", no_argument, nullptr, 'u'},
                                       {nullptr, 0, nullptr, 0}};
  // Turns off getopt's own messages, since the cases below print theirs.
  opterr = 0;
  // The leading colon in ":h" makes a missing value come back as ':' and not as '?', so the two
  // mistakes get different messages.
  for (int option; (option = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h': std::cout << USAGE; return 0;
      case 'V': std::cout << VERSION << "\n"; return 0;
      case 'f': force = true; break;
      case 'i': mode = InPlace; break;
      case 'u': userFigures = true; break;
      case 'c':
        mode = CheckFolder;
        folder = optarg;
        break;
      case ':':
        std::cerr << "quilby-import: option " << argv[optind - 1] << " needs a value\n" << USAGE;
        return 1;
      default:
        std::cerr << "quilby-import: unknown option " << argv[optind - 1] << "\n" << USAGE;
        return 1;
    }
  }
  // By now optind stands at the first argument that is not an option.
  const std::vector<std::string> operands(argv + optind, argv + argc);
  switch (mode) {
    case CheckFolder:
      if (!operands.empty()) break;
      return Check(folder);
    case InPlace: {
      if (operands.empty()) break;
      int status = 0;
      // Each file is tried even after one has failed; max keeps a 1 once it has occurred.
      for (const std::string& path : operands) status = std::max(status, ConvertInPlace(path));
      return status;
    }
    case Convert:
      if (userFigures) {
        if (operands.size() != 1) break;
        return ImportToUserFigures(operands[0], force);
      }
      if (operands.empty() || operands.size() > 2) break;
      // Without a second operand the empty string sends the figure to standard output.
      return Import(operands[0], operands.size() == 2 ? operands[1] : std::string(), force);
  }
  std::cerr << USAGE;
  return 1;
}

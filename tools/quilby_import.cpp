// quilby-import: turns a pattern in one of the formats people share into a
// QUILBY figure file.

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "figures/user_folder.h"
#include "patterns/figure_text.h"
#include "patterns/gzip_text.h"
#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"
#include "quilby_version.h"
#include "tools/tool_io.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* VERSION = "quilby-import " QUILBY_VERSION;

// Goes to standard output for --help and to standard error after a wrong call. The limits in the
// last paragraph are plain text and do not follow the constants by themselves.
const char* USAGE =
    "Usage: quilby-import [--force] IN [OUT.lif]\n"
    "  or:  quilby-import [--force] IN --user-figures [--name NAME]\n"
    "  or:  quilby-import --in-place FILE.lif...\n"
    "  or:  quilby-import --check DIR\n"
    "\n"
    "Turns a Life pattern in RLE, plaintext, Life 1.05 or Life 1.06 (told apart\n"
    "by their content, and unpacked first when gzip-compressed) into a QUILBY\n"
    "figure file, centred on the world.\n"
    "\n"
    "  IN            the pattern file; - reads standard input\n"
    "  OUT.lif       the figure file to write; without it the figure goes to\n"
    "                standard output. An existing OUT is left alone unless\n"
    "                --force is given.\n"
    "  --in-place    convert pattern files that carry the .lif extension (Life\n"
    "                1.05 and 1.06 often do) into QUILBY figures, each in place\n"
    "                of itself; a symbolic link converts the file it names\n"
    "  --check DIR   tell which .lif files of DIR are not QUILBY figures, which\n"
    "                of them can be converted, and why the others cannot; exits\n"
    "                with 1 when there are any\n"
    "  --user-figures  write the figure into the user's figure folder,\n"
    "                $XDG_DATA_HOME/quilby/figures (~/.local/share/quilby/figures),\n"
    "                named after IN, and print its path; a name that is taken\n"
    "                is refused with the figure that has it and a free name\n"
    "  --name NAME   with --user-figures: name the figure NAME.lif instead\n"
    "  --force       replace OUT if it exists\n"
    "  -h, --help    show this help\n"
    "  --version     show the version\n"
    "\n"
    "Nothing is written when the pattern is refused: a rule other than B3/S23,\n"
    "more than 1000 live cells, wider or taller than 255 cells (the message\n"
    "gives the actual size), or malformed input (the message gives the line and\n"
    "column). Macrocell files and zip archives are named, not read.\n";

// Messages go to standard error, because standard output may be carrying the figure itself.
void Complain(const std::string& where, const std::string& what) {
  std::cerr << "quilby-import: " << where << ": " << what << "\n";
}

void ComplainAt(const std::string& name, const ReadError& error) {
  Complain(name + PlaceText(error), error.what);
}

// The text of a pattern file, read whole and unpacked when it is gzip data;
// false with why. Standard input may be anything; a named file must be a
// regular file, so that nothing here waits on a FIFO or reads a device.
bool ReadText(const std::string& name, std::string& text, bool& unpacked, std::string& why) {
  // Set before anything can fail, so a caller never reads a stale value.
  unpacked = false;
  if (!ReadInputFile(name, InputKinds::RegularFiles, text, why)) return false;
  ReadError error;
  // Unpacks text in place, with MAX_INPUT_BYTES as its limit. Of an error only the words are
  // handed on, not the place.
  if (UnpackGzip(text, MAX_INPUT_BYTES, unpacked, error)) return true;
  why = error.what;
  return false;
}

// The name of a file without its folders, its ".gz" and its last extension.
std::string Stem(const std::string& path) {
  fs::path name = fs::path(path).filename();
  std::string text = name.string();
  // "glider.rle.gz" loses ".gz" here and ".rle" below, leaving "glider". The size test keeps a
  // file named just ".gz" from ending up with an empty name.
  if (text.size() > 3 && text.compare(text.size() - 3, 3, ".gz") == 0) name = text.substr(0, text.size() - 3);
  return name.stem().string();
}

bool EndsWithLif(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // Letter case does not matter, so "GLIDER.LIF" counts. The cast to unsigned char is needed
  // because tolower is undefined for negative values.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".lif";
}

std::string FoundFormat(PatternFormat format, bool unpacked) {
  return std::string(FormatName(format)) + (unpacked ? " (gzip-compressed)" : "");
}

// The first line of the figure file at path, as a message quotes it; empty
// when it is no figure or cannot be read.
std::string DescriptionOf(const std::string& path) {
  std::string text, why;
  // The content decides, not the extension: a .lif file in another format yields no description,
  // and ClashText then leaves the quotation out.
  if (!ReadInputFile(path, InputKinds::RegularFiles, text, why) ||
      SniffFormat(text) != PatternFormat::Figure) {
    return std::string();
  }
  std::string_view line(text);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return ShownText(line);
}

// The first name beside out, NAME-2.lif, NAME-3.lif, ..., where nothing is
// yet; empty when there is none below NAME-1000.lif.
std::string FreeNameBeside(const std::string& out) {
  const fs::path path(out);
  const std::string stem = path.stem().string(), extension = path.extension().string();
  struct stat info {};
  for (int n = 2; n < 1000; ++n) {
    const std::string name = stem + "-" + std::to_string(n) + extension;
    // lstat makes a dangling link count as taken, and an error other than ENOENT does not count as
    // free. With "glider-2.lif" present, "glider.lif" gives "glider-3.lif". The name comes back
    // without its folder.
    if (lstat((path.parent_path() / name).c_str(), &info) != 0 && errno == ENOENT) return name;
  }
  return std::string();
}

// Why out cannot be written when something stands there: what it is (the
// figure's own description), and a name that is free, as the user would type
// it (with --user-figures, as its --name).
std::string ClashText(const std::string& out, bool userFigures) {
  const std::string description = DescriptionOf(out);
  std::string why = "already exists";
  if (!description.empty()) why += " (the figure \"" + description + "\")";
  const std::string free = FreeNameBeside(out);
  if (free.empty()) return why + "; choose another name or add --force to replace it";
  if (userFigures) {
    // The stem is enough for --name, since ImportToUserFigures adds ".lif" again.
    return why + "; import it as " + ShellWord(free) + " with --name " +
           ShellWord(fs::path(free).stem().string()) + ", or add --force to replace it";
  }
  // FreeNameBeside leaves the folder out, so it is put back here to make the suggestion usable as
  // OUT.
  return why + "; choose another name, such as " + ShellWord((fs::path(out).parent_path() / free).string()) +
         ", or add --force to replace it";
}

// Returns the exit status, 0 or 1. An empty out means standard output. Nothing is written until
// the pattern has been read and the whole figure text made, so a refused pattern leaves no partial
// output.
int Import(const std::string& in, const std::string& out, bool force, bool userFigures = false) {
  struct stat info {};
  if (!out.empty() && !force) {
    // Only a quick early word: the file is created further down in a step
    // that fails if anything stands there by then.
    if (lstat(out.c_str(), &info) == 0) {
      Complain(ShownName(out), ClashText(out, userFigures));
      return 1;
    }
    // ENOENT is the answer hoped for; another error, such as a folder that may not be searched, is
    // reported before the input is read.
    if (errno != ENOENT) {
      Complain(ShownName(out), std::string("cannot write: ") + std::strerror(errno));
      return 1;
    }
  }
  const std::string shown = in == "-" ? "standard input" : ShownName(in);
  std::string text, why;
  bool unpacked = false;
  if (!ReadText(in, text, unpacked, why)) {
    Complain(shown, why);
    return 1;
  }
  Pattern pattern;
  ReadError error;
  PatternFormat format = PatternFormat::Unknown;
  // The name handed to MakeFigureText beside the pattern: from IN, else from OUT, else fixed
  // words. "- out/gun.lif" gives "gun".
  std::string fallback = in != "-" ? Stem(in) : !out.empty() ? Stem(out) : "Imported figure";
  std::string figure;
  // MakeFigureText runs only when the reading succeeded, so error holds the one failure that
  // stopped the work, whichever step it came from.
  if (!ReadPattern(text, pattern, error, format) || !MakeFigureText(pattern, fallback, figure, error)) {
    ComplainAt(shown, error);
    return 1;
  }
  if (out.empty()) {
    std::cout << figure;
    return 0;
  }
  bool exists = false;
  // Keep covers the time since the early look: if something has appeared at out by now, exists
  // tells this apart from other failures and the user gets the same advice as above.
  if (!WriteWholeFile(out, figure, NewFileMode(), force ? Existing::Replace : Existing::Keep, why, exists)) {
    Complain(ShownName(out), exists ? ClashText(out, userFigures) : why);
    return 1;
  }
  const std::string name = fs::path(out).filename().string();
  // Only a note: the figure has been written and the status stays 0.
  if (!EndsWithLif(name) || name.find(' ') != std::string::npos) {
    std::cerr << "quilby-import: note: the program lists only files named *.lif without blanks\n";
  }
  return 0;
}

// IN becomes a figure of the user's figure folder, named name (with ".lif"
// added when it lacks one), else after IN with its blanks made dashes, since
// the program lists no name with a blank.
int ImportToUserFigures(const std::string& in, std::string name, bool force) {
  // Standard input offers no file name to build on, so the figure's name has to be given.
  if (in == "-" && name.empty()) {
    Complain("standard input", "has no name to give the figure; give --name NAME or OUT.lif");
    return 1;
  }
  // A '/' would lead out of the figure folder, and a leading '.' would allow "..". A blank in a
  // given name is refused, whereas one taken from IN is replaced further down.
  if (!name.empty() && (name.find_first_of("/ ") != std::string::npos || name.front() == '.')) {
    Complain("--name " + ShownName(name),
             "a figure's name is a file name of the folder: no '/', no blank, not beginning with '.'");
    return 1;
  }
  std::string folder, warning, error;
  if (!OpenUserFigures(folder, warning, error)) {
    Complain("--user-figures", error);
    return 1;
  }
  // A warning does not stop the import; only a false result from OpenUserFigures does.
  if (!warning.empty()) std::cerr << "quilby-import: " << warning << "\n";
  if (name.empty()) {
    // "my gun.rle" becomes "my-gun" here and "my-gun.lif" below.
    name = Stem(in);
    std::replace(name.begin(), name.end(), ' ', '-');
  }
  if (!EndsWithLif(name)) name += ".lif";
  const std::string out = (fs::path(folder) / name).string();
  const int status = Import(in, out, force, true);
  // Printed only on success, and Import writes its messages to standard error, so a script can
  // take standard output as the path.
  if (status == 0) std::cout << out << "\n";
  return status;
}

// What a file that is not a QUILBY figure would become: true with the figure
// text, or false with why it cannot be converted.
bool Convert(const std::string& path, const std::string& text, PatternFormat format, std::string& figure,
             ReadError& error) {
  // Place 0, 0 stands for the file as a whole, since no single line is to blame.
  if (format == PatternFormat::Unknown) {
    return patterns::Fail(
        error, 0, 0,
        "not a QUILBY figure (no \"BEGIN\" line) and in no pattern format quilby-import reads; "
        "the program shows it empty");
  }
  Pattern pattern;
  // format is this function's own copy, so the format the caller sniffed stays unchanged for its
  // messages, whatever ReadPattern does with it.
  return ReadPattern(text, pattern, error, format) && MakeFigureText(pattern, Stem(path), figure, error);
}

int ConvertInPlace(const std::string& path) {
  // A symbolic link stays as it is; the file it names is converted.
  std::error_code failure;
  // canonical also fails when the file is missing or its links go round in a circle, so those
  // cases end here.
  const fs::path target = fs::canonical(path, failure);
  if (failure) {
    Complain(ShownName(path), "cannot read: " + failure.message());
    return 1;
  }
  std::string text, why, figure;
  bool unpacked = false;
  if (!ReadText(target.string(), text, unpacked, why)) {
    Complain(ShownName(path), why);
    return 1;
  }
  const PatternFormat format = SniffFormat(text);
  // Counts as a failure: giving the same file twice converts it the first time and yields status 1
  // the second.
  if (format == PatternFormat::Figure) {
    Complain(ShownName(path), "is already a QUILBY figure; left as it is");
    return 1;
  }
  ReadError error;
  // Works on path and not on target, so a pattern reached through a link takes its fallback name
  // from the link.
  if (!Convert(path, text, format, figure, error)) {
    // Added to the reason itself, so the message ends by saying that the file was not touched.
    error.what += "; left as it is";
    ComplainAt(ShownName(path), error);
    return 1;
  }
  struct stat info {};
  // The converted file gets the permission bits of the old one; the mode for new files serves only
  // when they cannot be read.
  const mode_t mode = stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : NewFileMode();
  bool exists = false;
  if (!WriteWholeFile(target.string(), figure, mode, Existing::Replace, why, exists)) {
    Complain(ShownName(target.string()), why);
    return 1;
  }
  std::cout << ShownName(path) << ": converted from " << FoundFormat(format, unpacked);
  struct stat link {};
  // Looks at path itself and not at what it leads to. A link among the folders above the file is
  // not mentioned.
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::cout << " (the file it links to, " << ShownName(target.string()) << ")";
  }
  std::cout << "\n";
  return 0;
}

// One line of the report of Check. path is kept apart from name because name is worded for
// reading, while path goes through ShellWord into a command.
struct Finding {
  std::string name;  // as shown, with its place in the file when there is one
  std::string path;
  std::string says;
};

// Only reports: each conversion is carried out in memory and its figure text dropped, so a file
// listed as convertible has really passed the reader and MakeFigureText.
int Check(const std::string& folder) {
  std::error_code failure;
  std::vector<std::string> names;
  // The error_code forms do not throw. A failure to open the folder or to step on ends the loop
  // and is reported below, instead of a listing that is silently short.
  for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    std::error_code ignored;
    const std::string name = entry->path().filename().string();
    // is_regular_file follows links, so a link to a file is checked like the file, while folders
    // and dangling links are passed over.
    if (entry->is_regular_file(ignored) && EndsWithLif(name)) names.push_back(name);
  }
  if (failure) {
    Complain(ShownName(folder), "cannot list: " + failure.message());
    return 1;
  }
  // A folder is listed in no particular order; sorting makes the report the same from run to run.
  std::sort(names.begin(), names.end());
  std::vector<Finding> convertible, refused;
  for (const std::string& name : names) {
    const std::string path = (fs::path(folder) / name).string();
    std::string text, why, figure;
    bool unpacked = false;
    if (!ReadText(path, text, unpacked, why)) {
      // A file that cannot be read counts among the refused, and so makes the exit status 1.
      refused.push_back({ShownName(name), path, why});
      continue;
    }
    const PatternFormat format = SniffFormat(text);
    if (format == PatternFormat::Figure) continue;
    ReadError error;
    // An unknown format gets the plain reason below, since there is neither a format nor a place
    // to name; the other refusals carry both.
    if (Convert(path, text, format, figure, error)) {
      convertible.push_back({ShownName(name), path, FoundFormat(format, unpacked)});
    } else if (format == PatternFormat::Unknown) {
      refused.push_back({ShownName(name), path, error.what});
    } else {
      refused.push_back({ShownName(name) + PlaceText(error), path,
                         FoundFormat(format, unpacked) + ", refused: " + error.what});
    }
  }
  if (!convertible.empty()) {
    std::cout << "Can be converted, each in place of itself:\n";
    for (const Finding& file : convertible) {
      // ShellWord lets the command be pasted even when the path holds blanks.
      std::cout << "  " << file.name << ": " << file.says << "; convert it with: quilby-import --in-place "
                << ShellWord(file.path) << "\n";
    }
    // With a single file the joint command would only repeat the line above.
    if (convertible.size() > 1) {
      std::cout << "  all of them: quilby-import --in-place";
      for (const Finding& file : convertible) std::cout << " " << ShellWord(file.path);
      std::cout << "\n";
    }
  }
  if (!refused.empty()) {
    std::cout << "Cannot be converted:\n";
    for (const Finding& file : refused) std::cout << "  " << file.name << ": " << file.says << "\n";
  }
  // 2 convertible and 1 refused among 10 names print "3 of 10". Files that are figures already are
  // in the total only.
  const std::size_t foreign = convertible.size() + refused.size();
  std::cout << foreign << " of " << names.size() << " .lif files in " << ShownName(folder)
            << (foreign == 1 ? " is not a QUILBY figure\n" : " are not QUILBY figures\n");
  return foreign == 0 ? 0 : 1;
}

// Reads all options first and acts afterwards, so their order matters only between --in-place and
// --check, where the later one sets the mode. --help and --version answer at once and ignore what
// follows them.
int Run(int argc, char** argv) {
  enum Mode { ImportFile, InPlace, CheckFolder } mode = ImportFile;
  bool force = false;
  bool userFigures = false;
  std::string folder, name;
  static const option longOptions[] = {
      {"help", no_argument, nullptr, 'h'},        {"version", no_argument, nullptr, 'V'},
      {"force", no_argument, nullptr, 'f'},       {"in-place", no_argument, nullptr, 'i'},
      {"check", required_argument, nullptr, 'c'}, {"user-figures", no_argument, nullptr, 'u'},
      {"name", required_argument, nullptr, 'n'},  {nullptr, 0, nullptr, 0}};
  // Silences getopt's own messages. The ':' that opens the short options makes it return ':' for a
  // missing value and '?' for an unknown option, so the two can be told apart below.
  opterr = 0;
  for (int option; (option = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h': std::cout << USAGE; return 0;
      case 'V': std::cout << VERSION << "\n"; return 0;
      case 'f': force = true; break;
      case 'i': mode = InPlace; break;
      case 'u': userFigures = true; break;
      case 'n': name = optarg; break;
      case 'c':
        mode = CheckFolder;
        folder = optarg;
        break;
      case ':':
        std::cerr << "quilby-import: option " << argv[optind - 1] << " needs a value\n" << USAGE;
        return 1;
      default:
        std::cerr << "quilby-import: unknown option " << ShownName(argv[optind - 1]) << "\n" << USAGE;
        return 1;
    }
  }
  // getopt_long moves the operands behind the options, so they start at optind even when they were
  // mixed. A lone "-" is an operand.
  const std::vector<std::string> operands(argv + optind, argv + argc);
  // A break means that the number of operands does not suit the mode, and leads to the usage text
  // and status 1.
  switch (mode) {
    case CheckFolder:
      if (!operands.empty()) break;
      return Check(folder);
    case InPlace: {
      if (operands.empty()) break;
      int status = 0;
      // A file that fails does not stop the others, and max keeps its 1 in the final status.
      for (const std::string& path : operands) status = std::max(status, ConvertInPlace(path));
      return status;
    }
    case ImportFile:
      if (userFigures) {
        if (operands.size() != 1) break;
        return ImportToUserFigures(operands[0], name, force);
      }
      if (!name.empty()) {
        // Refused rather than ignored, since the user would otherwise look for a file that was not
        // made.
        std::cerr << "quilby-import: --name is for --user-figures; give OUT.lif instead\n";
        return 1;
      }
      if (operands.empty() || operands.size() > 2) break;
      return Import(operands[0], operands.size() == 2 ? operands[1] : std::string(), force);
  }
  std::cerr << USAGE;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Run returns its status instead of exiting, so that every way out passes through the close
  // below. Output is buffered, and a full disk may show only there; the status then becomes 1 even
  // if Run succeeded.
  int status = Run(argc, argv);
  std::string why;
  if (!CloseStandardOutput(why)) {
    std::cerr << "quilby-import: " << why << "\n";
    status = 1;
  }
  return status;
}

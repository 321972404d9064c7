// quilby-run: places a figure or pattern the way "Init" with OK does (load,
// origin, rotation, mirrors, placement), runs the engine for N generations
// without drawing, and tells what the world holds: the last line, a series of
// lines (as text, CSV or JSON Lines), the cells, a file of the last
// generation or an animated GIF of the run. A pattern that says which
// generation it is ("#CXRLE Gen=", as the RLE output writes it) goes on
// counting from there. Several inputs are run one after the other, each in a
// fresh world, their lines named.
//
// Exit status: 0 done; 1 bad option, an input that cannot be read or is
// refused, an output that cannot be written; 3 a generation needed more cells
// than the world holds (the output then shows the last generation that
// fitted); of several inputs the worst, 1 before 3. Ctrl+C, SIGTERM and
// SIGHUP end the run after the current generation; the output is written for
// the generation reached and the program then ends by the same signal
// (status 130, 143 or 129 in the shell). A closed standard output (SIGPIPE)
// ends it at once and quietly, as it ends other filters.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/step.h"
#include "engine/world.h"
#include "figures/choice.h"
#include "patterns/pattern.h"
#include "patterns/shown_text.h"
#include "quilby_version.h"
#include "tools/picture_loader.h"
#include "tools/run_gif.h"
#include "tools/run_input.h"
#include "tools/run_output.h"
#include "tools/tool_io.h"

namespace {

constexpr int EXIT_BAD = 1;
constexpr int EXIT_OVERFLOW = 3;

const char* const USAGE =
    "Usage: quilby-run [options] INPUT...\n"
    "Places the figure as Init with OK does, runs it and prints\n"
    "\"generation G cells C\" as the last line. Several inputs are run one after\n"
    "the other, each in a fresh world, and each line is named: \"INPUT: generation\n"
    "G cells C\", a first column \"name\" in CSV, a field \"name\" in JSON.\n"
    "INPUT is a QUILBY figure, or a pattern in RLE, plaintext, Life 1.05 or 1.06\n"
    "(placed as quilby-import places it), gzip-compressed or not; - reads\n"
    "standard input. It is read once, so pipes and FIFOs work. An input that is\n"
    "empty or in none of these formats is refused (a figure or RLE file that\n"
    "holds no live cells is not: it runs an empty world). A pattern may be\n"
    "as large as the world (510 x 446 cells, 4000 live); an RLE pattern with\n"
    "\"#CXRLE Pos=X,Y Gen=G\" (as -o FILE.rle writes it) is placed where it says\n"
    "and the run goes on from generation G.\n"
    "  -g, --generations N    generations to run (default 0)\n"
    "  --rotate Q             quarter turns counter-clockwise, 0 to 3\n"
    "  --horiz, --vert        mirror columns, mirror rows\n"
    "  --offset X,Y           origin offsets as typed into the Select Figure dialog:\n"
    "                         each field is read up to its third character, an empty\n"
    "                         field keeps the figure's default, 0 is the middle\n"
    "  -o, --output FILE      write the last generation to FILE (one INPUT only):\n"
    "                         .rle (rule B3/S23:P510,446, with its position and\n"
    "                         generation in #CXRLE Pos= Gen=), .rle.gz (the same,\n"
    "                         gzip-compressed), .cells, .lif (a figure that goes\n"
    "                         back where it was), .png (the whole world, row 446 at\n"
    "                         the top), or .gif: an animation of generation 0, every\n"
    "                         N-th with --every N, and the last (at most 1000 frames);\n"
    "                         a FIFO, a device or /dev/stdout without one of these\n"
    "                         extensions gets the RLE\n"
    "  --scale N              .png, .gif: each cell an N x N square, 1 to 8\n"
    "                         (default 2)\n"
    "  --colours FORE,BACK    .png, .gif: two of the program's colours (default\n"
    "                         white,black); FORE one of black, yellow, cyan, red,\n"
    "                         white, grey; BACK one of black, yellow, blue, magenta,\n"
    "                         white, grey\n"
    "  --frame-delay MS       .gif: milliseconds between frames, 0 to 655350, kept\n"
    "                         in hundredths of a second (default 100; browsers show\n"
    "                         a delay under 20 as 100)\n"
    "  --every N              print the line every N generations too\n"
    "  --cells                print the live cells of the last generation, one \"x y\"\n"
    "                         a line, sorted by x, then y, in the world's own\n"
    "                         coordinates: x from 1 at the left edge to 510, y\n"
    "                         from 1 at the bottom edge up to 446 (the offsets'\n"
    "                         coordinates; not those of #CXRLE Pos=, which are\n"
    "                         x - 256 and 223 - y)\n"
    "  --format text|csv|jsonl\n"
    "                         print the lines as text (the default), as CSV under\n"
    "                         the header \"generation,cells\", or as JSON Lines:\n"
    "                         one object {\"generation\": G, \"cells\": C} a line, no\n"
    "                         enclosing array (json is another name for jsonl);\n"
    "                         with --cells the last object holds \"live\": [[x, y],\n"
    "                         ...]\n"
    "  -q, --quiet            print nothing on standard output; errors still go to\n"
    "                         standard error and the exit status is the same\n"
    "  --progress, --no-progress\n"
    "                         show a progress line on standard error during a run\n"
    "                         longer than half a second, or never (the default is\n"
    "                         to show it when standard error is a terminal, and\n"
    "                         not with --quiet)\n"
    "  --time                 print \"generations G seconds S per-second R\" to\n"
    "                         standard error\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "Without --offset the figure's header defaults apply as the dialog shows them\n"
    "(their last three digits). Ctrl+C, SIGTERM or SIGHUP stops after the current\n"
    "generation, writes what was asked for and ends with status 130, 143 or 129.\n"
    "FILE is checked before the run: a symbolic link is followed and the file it\n"
    "names replaced (the link stays); a FIFO, a character device or /dev/stdout\n"
    "is written into; a file is replaced in one step (a new file renamed over it,\n"
    "keeping its mode, owner and group), or written in place when its folder is\n"
    "not writable but the file is; a read-only file is refused.\n"
    "Exit status: 0 done; 1 bad option, unreadable or refused input, unwritable\n"
    "output; 3 too many cells (the last generation that fitted is shown); of\n"
    "several inputs the worst: 1 if any had 1, else 3 if any had 3.\n";

enum class Progress { Auto, On, Off };

enum class LineFormat { Text, Csv, Json };

struct Options {
  std::uint32_t generations = 0;
  int rotation = 0;
  bool horiz = false;
  bool vert = false;
  RunInput input;  // the placing options; the name is each input's in turn
  std::vector<std::string> inputs;
  bool cells = false;
  bool time = false;
  std::string output;
  OutputFormat outputFormat = OutputFormat::Rle;
  PictureLook look;
  bool lookGiven = false;
  std::uint32_t every = 0;
  Progress progress = Progress::Auto;
  LineFormat format = LineFormat::Text;
  bool quiet = false;
  std::uint32_t frameDelay = DEFAULT_FRAME_DELAY_MS;
  bool frameDelayGiven = false;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "quilby-run: %s\n", message.c_str());
  return EXIT_BAD;
}

int BadOption(const std::string& message) {
  std::fprintf(stderr, "quilby-run: %s\nTry 'quilby-run --help'.\n", message.c_str());
  return EXIT_BAD;
}

bool ParseCount(const char* text, std::uint32_t& value) {
  std::string_view digits(text);
  if (digits.empty() || digits.size() > 10) return false;
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > UINT32_MAX) return false;
  value = static_cast<std::uint32_t>(n);
  return true;
}

// ParseOptions and its parts return GOOD while the options are good, else the
// exit status; a part returns NOT_MINE for an option that another part takes.
constexpr int GOOD = -1;
constexpr int NOT_MINE = -2;

enum {
  ROTATE = 256,
  HORIZ,
  VERT,
  OFFSET,
  CELLS,
  TIME,
  VERSION,
  SCALE,
  COLOURS,
  EVERY,
  PROGRESS,
  NO_PROGRESS,
  FORMAT,
  FRAME_DELAY
};

const option LONG_OPTIONS[] = {{"generations", required_argument, nullptr, 'g'},
                               {"rotate", required_argument, nullptr, ROTATE},
                               {"horiz", no_argument, nullptr, HORIZ},
                               {"vert", no_argument, nullptr, VERT},
                               {"offset", required_argument, nullptr, OFFSET},
                               {"output", required_argument, nullptr, 'o'},
                               {"scale", required_argument, nullptr, SCALE},
                               {"colours", required_argument, nullptr, COLOURS},
                               {"every", required_argument, nullptr, EVERY},
                               {"format", required_argument, nullptr, FORMAT},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"frame-delay", required_argument, nullptr, FRAME_DELAY},
                               {"cells", no_argument, nullptr, CELLS},
                               {"progress", no_argument, nullptr, PROGRESS},
                               {"no-progress", no_argument, nullptr, NO_PROGRESS},
                               {"time", no_argument, nullptr, TIME},
                               {"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, VERSION},
                               {nullptr, 0, nullptr, 0}};

// -g, --rotate, --horiz, --vert, --offset: how far to run, and how the input
// is placed.
int TakeRunOption(int option, const char* value, Options& options) {
  switch (option) {
    case 'g':
      if (!ParseCount(value, options.generations)) {
        return BadOption(std::string("generations must be a whole number from 0 to 4294967295, not '") +
                         value + "'");
      }
      return GOOD;
    case ROTATE:
      if (std::string_view(value).size() != 1 || value[0] < '0' || value[0] > '3') {
        return BadOption(std::string("rotate must be 0, 1, 2 or 3, not '") + value + "'");
      }
      options.rotation = value[0] - '0';
      return GOOD;
    case HORIZ: options.horiz = true; return GOOD;
    case VERT: options.vert = true; return GOOD;
    case OFFSET: {
      options.input.hasOffset = true;
      options.input.offsetText = value;
      FigureChoice scratch{};
      if (!ApplyOffsetText(options.input.offsetText, scratch)) {
        return BadOption("Error in Numerical Format. (offset '" + options.input.offsetText +
                         "': X,Y, each field a whole number, read up to its third character)");
      }
      return GOOD;
    }
    default: return NOT_MINE;
  }
}

// -o, --scale, --colours, --frame-delay: the output file and its look.
int TakeOutputOption(int option, const char* value, Options& options) {
  switch (option) {
    case 'o':
      options.output = value;
      // A stream has no name to tell its format by: it gets the RLE.
      if (!OutputFormatOf(options.output, options.outputFormat) && IsStreamTarget(options.output)) {
        options.outputFormat = OutputFormat::Rle;
      } else if (!OutputFormatOf(options.output, options.outputFormat)) {
        return BadOption("the output's name must end in .rle, .rle.gz, .cells, .lif, .png or .gif, not '" +
                         ShownName(options.output) + "'");
      }
      return GOOD;
    case SCALE: {
      std::uint32_t scale = 0;
      if (!ParseCount(value, scale) || scale < MIN_SCALE || scale > MAX_SCALE) {
        return BadOption(std::string("scale must be a whole number from 1 to 8, not '") + value + "'");
      }
      options.look.scale = static_cast<int>(scale);
      options.lookGiven = true;
      return GOOD;
    }
    case COLOURS:
      if (!ParseColours(value, options.look)) {
        return BadOption(
            std::string("colours must be FORE,BACK: FORE one of black, yellow, cyan, red, white, "
                        "grey; BACK one of black, yellow, blue, magenta, white, grey; not '") +
            value + "'");
      }
      options.lookGiven = true;
      return GOOD;
    case FRAME_DELAY:
      if (!ParseCount(value, options.frameDelay) || options.frameDelay > MAX_FRAME_DELAY_MS) {
        return BadOption(std::string("frame delay must be a whole number of milliseconds from 0 to ") +
                         std::to_string(MAX_FRAME_DELAY_MS) + ", not '" + value + "'");
      }
      options.frameDelayGiven = true;
      return GOOD;
    default: return NOT_MINE;
  }
}

// --every, --cells, --format, -q, --progress, --no-progress, --time: what is
// printed, and how.
int TakePrintOption(int option, const char* value, Options& options) {
  switch (option) {
    case EVERY:
      if (!ParseCount(value, options.every) || options.every == 0) {
        return BadOption(std::string("every must be a whole number from 1 to 4294967295, not '") + value +
                         "'");
      }
      return GOOD;
    case FORMAT: {
      const std::string_view name(value);
      if (name == "text") options.format = LineFormat::Text;
      else if (name == "csv") options.format = LineFormat::Csv;
      else if (name == "jsonl" || name == "json") options.format = LineFormat::Json;
      else return BadOption("format must be text, csv or jsonl (or json), not '" + ShownName(value) + "'");
      return GOOD;
    }
    case 'q': options.quiet = true; return GOOD;
    case CELLS: options.cells = true; return GOOD;
    case PROGRESS: options.progress = Progress::On; return GOOD;
    case NO_PROGRESS: options.progress = Progress::Off; return GOOD;
    case TIME: options.time = true; return GOOD;
    default: return NOT_MINE;
  }
}

// -h, --version, and what getopt could not take (argv[optind - 1]).
int TakeOtherOption(int option, char** argv) {
  switch (option) {
    case 'h':
      // In one write, which a pipe takes whole: a reader that stops at the
      // first line (grep -q) then never ends the program by SIGPIPE.
      return WriteAll(STDOUT_FILENO, USAGE) ? EXIT_SUCCESS : EXIT_BAD;
    case VERSION: std::printf("quilby-run %s\n", QUILBY_VERSION); return EXIT_SUCCESS;
    case ':': return BadOption(std::string("option '") + argv[optind - 1] + "' needs a value");
    default: return BadOption(std::string("unknown option '") + ShownName(argv[optind - 1]) + "'");
  }
}

// A GIF holds generation 0, every N-th and the last when it is not one of
// them: refused when that is more than MAX_GIF_FRAMES frames.
int CheckGifFrames(const Options& options) {
  const std::uint64_t target = options.generations, every = options.every;
  const std::uint64_t frames = target == 0  ? 1
                               : every == 0 ? 2
                                            : 1 + target / every + (target % every != 0 ? 1 : 0);
  if (frames <= MAX_GIF_FRAMES) return GOOD;
  const std::uint64_t enough = (target + MAX_GIF_FRAMES - 2) / (MAX_GIF_FRAMES - 1);
  return BadOption("a GIF of " + std::to_string(target) + " generations" +
                   (every != 0 ? " every " + std::to_string(every) : std::string()) + " would hold " +
                   std::to_string(frames) + " frames; it holds at most " + std::to_string(MAX_GIF_FRAMES) +
                   " (--every " + std::to_string(enough) + " or more)");
}

// The options that are good alone but not together.
int CheckCombinations(const Options& options) {
  const bool picture = !options.output.empty() && (options.outputFormat == OutputFormat::Png ||
                                                   options.outputFormat == OutputFormat::Gif);
  if (options.lookGiven && !picture) {
    return BadOption("--scale and --colours are for a .png or .gif output (-o FILE.png, -o FILE.gif)");
  }
  if (options.frameDelayGiven && (options.output.empty() || options.outputFormat != OutputFormat::Gif)) {
    return BadOption("--frame-delay is for a .gif output (-o FILE.gif)");
  }
  if (options.cells && options.quiet)
    return BadOption("--cells prints the cells, --quiet nothing: choose one");
  if (options.cells && options.format == LineFormat::Csv) {
    return BadOption("--cells prints as text or json; CSV holds the lines only");
  }
  if (picture && options.outputFormat == OutputFormat::Gif && CheckGifFrames(options) != GOOD)
    return EXIT_BAD;
  // The encoders are loaded before the run, so that a run never ends without
  // the picture it was for.
  std::string why;
  if (picture && LoadPictureCodecs(why) == nullptr) return Fail(why);
  return GOOD;
}

// Returns GOOD when the options are good, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":g:o:qh", LONG_OPTIONS, nullptr);
    if (option == -1) break;
    int status = TakeRunOption(option, optarg, options);
    if (status == NOT_MINE) status = TakeOutputOption(option, optarg, options);
    if (status == NOT_MINE) status = TakePrintOption(option, optarg, options);
    if (status == NOT_MINE) status = TakeOtherOption(option, argv);
    if (status != GOOD) return status;
  }
  if (const int status = CheckCombinations(options); status != GOOD) return status;
  if (optind == argc) return BadOption("no input given (a file, or - for standard input)");
  options.inputs.assign(argv + optind, argv + argc);
  if (options.inputs.size() > 1 && !options.output.empty()) {
    return BadOption("-o writes the last generation of one input; " + std::to_string(options.inputs.size()) +
                     " were given");
  }
  if (options.inputs.size() > 1 && options.cells && options.format == LineFormat::Text) {
    return BadOption("--cells of several inputs is for --format jsonl, whose lines are named");
  }
  return GOOD;
}

bool overflowed = false;

void NoteOverflow() { overflowed = true; }

void IgnoreStatus(std::uint32_t, std::uint32_t) {}

// The signal that asked the run to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

void AskToStop(int signal) { stopSignal = signal; }

// A hang-up (the terminal closed, the job's session ended) stops a run as
// Ctrl+C does. A closed standard output ends the program quietly even when
// the caller left SIGPIPE ignored, as some programs do for their children.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::signal(SIGPIPE, SIG_DFL);
}

// The current list copied in one block: the low list at an even generation,
// the high list at an odd one (world.h).
void SaveCurrentList(std::vector<CellSlot>& cells) {
  const CellSlot* first = (world.generation & 1) == 0 ? &world.slots[1] : &world.slots[world.highStart];
  cells.assign(first, first + CurrentCount());
}

// ---------------------------------------------------------------- Lines

void SortCells(std::vector<CellSlot>& cells) {
  std::sort(cells.begin(), cells.end(),
            [](CellSlot a, CellSlot b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
}

// The text cells: one "x y" a line, before the last line.
void PrintCells(std::vector<CellSlot> cells) {
  SortCells(cells);
  std::string out;
  out.reserve(cells.size() * 8);
  for (CellSlot cell : cells) {
    out += std::to_string(cell.x);
    out += ' ';
    out += std::to_string(cell.y);
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// The name of an input's lines in format: "NAME: " before a text line, a
// first CSV field, a first JSON field; empty for a single input. The name is
// shown as in messages, so it holds no control character and is UTF-8.
std::string LineName(LineFormat format, const std::string& input) {
  const std::string shown = input == "-" ? "-" : ShownName(input);
  switch (format) {
    case LineFormat::Text: return shown + ": ";
    case LineFormat::Csv:
      if (shown.find_first_of(",\"") == std::string::npos) return shown + ",";
      {
        std::string quoted = "\"";
        for (char c : shown) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\",";
      }
    case LineFormat::Json: break;
  }
  std::string quoted = "\"name\": \"";
  for (char c : shown) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\", ";
}

// The line for one generation in format, after name (LineName); in JSON with
// live the cells too.
void PrintLine(LineFormat format, const std::string& name, std::uint64_t generation, std::uint32_t cells,
               std::vector<CellSlot>* live = nullptr) {
  const auto g = static_cast<unsigned long long>(generation);
  const auto c = static_cast<unsigned>(cells);
  switch (format) {
    case LineFormat::Text: std::printf("%sgeneration %llu cells %u\n", name.c_str(), g, c); return;
    case LineFormat::Csv: std::printf("%s%llu,%u\n", name.c_str(), g, c); return;
    case LineFormat::Json: break;
  }
  if (live == nullptr) {
    std::printf("{%s\"generation\": %llu, \"cells\": %u}\n", name.c_str(), g, c);
    return;
  }
  SortCells(*live);
  std::string out = "{" + name + "\"generation\": " + std::to_string(g) +
                    ", \"cells\": " + std::to_string(c) + ", \"live\": [";
  out.reserve(out.size() + live->size() * 12);
  for (std::size_t i = 0; i < live->size(); ++i) {
    out += i == 0 ? "[" : ", [";
    out += std::to_string((*live)[i].x);
    out += ", ";
    out += std::to_string((*live)[i].y);
    out += ']';
  }
  out += "]}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// ---------------------------------------------------------------- Progress

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The one line of progress on standard error: shown once the run has lasted
// half a second, redrawn at most ten times a second, cleared at the end. The
// clock is read only every `stride` generations, about twenty times a second,
// so that watching costs the run nothing.
struct ProgressLine {
  bool enabled = false;
  std::uint64_t base = 0;  // the input's own generation, added to what is shown
  bool shown = false;
  Clock::time_point start;
  double lastDrawn = 0;
  std::uint32_t stride = 1;
  std::uint32_t nextLook = 1;

  void Look(std::uint32_t done, std::uint32_t target, std::uint32_t cells) {
    const double elapsed = SecondsSince(start);
    const double rate = elapsed > 0 ? done / elapsed : 0;
    stride = static_cast<std::uint32_t>(std::clamp(rate / 20, 1.0, 1e6));
    nextLook = target - done > stride ? done + stride : target;
    if (elapsed < 0.5 || elapsed - lastDrawn < 0.1) return;
    lastDrawn = elapsed;
    shown = true;
    const double left = rate > 0 ? (target - done) / rate : 0;
    const long seconds = static_cast<long>(left + 0.5);
    char text[160];
    std::snprintf(
        text, sizeof text, "\rgeneration %llu of %llu  cells %u  %.0f per second  %ld:%02ld:%02ld left\033[K",
        static_cast<unsigned long long>(base + done), static_cast<unsigned long long>(base + target),
        static_cast<unsigned>(cells), rate, seconds / 3600, seconds / 60 % 60, seconds % 60);
    std::fputs(text, stderr);
  }

  void Clear() {
    if (shown) std::fputs("\r\033[K", stderr);
    shown = false;
  }
};

// Series lines are flushed at most ten times a second, and take the place of
// a progress line that is shown on the same terminal.
struct SeriesOutput {
  Clock::time_point lastFlush = Clock::now();
  ProgressLine* progress;
  LineFormat format;
  std::string name;    // LineName, or empty
  std::uint64_t base;  // the input's own generation
  bool printed = false;
  std::uint32_t last = 0;  // the generation of the last line printed, counted from base

  void Print(std::uint32_t generation, std::uint32_t cells) {
    progress->Clear();
    PrintLine(format, name, base + generation, cells);
    printed = true;
    last = generation;
    if (SecondsSince(lastFlush) >= 0.1) {
      std::fflush(stdout);
      lastFlush = Clock::now();
    }
  }
};

// ---------------------------------------------------------------- The run

// The choice that Init with OK would make for the options' rotation and
// mirrors; itemText holds the list item's text.
FigureChoice ChoiceFor(const Options& options, char* itemText) {
  FigureChoice choice{};
  choice.cb = FIGURE_CHOICE_CB;
  choice.itemText = itemText;
  choice.rotation = static_cast<std::uint8_t>(options.rotation);
  choice.mirrorHoriz = options.horiz ? 1 : 0;
  choice.mirrorVert = options.vert ? 1 : 0;
  return choice;
}

// The GIF output: a frame at generation 0, at every --every step and at the
// end. Once a frame cannot be made, framed is false, why says why and the run
// stops.
struct Animation {
  bool on = false;
  bool framed = true;
  GifMovie movie;
  std::uint32_t lastFrame = 0;
  std::vector<CellSlot> frameCells;
  std::string why;

  void Begin(const Options& options) {
    on = options.outputFormat == OutputFormat::Gif && !options.output.empty();
    if (!on) return;
    framed = BeginGif(movie, options.look, options.frameDelay, why);
    AddCurrent(0);
  }

  void Add(std::uint32_t generation, const std::vector<CellSlot>& cells) {
    framed = framed && AddGifFrame(movie, cells, why);
    lastFrame = generation;
  }

  void AddCurrent(std::uint32_t generation) {
    SaveCurrentList(frameCells);
    Add(generation, frameCells);
  }
};

// Where the run stopped: the generations done, counted from the input's own,
// and the last generation that fitted in the world, its count and (with
// --cells or -o) its cells.
struct RunEnd {
  std::uint32_t done = 0;
  std::uint32_t lastCount = 0;
  std::vector<CellSlot> lastFitting;
  double seconds = 0;
};

// Steps up to generation until. With keep the list before each step is kept
// (a copy of at most 16 KB), so that an overflow can still show the last
// generation that fitted. Stops early at an overflow or a stop signal.
void StepUntil(std::uint32_t until, bool keep, RunEnd& end) {
  while (end.done < until) {
    end.lastCount = CurrentCount();
    if (keep) SaveCurrentList(end.lastFitting);
    StepGeneration();
    if (overflowed) break;
    ++end.done;
    if (stopSignal != 0) break;
  }
}

// Runs the generations asked for, with the series lines, the frames and the
// progress line on the way.
RunEnd RunGenerations(const Options& options, bool print, ProgressLine& progress, SeriesOutput& series,
                      Animation& animation) {
  const bool keep = options.cells || !options.output.empty();
  const std::uint32_t target = options.generations;
  RunEnd end;
  end.lastCount = CurrentCount();
  std::uint32_t nextSeries = options.every;
  if (print && options.every != 0 && target > 0) series.Print(0, end.lastCount);
  const auto start = Clock::now();
  progress.start = start;
  while (end.done < target && animation.framed) {
    // Steps up to the next generation at which something else is due.
    std::uint32_t until = target;
    if (options.every != 0 && nextSeries > end.done) until = std::min(until, nextSeries);
    if (progress.enabled) until = std::min(until, progress.nextLook);
    StepUntil(until, keep, end);
    if (overflowed || stopSignal != 0) break;
    if (options.every != 0 && end.done == nextSeries) {
      if (print && end.done < target) series.Print(end.done, CurrentCount());
      if (animation.on) animation.AddCurrent(end.done);
      nextSeries = UINT32_MAX - end.done >= options.every ? end.done + options.every : 0;
    }
    if (progress.enabled && end.done >= progress.nextLook) progress.Look(end.done, target, CurrentCount());
  }
  end.seconds = SecondsSince(start);
  progress.Clear();
  if (!overflowed) {
    end.lastCount = CurrentCount();
    if (keep) SaveCurrentList(end.lastFitting);
  }
  return end;
}

// Writes the -o file, if one is asked for, for the last generation that
// fitted. False with why ("NAME: ...") when it cannot be written.
bool WriteOutput(const Options& options, const OutputTarget& target, const OutputSource& source,
                 Animation& animation, const RunEnd& end, std::string& why) {
  if (options.output.empty()) return true;
  bool written = false;
  if (animation.on) {
    if (animation.framed && animation.lastFrame != end.done) animation.Add(end.done, end.lastFitting);
    std::string bytes;
    written = animation.framed && FinishGif(animation.movie, bytes, animation.why) &&
              WriteOutputTarget(target, bytes, animation.why);
    why = animation.why;
  } else {
    written = WriteWorldFile(target, options.outputFormat, end.lastFitting, source, options.look, why);
  }
  if (!written) why = ShownName(options.output) + ": " + why;
  return written;
}

// The cells (--cells) and the last line, which an overflow can have ended on
// a generation that the series has shown already.
void PrintLast(const Options& options, const SeriesOutput& series, RunEnd& end, std::uint64_t reached) {
  if (options.cells && options.format == LineFormat::Text) PrintCells(end.lastFitting);
  if (options.cells || !series.printed || series.last != end.done) {
    PrintLine(options.format, series.name, reached, end.lastCount,
              options.cells ? &end.lastFitting : nullptr);
  }
}

// The exit status of several runs: a failure before an overflow before done.
int Worse(int a, int b) {
  const auto rank = [](int status) { return status == EXIT_BAD ? 2 : status == EXIT_OVERFLOW ? 1 : 0; };
  return rank(b) > rank(a) ? b : a;
}

// A run of the generations asked for would end past what an RLE file may
// say, so the file written could not be read back: refused before it starts.
bool CheckEndGeneration(const Options& options, const InputReport& report, std::string& why) {
  if (options.output.empty() || !WritesGeneration(options.outputFormat)) return true;
  if (report.generation + options.generations <= MAX_GENERATION) return true;
  why = report.shown + ": the run would end at generation " +
        std::to_string(report.generation + options.generations) + ", past " + std::to_string(MAX_GENERATION) +
        ", the last that an RLE file may give; run at most " +
        std::to_string(MAX_GENERATION - report.generation) + " generations";
  return false;
}

// Places one input in a fresh world, runs it and prints its lines; writes -o
// to target. Returns the input's exit status.
int RunOne(const Options& options, const std::string& name, const OutputTarget& target, bool named) {
  char itemText[ITEM_TEXT_SIZE] = {};
  FigureChoice choice = ChoiceFor(options, itemText);
  RunInput input = options.input;
  input.name = name;
  AllocateWorld();
  RebuildGrid();
  overflowed = false;
  InputReport report;
  std::string why;
  if (!PlaceInput(input, choice, report, why) || !CheckEndGeneration(options, report, why)) {
    FreeWorld();
    return Fail(why);
  }

  ProgressLine progress;
  progress.enabled = options.progress == Progress::On ||
                     (options.progress == Progress::Auto && !options.quiet && isatty(STDERR_FILENO));
  progress.base = report.generation;
  SeriesOutput series{Clock::now(), &progress, options.format,
                      named ? LineName(options.format, name) : std::string(), report.generation};
  const bool print = !options.quiet;
  Animation animation;
  animation.Begin(options);

  RunEnd end = RunGenerations(options, print, progress, series, animation);
  const std::uint64_t reached = report.generation + end.done;
  const bool written = WriteOutput(options, target, {report.stem, reached}, animation, end, why);
  if (print) PrintLast(options, series, end, reached);
  FreeWorld();
  if (options.time) {
    // Standard output first, so that a terminal shows the lines in order.
    std::fflush(stdout);
    const double rate = end.seconds > 0 ? end.done / end.seconds : 0;
    std::fprintf(stderr, "%sgenerations %u seconds %.6f per-second %.0f\n",
                 named ? LineName(LineFormat::Text, name).c_str() : "", static_cast<unsigned>(end.done),
                 end.seconds, rate);
  }
  if (!written) return Fail(why);
  if (overflowed) {
    std::fflush(stdout);
    // The program's own words for an overflow, and where and when it came.
    std::fprintf(stderr,
                 "quilby-run: %s: Too Many Cells. (generation %llu needs more than %d live cells; "
                 "generation %llu is shown)\n",
                 report.shown.c_str(), static_cast<unsigned long long>(reached + 1), MAX_CELLS,
                 static_cast<unsigned long long>(reached));
    return EXIT_OVERFLOW;
  }
  return EXIT_SUCCESS;
}

// The end of the program: standard output closed, and the exit status, or
// the stop signal itself.
int Finish(int status) {
  std::string why;
  if (!CloseStandardOutput(why)) status = Worse(status, Fail(why));
  if (stopSignal != 0) {
    // Ending by the signal itself tells a calling shell that the user stopped
    // us, so that a loop around this program stops too.
    const int signal = stopSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = ParseOptions(argc, argv, options);
  if (status >= 0) {
    std::string why;
    if (!CloseStandardOutput(why)) return Fail(why);
    return status;
  }

  // Where -o goes is settled before any input is read, so that a run never
  // ends in an output that cannot be written.
  OutputTarget target;
  if (std::string why; !options.output.empty() && !ChooseOutputTarget(options.output, target, why)) {
    return Fail(ShownName(options.output) + ": " + why);
  }
  engineOutput = {nullptr, NoteOverflow, IgnoreStatus, nullptr};
  CatchStopSignals();
  const bool named = options.inputs.size() > 1;
  if (!options.quiet && options.format == LineFormat::Csv) {
    std::puts(named ? "name,generation,cells" : "generation,cells");
  }
  int worst = EXIT_SUCCESS;
  for (const std::string& name : options.inputs) {
    worst = Worse(worst, RunOne(options, name, target, named));
    if (stopSignal != 0) break;
  }
  return Finish(worst);
}

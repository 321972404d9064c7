// quilby-run: places one figure or pattern the way "Init" with OK does (load,
// origin, rotation, mirrors, placement), runs the engine for N generations
// without drawing, and tells what the world holds: the last line, a series of
// lines, the cells, a file of the last generation.
//
// Exit status: 0 done; 1 bad option, an input that cannot be read or is
// refused, an output that cannot be written; 3 a generation needed more cells
// than the world holds (the output then shows the last generation that
// fitted). Ctrl+C and SIGTERM end the run after the current generation; the
// output is written for the generation reached and the program then ends by
// the same signal (status 130 or 143 in the shell).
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
#include "quilby_version.h"
#include "tools/import/tool_io.h"
#include "tools/run_input.h"
#include "tools/run_output.h"

namespace {

constexpr int EXIT_BAD = 1;
constexpr int EXIT_OVERFLOW = 3;

const char* const USAGE =
    "Usage: quilby-run [options] INPUT\n"
    "Places the figure as Init with OK does, runs it and prints\n"
    "\"generation G cells C\" as the last line.\n"
    "INPUT is a QUILBY figure, or a pattern in RLE, plaintext, Life 1.05 or 1.06\n"
    "(placed as quilby-import places it), gzip-compressed or not; - reads\n"
    "standard input. It is read once, so pipes and FIFOs work.\n"
    "  -g, --generations N    generations to run (default 0)\n"
    "  --rotate Q             quarter turns counter-clockwise, 0 to 3\n"
    "  --horiz, --vert        mirror columns, mirror rows\n"
    "  --offset X,Y           origin offsets as typed into the Select Figure dialog:\n"
    "                         each field is read up to its third character, an empty\n"
    "                         field keeps the figure's default, 0 is the middle\n"
    "  -o, --output FILE      write the last generation to FILE: .rle (rule\n"
    "                         B3/S23:P510,446, with its position in #CXRLE Pos=),\n"
    "                         .cells, .lif (a figure that goes back where it was) or\n"
    "                         .png (the whole world, row 446 at the top)\n"
    "  --scale N              .png: each cell an N x N square, 1 to 8 (default 2)\n"
    "  --colours FORE,BACK    .png: two of the program's colours (default\n"
    "                         white,black); FORE one of black, yellow, cyan, red,\n"
    "                         white, grey; BACK one of black, yellow, blue, magenta,\n"
    "                         white, grey\n"
    "  --every N              print \"generation G cells C\" every N generations too\n"
    "  --cells                print the live cells of the last generation, one \"x y\"\n"
    "                         a line, sorted by x, then y\n"
    "  --progress, --no-progress\n"
    "                         show a progress line on standard error during a run\n"
    "                         longer than half a second, or never (the default is\n"
    "                         to show it when standard error is a terminal)\n"
    "  --time                 print \"generations G seconds S per-second R\" to\n"
    "                         standard error\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "Without --offset the figure's header defaults apply as the dialog shows them\n"
    "(their last three digits). Ctrl+C or SIGTERM stops after the current\n"
    "generation, writes what was asked for and ends with status 130 or 143.\n"
    "Exit status: 0 done; 1 bad option, unreadable or refused input, unwritable\n"
    "output; 3 too many cells (the last generation that fitted is shown).\n";

enum class Progress { Auto, On, Off };

struct Options {
  std::uint32_t generations = 0;
  int rotation = 0;
  bool horiz = false;
  bool vert = false;
  RunInput input;
  bool cells = false;
  bool time = false;
  std::string output;
  OutputFormat outputFormat = OutputFormat::Rle;
  PictureLook look;
  bool lookGiven = false;
  std::uint32_t every = 0;
  Progress progress = Progress::Auto;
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

// Returns -1 when the options are good, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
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
    NO_PROGRESS
  };
  static const option longOptions[] = {{"generations", required_argument, nullptr, 'g'},
                                       {"rotate", required_argument, nullptr, ROTATE},
                                       {"horiz", no_argument, nullptr, HORIZ},
                                       {"vert", no_argument, nullptr, VERT},
                                       {"offset", required_argument, nullptr, OFFSET},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"scale", required_argument, nullptr, SCALE},
                                       {"colours", required_argument, nullptr, COLOURS},
                                       {"every", required_argument, nullptr, EVERY},
                                       {"cells", no_argument, nullptr, CELLS},
                                       {"progress", no_argument, nullptr, PROGRESS},
                                       {"no-progress", no_argument, nullptr, NO_PROGRESS},
                                       {"time", no_argument, nullptr, TIME},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, VERSION},
                                       {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (;;) {
    int option = getopt_long(argc, argv, ":g:o:h", longOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'g':
        if (!ParseCount(optarg, options.generations)) {
          return BadOption(std::string("generations must be a whole number from 0 to 4294967295, not '") +
                           optarg + "'");
        }
        break;
      case ROTATE:
        if (std::string_view(optarg).size() != 1 || optarg[0] < '0' || optarg[0] > '3') {
          return BadOption(std::string("rotate must be 0, 1, 2 or 3, not '") + optarg + "'");
        }
        options.rotation = optarg[0] - '0';
        break;
      case HORIZ: options.horiz = true; break;
      case VERT: options.vert = true; break;
      case OFFSET: {
        options.input.hasOffset = true;
        options.input.offsetText = optarg;
        FigureChoice scratch{};
        if (!ApplyOffsetText(options.input.offsetText, scratch)) {
          return BadOption("Error in Numerical Format. (offset '" + options.input.offsetText +
                           "': X,Y, each field a whole number, read up to its third character)");
        }
        break;
      }
      case 'o':
        options.output = optarg;
        if (!OutputFormatOf(options.output, options.outputFormat)) {
          return BadOption("the output's name must end in .rle, .cells, .lif or .png, not '" +
                           ShownName(options.output) + "'");
        }
        break;
      case SCALE: {
        std::uint32_t scale = 0;
        if (!ParseCount(optarg, scale) || scale < MIN_SCALE || scale > MAX_SCALE) {
          return BadOption(std::string("scale must be a whole number from 1 to 8, not '") + optarg + "'");
        }
        options.look.scale = static_cast<int>(scale);
        options.lookGiven = true;
        break;
      }
      case COLOURS:
        if (!ParseColours(optarg, options.look)) {
          return BadOption(
              std::string("colours must be FORE,BACK: FORE one of black, yellow, cyan, red, white, "
                          "grey; BACK one of black, yellow, blue, magenta, white, grey; not '") +
              optarg + "'");
        }
        options.lookGiven = true;
        break;
      case EVERY:
        if (!ParseCount(optarg, options.every) || options.every == 0) {
          return BadOption(std::string("every must be a whole number from 1 to 4294967295, not '") + optarg +
                           "'");
        }
        break;
      case CELLS: options.cells = true; break;
      case PROGRESS: options.progress = Progress::On; break;
      case NO_PROGRESS: options.progress = Progress::Off; break;
      case TIME: options.time = true; break;
      case 'h': std::fputs(USAGE, stdout); return EXIT_SUCCESS;
      case VERSION: std::printf("quilby-run %s\n", QUILBY_VERSION); return EXIT_SUCCESS;
      case ':': return BadOption(std::string("option '") + argv[optind - 1] + "' needs a value");
      default: return BadOption(std::string("unknown option '") + ShownName(argv[optind - 1]) + "'");
    }
  }
  if (options.lookGiven && (options.output.empty() || options.outputFormat != OutputFormat::Png)) {
    return BadOption("--scale and --colours are for a .png output (-o FILE.png)");
  }
  if (optind == argc) return BadOption("no input given (a file, or - for standard input)");
  if (argc - optind > 1) {
    return BadOption("more than one input given: '" + ShownName(argv[optind + 1]) + "'");
  }
  options.input.name = argv[optind];
  return -1;
}

bool overflowed = false;

void NoteOverflow() { overflowed = true; }

void IgnoreStatus(std::uint32_t, std::uint32_t) {}

// The signal that asked the run to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

void AskToStop(int signal) { stopSignal = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The current list copied in one block: the low list at an even generation,
// the high list at an odd one (world.h).
void SaveCurrentList(std::vector<CellSlot>& cells) {
  const CellSlot* first = (world.generation & 1) == 0 ? &world.slots[1] : &world.slots[world.highStart];
  cells.assign(first, first + CurrentCount());
}

void PrintCells(std::vector<CellSlot> cells) {
  std::sort(cells.begin(), cells.end(),
            [](CellSlot a, CellSlot b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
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

void PrintLine(std::uint32_t generation, std::uint32_t cells) {
  std::printf("generation %u cells %u\n", static_cast<unsigned>(generation), static_cast<unsigned>(cells));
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
    std::snprintf(text, sizeof text,
                  "\rgeneration %u of %u  cells %u  %.0f per second  %ld:%02ld:%02ld left\033[K",
                  static_cast<unsigned>(done), static_cast<unsigned>(target), static_cast<unsigned>(cells),
                  rate, seconds / 3600, seconds / 60 % 60, seconds % 60);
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
  bool printed = false;
  std::uint32_t last = 0;  // the generation of the last line printed

  void Print(std::uint32_t generation, std::uint32_t cells) {
    progress->Clear();
    PrintLine(generation, cells);
    printed = true;
    last = generation;
    if (SecondsSince(lastFlush) >= 0.1) {
      std::fflush(stdout);
      lastFlush = Clock::now();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseOptions(argc, argv, options);
  if (status >= 0) {
    std::string why;
    if (!CloseStandardOutput(why)) return Fail(why);
    return status;
  }

  char itemText[ITEM_TEXT_SIZE] = {};
  FigureChoice choice{};
  choice.cb = FIGURE_CHOICE_CB;
  choice.itemText = itemText;
  choice.rotation = static_cast<std::uint8_t>(options.rotation);
  choice.mirrorHoriz = options.horiz ? 1 : 0;
  choice.mirrorVert = options.vert ? 1 : 0;

  AllocateWorld();
  RebuildGrid();
  engineOutput = {nullptr, NoteOverflow, IgnoreStatus, nullptr};
  InputReport report;
  std::string why;
  if (!PlaceInput(options.input, choice, report, why)) {
    FreeWorld();
    return Fail(why);
  }
  if (!report.warning.empty()) std::fprintf(stderr, "quilby-run: warning: %s\n", report.warning.c_str());

  CatchStopSignals();
  ProgressLine progress;
  progress.enabled =
      options.progress == Progress::On || (options.progress == Progress::Auto && isatty(STDERR_FILENO));
  SeriesOutput series{Clock::now(), &progress};

  // With --cells or -o the list before each step is kept (a copy of at most
  // 16 KB), so that an overflow can still show the last generation that fitted.
  const bool keep = options.cells || !options.output.empty();
  const std::uint32_t target = options.generations;
  std::vector<CellSlot> lastFitting;
  std::uint32_t lastCount = CurrentCount();
  std::uint32_t done = 0;
  std::uint32_t nextSeries = options.every;
  if (options.every != 0 && target > 0) series.Print(0, lastCount);
  auto start = Clock::now();
  progress.start = start;
  while (done < target) {
    // Steps up to the next generation at which something else is due.
    std::uint32_t until = target;
    if (options.every != 0 && nextSeries > done) until = std::min(until, nextSeries);
    if (progress.enabled) until = std::min(until, progress.nextLook);
    while (done < until) {
      lastCount = CurrentCount();
      if (keep) SaveCurrentList(lastFitting);
      StepGeneration();
      if (overflowed) break;
      ++done;
      if (stopSignal != 0) break;
    }
    if (overflowed || stopSignal != 0) break;
    if (options.every != 0 && done == nextSeries) {
      if (done < target) series.Print(done, CurrentCount());
      nextSeries = UINT32_MAX - done >= options.every ? done + options.every : 0;
    }
    if (progress.enabled && done >= progress.nextLook) progress.Look(done, target, CurrentCount());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  progress.Clear();

  if (!overflowed) {
    lastCount = CurrentCount();
    if (keep) SaveCurrentList(lastFitting);
  }
  bool outputWritten = true;
  if (!options.output.empty()) {
    outputWritten = WriteWorldFile(options.output, options.outputFormat, lastFitting, {report.stem, done},
                                   options.look, why);
    if (!outputWritten) why = ShownName(options.output) + ": " + why;
  }
  if (options.cells) PrintCells(std::move(lastFitting));
  // An overflow can end the run on a generation that the series has shown.
  if (options.cells || !series.printed || series.last != done) PrintLine(done, lastCount);
  std::string stdoutWhy;
  const bool printed = CloseStandardOutput(stdoutWhy);
  if (options.time) {
    double rate = seconds > 0 ? done / seconds : 0;
    std::fprintf(stderr, "generations %u seconds %.6f per-second %.0f\n", static_cast<unsigned>(done),
                 seconds, rate);
  }
  FreeWorld();
  if (!outputWritten) Fail(why);
  if (!printed) Fail(stdoutWhy);
  if (stopSignal != 0) {
    // Ending by the signal itself tells a calling shell that the user stopped
    // us, so that a loop around this program stops too.
    const int signal = stopSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  if (!outputWritten || !printed) return EXIT_BAD;
  if (overflowed) {
    std::fputs("Too Many Cells.\n", stderr);
    return EXIT_OVERFLOW;
  }
  return EXIT_SUCCESS;
}

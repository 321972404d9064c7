// quilby-run: places one figure file the way "Init" with OK does (load,
// origin, rotation, mirrors, placement), runs the engine for N generations
// without drawing, and prints what the world holds.
//
// Exit status: 0 done; 1 bad option, a file that cannot be read or a figure
// that is refused; 3 a generation needed more cells than the world holds (the
// output then shows the last generation that fitted).
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/step.h"
#include "engine/world.h"
#include "figures/catalogue.h"
#include "figures/choice.h"
#include "figures/offset_text.h"
#include "quilby_version.h"

namespace {

constexpr int EXIT_BAD = 1;
constexpr int EXIT_OVERFLOW = 3;

const char* const USAGE =
    "usage: quilby-run [options] FIGURE.lif\n"
    "Places the figure as Init with OK does, runs it and prints\n"
    "\"generation G cells C\" as the last line.\n"
    "  -g, --generations N    generations to run (default 0)\n"
    "  --rotate Q             quarter turns counter-clockwise, 0 to 3\n"
    "  --horiz, --vert        mirror columns, mirror rows\n"
    "  --offset X,Y           origin offsets as typed into the Select Figure dialog:\n"
    "                         each field is read up to its third character, an empty\n"
    "                         field keeps the figure's default, 0 is the middle\n"
    "  --cells                print the live cells of the last generation, one \"x y\"\n"
    "                         a line, sorted by x, then y\n"
    "  --time                 print \"generations G seconds S per-second R\" to\n"
    "                         standard error\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "Without --offset the figure's header defaults apply as the dialog shows them\n"
    "(their last three digits). Exit status: 0 done; 1 bad option, unreadable or\n"
    "refused figure; 3 too many cells (the last generation that fitted is shown).\n";

struct Options {
  std::uint32_t generations = 0;
  int rotation = 0;
  bool horiz = false;
  bool vert = false;
  bool hasOffset = false;
  std::string offset;
  bool cells = false;
  bool time = false;
  std::string figure;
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
  enum { ROTATE = 256, HORIZ, VERT, OFFSET, CELLS, TIME, VERSION };
  static const option longOptions[] = {
      {"generations", required_argument, nullptr, 'g'},
      {"rotate", required_argument, nullptr, ROTATE},
      {"horiz", no_argument, nullptr, HORIZ},
      {"vert", no_argument, nullptr, VERT},
      {"offset", required_argument, nullptr, OFFSET},
      {"cells", no_argument, nullptr, CELLS},
      {"time", no_argument, nullptr, TIME},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, VERSION},
      {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (;;) {
    int option = getopt_long(argc, argv, ":g:h", longOptions, nullptr);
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
      case HORIZ:
        options.horiz = true;
        break;
      case VERT:
        options.vert = true;
        break;
      case OFFSET:
        options.hasOffset = true;
        options.offset = optarg;
        break;
      case CELLS:
        options.cells = true;
        break;
      case TIME:
        options.time = true;
        break;
      case 'h':
        std::fputs(USAGE, stdout);
        return EXIT_SUCCESS;
      case VERSION:
        std::printf("quilby-run %s\n", QUILBY_VERSION);
        return EXIT_SUCCESS;
      case ':':
        return BadOption(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        return BadOption(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (optind == argc) return BadOption("no figure file given");
  if (argc - optind > 1) return BadOption(std::string("more than one figure file given: '") + argv[optind + 1] + "'");
  options.figure = argv[optind];
  return -1;
}

// The offsets that OK in the Select Figure dialog would give: the figure's
// defaults as its three-character fields show them, then what was typed.
int ChooseOffsets(const Options& options, FigureChoice& choice) {
  CatalogueEntry entry;
  if (ReadCatalogueEntry(options.figure, entry)) {
    choice.offsetX = entry.defaultX % 1000;
    choice.offsetY = entry.defaultY % 1000;
  }
  if (!options.hasOffset) return -1;
  std::string_view text(options.offset);
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    return BadOption("offset must be X,Y, not '" + options.offset + "'");
  }
  std::string_view x = text.substr(0, comma).substr(0, OFFSET_FIELD_CHARS);
  std::string_view y = text.substr(comma + 1).substr(0, OFFSET_FIELD_CHARS);
  bool okX = ParseOffsetText(x, choice.offsetX);
  bool okY = ParseOffsetText(y, choice.offsetY);
  if (!okX || !okY) {
    return BadOption("Error in Numerical Format. (offset '" + options.offset +
                     "': each field is a whole number, read up to its third character)");
  }
  return -1;
}

bool overflowed = false;

void NoteOverflow() { overflowed = true; }

void IgnoreStatus(std::uint32_t, std::uint32_t) {}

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

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseOptions(argc, argv, options);
  if (status >= 0) return status;

  char itemText[ITEM_TEXT_SIZE] = {};
  FigureChoice choice{};
  choice.cb = FIGURE_CHOICE_CB;
  choice.itemText = itemText;
  choice.rotation = static_cast<std::uint8_t>(options.rotation);
  choice.mirrorHoriz = options.horiz ? 1 : 0;
  choice.mirrorVert = options.vert ? 1 : 0;
  status = ChooseOffsets(options, choice);
  if (status >= 0) return status;

  AllocateWorld();
  engineOutput = {nullptr, NoteOverflow, IgnoreStatus, nullptr};
  FigureResult placed = PlaceFigureFile(options.figure, choice, true);
  if (placed != FigureResult::Done) {
    FreeWorld();
    return Fail(options.figure + ": " + FigureResultText(placed));
  }

  // With --cells the list before each step is kept (a copy of at most 16 KB),
  // so that an overflow can still show the last generation that fitted.
  std::vector<CellSlot> lastFitting;
  std::uint32_t lastCount = CurrentCount();
  std::uint32_t done = 0;
  auto start = std::chrono::steady_clock::now();
  while (done < options.generations) {
    lastCount = CurrentCount();
    if (options.cells) SaveCurrentList(lastFitting);
    StepGeneration();
    if (overflowed) break;
    ++done;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!overflowed) {
    lastCount = CurrentCount();
    if (options.cells) SaveCurrentList(lastFitting);
  }
  if (options.cells) PrintCells(std::move(lastFitting));
  std::printf("generation %u cells %u\n", static_cast<unsigned>(done), static_cast<unsigned>(lastCount));
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (options.time) {
    double rate = seconds > 0 ? done / seconds : 0;
    std::fprintf(stderr, "generations %u seconds %.6f per-second %.0f\n", static_cast<unsigned>(done), seconds,
                 rate);
  }
  FreeWorld();
  if (!written) return Fail("cannot write the output");
  if (overflowed) {
    std::fputs("Too Many Cells.\n", stderr);
    return EXIT_OVERFLOW;
  }
  return EXIT_SUCCESS;
}

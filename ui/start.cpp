/*
 * Turns the command line into a current directory for the rest of the program, or into an exit
 * status. Options are read first, then the operands are checked, then a display is chosen, and
 * only then is a folder opened. With this order a mistyped command or a missing display ends the
 * start before OpenUserFigures is called. Each refusal prints its reason to stderr, sets status
 * and returns false; --help and --version answer on stdout from inside the option loop, so
 * arguments after them are not examined.
 */
#include "ui/start.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "figures/user_folder.h"
#include "patterns/shown_text.h"
#include "platform/pmwin.h"
#include "quilby_version.h"

namespace {

const char* const USAGE =
    "Usage: quilby [--classic] [FOLDER]\n"
    "  or:  quilby [--classic] --user-figures\n"
    "Conway's Game of Life on a bounded world of 510 x 446 cells. The figures\n"
    "offered by Init and Add are the *.lif files of FOLDER, by default the\n"
    "folder quilby is started in.\n"
    "\n"
    "  --user-figures  start in the user's figure folder,\n"
    "                  $XDG_DATA_HOME/quilby/figures (by default\n"
    "                  ~/.local/share/quilby/figures); the first time, it is\n"
    "                  created with a copy of the installed gallery, and after\n"
    "                  that nothing in it is ever overwritten\n"
    "  --classic       draw the windows in the classic look: dialogs, menus,\n"
    "                  message boxes and scroll bars as on the 16-colour desktop\n"
    "                  the program was written for, in its sixteen colours, with\n"
    "                  unsmoothed text; without it, the desktop's own look\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "The world's border is one cell wide, and no cell is ever born on it: a glider\n"
    "that reaches an edge ends there. The world holds at most 4000 live cells (an\n"
    "overflow empties it), TIME shows the last five digits, and Ctrl+C does\n"
    "nothing; more such behaviour, as designed:\n"
    "see CLASSIC BEHAVIOUR in quilby(6).\n"
    "\n"
    "quilby needs an X11 or Wayland display. Where a Wayland desktop also offers\n"
    "X11 (XWayland), X11 is used, since quilby places its own windows.\n"
    "\n"
    "Exit status: 0 when the program ends normally; 1 for a bad command line, a\n"
    "folder that cannot be opened or no display.\n";

// For mistakes in the command line itself, hence the hint to --help. The return value is the exit
// status, so callers assign it directly.
int Usage(const std::string& message) {
  std::fprintf(stderr, "quilby: %s\nTry 'quilby --help'.\n", message.c_str());
  return 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quilby: %s\n", message.c_str());
  return 1;
}

}  // namespace

bool PrepareStart(int argc, char** argv, int& status) {
  // The letters are only return values for the switch. The short option string is "h", so -V, -u
  // and -c are rejected as unknown. The zero entry ends the table for getopt_long.
  static const option longOptions[] = {{"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       {"user-figures", no_argument, nullptr, 'u'},
                                       {"classic", no_argument, nullptr, 'c'},
                                       {nullptr, 0, nullptr, 0}};
  bool userFigures = false;
  // Silences getopt_long's own message, leaving the one from Usage.
  opterr = 0;
  for (int option; (option = getopt_long(argc, argv, "h", longOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        std::fputs(USAGE, stdout);
        status = 0;
        return false;
      case 'V':
        std::printf("quilby %s\n", QUILBY_VERSION);
        status = 0;
        return false;
      case 'u': userFigures = true; break;
      case 'c': PmUseClassicLook(); break;
      default: status = Usage("unknown option " + ShownName(argv[optind - 1])); return false;
    }
  }
  // GNU getopt_long by default moves operands behind the options, so "quilby pics --classic" still
  // yields the single operand "pics".
  const std::vector<std::string> operands(argv + optind, argv + argc);
  if (operands.size() > 1) {
    status = Usage("one FOLDER at most");
    return false;
  }
  if (userFigures && !operands.empty()) {
    status = Usage("FOLDER or --user-figures, not both");
    return false;
  }
  // A null result means a display was found; otherwise the text is the reason shown.
  if (PCSZ problem = PmChooseDisplay()) {
    status = Fail(std::string("cannot open a display (") + problem + ")");
    return false;
  }
  PmSetDesktopEntry(QUILBY_APP_ID);
  // An empty folder means no chdir: the program stays where it was started.
  std::string folder = operands.empty() ? std::string() : operands[0];
  std::string warning, error;
  if (userFigures && !OpenUserFigures(folder, warning, error)) {
    status = Fail(error);
    return false;
  }
  // A warning does not stop the start; it can be set only by OpenUserFigures above.
  if (!warning.empty()) std::fprintf(stderr, "quilby: %s\n", warning.c_str());
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    status = Fail("cannot open the folder " + ShownName(folder) + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

/*
 * Runs the figure program through the shell, takes its whole standard output from a pipe and its
 * standard error from a file in a temporary folder, and parses the output into cells and a closing
 * summary. Parse failures are reported as test expectations, so the caller still gets the run back
 * and can check the rest.
 */
#include "tests/gallery/run_figure.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/temp_folder.h"

namespace gallery {

std::string GalleryFolder() { return QUILBY_GALLERY; }

FigureRun RunFigure(const std::string& file, int generations, bool cells) {
  const TempFolder folder;
  const std::string errorsName = (folder.path() / "errors").string();
  const std::string command = "cd '" + GalleryFolder() + "' && '" QUILBY_RUN "' -g " +
                              std::to_string(generations) + (cells ? " --cells " : " ") + file + " 2>" +
                              errorsName;
  FigureRun run;
  FILE* out = popen(command.c_str(), "r");
  EXPECT_NE(out, nullptr);
  std::string text;
  char buffer[65536];
  for (std::size_t got; out != nullptr && (got = fread(buffer, 1, sizeof buffer, out)) > 0;) {
    text.append(buffer, got);
  }
  // pclose waits for the command to end, so the errors file is complete when it is read below.
  const int status = out != nullptr ? pclose(out) : -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errors(errorsName);
  std::stringstream errorText;
  errorText << errors.rdbuf();
  run.errors = errorText.str();

  std::istringstream lines(text);
  std::string line, last;
  while (std::getline(lines, line)) {
    // The last line is the summary, not a cell, so a line is parsed once the next one has arrived.
    if (!last.empty()) {
      int x = 0, y = 0;
      std::istringstream pair(last);
      EXPECT_TRUE(pair >> x >> y) << file << ": not a cell: " << last;
      run.cells.insert({x, y});
    }
    last = line;
  }
  unsigned generation = 0, count = 0;
  EXPECT_EQ(std::sscanf(last.c_str(), "generation %u cells %u", &generation, &count), 2)
      << file << ": last line \"" << last << "\"; errors: " << run.errors;
  run.generation = generation;
  run.count = count;
  return run;
}

Cells Shifted(const Cells& cells, int dx, int dy) {
  Cells moved;
  for (const auto& [x, y] : cells) moved.insert({x + dx, y + dy});
  return moved;
}

}  // namespace gallery

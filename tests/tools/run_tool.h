#pragma once
// Running quilby-run from a test, in the current directory, and reading what
// it prints.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace run_tool {

struct RunResult {
  int status;  // the exit status, or 128 + the signal that ended the program, as a shell shows it
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int ShellStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts program with argv, its standard output and error going to run.out
// and run.err.
inline pid_t Start(const std::string& program, std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "run.out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "run.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline RunResult Finish(pid_t pid) {
  RunResult run{-1, "", ""};
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) run.status = ShellStatus(status);
  run.out = Slurp("run.out");
  run.err = Slurp("run.err");
  return run;
}

// Runs quilby-run with args.
inline RunResult RunTool(const std::vector<std::string>& args) { return Finish(Start(QUILBY_RUN, args)); }

// Runs a shell command in which $RUN names quilby-run.
inline RunResult RunShell(const std::string& command) {
  return Finish(Start("/bin/sh", {"-c", "RUN='" QUILBY_RUN "'; " + command}));
}

inline std::string LastLine(const std::string& text) {
  std::size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, end - start);
}

using Cells = std::set<std::pair<int, int>>;

// The cells moved so that the leftmost and lowest lie at 0: their arrangement.
inline Cells Normalised(const Cells& cells) {
  int minX = 1 << 30, minY = 1 << 30;
  for (const auto& [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y);
  Cells moved;
  for (const auto& [x, y] : cells) moved.emplace(x - minX, y - minY);
  return moved;
}

// The "x y" lines before the last line.
inline Cells PrintedCells(const std::string& out) {
  Cells cells;
  std::istringstream in(out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    int x = 0, y = 0;
    std::istringstream fields(lines[i]);
    fields >> x >> y;
    cells.emplace(x, y);
  }
  return cells;
}

}  // namespace run_tool

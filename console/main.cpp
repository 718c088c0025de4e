#include <unistd.h>

#include <cstddef>
#include <iostream>
#include <span>

#include "console/ConsoleProgram.h"

// Runs vornal on its arguments and the console's standard streams.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  return static_cast<int>(vornal::RunConsoleProgram(args, STDIN_FILENO, STDOUT_FILENO, std::cerr));
}

#include <unistd.h>

#include <cstddef>
#include <iostream>
#include <span>

#include "dot/DotProgram.h"

// Runs vornal-dot on its arguments and the standard streams.
int main(int argc, char** argv) {
  std::ios_base::sync_with_stdio(false);
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  return static_cast<int>(vornal::RunDotProgram(args, STDIN_FILENO, STDOUT_FILENO, std::cerr));
}

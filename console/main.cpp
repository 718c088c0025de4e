#include <unistd.h>

#include <iostream>

#include "console/ConsoleProgram.h"

// Runs the dialogue on the console's standard streams.
int main() {
  std::ios::sync_with_stdio(false);
  return static_cast<int>(vornal::RunConsoleProgram(STDIN_FILENO, STDOUT_FILENO, std::cerr));
}

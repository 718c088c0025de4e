#include <unistd.h>

#include <iostream>

#include "console/ConsoleInput.h"
#include "console/Dialogue.h"

// Runs the dialogue on the console: words from standard input, every text to
// standard output, which is flushed whenever the program is about to wait.
int main() {
  std::ios::sync_with_stdio(false);
  ConsoleInput input(STDIN_FILENO, std::cout);
  std::istream in(&input);
  return RunDialogue(in, std::cout);
}

#include <unistd.h>

#include <iostream>
#include <iterator>
#include <string>

#include "dot/DotProgram.h"

namespace {

// Exit code of a run whose picture could not be written out.
constexpr int kWriteFailed = 1;

// The whole of standard input, or nothing when it is a terminal.
std::string ReadInput() {
  if (isatty(STDIN_FILENO) != 0) {
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

}  // namespace

int main() {
  std::ios_base::sync_with_stdio(false);
  const int code = RunDot(ReadInput(), std::cout, std::cerr);
  if (!std::cout.flush()) {
    std::cerr << "vornal-dot: cannot write the picture to standard output\n";
    return kWriteFailed;
  }
  return code;
}

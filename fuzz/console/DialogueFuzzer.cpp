// Fuzzes the whole console dialogue: the input bytes are its standard input,
// read from an in-memory stream.
//
// Every run must end, write nothing to standard error and
// nothing to standard output (all its texts go to the stream it is given),
// read nothing after the word "quit", and write what DialogueModel.h works
// out for the input.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/Dialogue.h"
#include "fuzz/FuzzFailure.h"
#include "fuzz/console/DialogueModel.h"
#include "tests/support/StreamCapture.h"

namespace vornal {

namespace {

using dialogue_model::CheckOutput;
using dialogue_model::Expected;
using dialogue_model::Model;

// Longer inputs only repeat what shorter ones reach, more slowly.
constexpr size_t kMaxInput = size_t{64} * 1024;

// One run of the fuzz target on the `size` bytes at `data`; always 0.
int FuzzOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::ostringstream out;
  std::string errorText;
  std::string consoleText;
  {
    const StreamCapture errors(std::cerr);
    const StreamCapture console(std::cout);
    RunDialogue(in, out);
    errorText = errors.Text();
    consoleText = console.Text();
  }
  if (!errorText.empty()) FuzzFailure("written to standard error: " + errorText);
  if (!consoleText.empty()) FuzzFailure("written to standard output: " + consoleText);
  const Expected expected = Model(input);
  in.clear();
  if (in.tellg() != static_cast<std::streamoff>(expected.consumed)) {
    FuzzFailure("read up to byte " + std::to_string(in.tellg()) + " of the input, not " +
                std::to_string(expected.consumed));
  }
  CheckOutput(out.str(), expected);
  return 0;
}

}  // namespace

}  // namespace vornal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vornal::FuzzOneInput(data, size);
}

// Fuzzes the console's reader of a file descriptor inside the whole dialogue:
// the input reaches the dialogue through a pipe, in chunks of varying size.
//
// The first two input bytes seed the chunk sizes (1 to 4096 bytes, mostly
// short, so that words and "quit" are often cut between two reads); the rest
// is the dialogue's standard input. The dialogue's output stream feeds the
// pipe: each flush that finds the pipe empty writes the next chunk, or closes
// the pipe after the last one. The reader flushes before every read(2), so
// each read(2) returns exactly one chunk, and the pipe is never empty when it
// reads; its end is non-blocking, so a read without a flush before it would
// fail instead of hanging the run.
//
// Every run must end without a read error, write nothing to the process's
// standard streams, and write what DialogueModel.h works out for the input. Whenever the reader is
// about to read, everything written so far must end with a prompt, the only thing the dialogue
// waits after. And it must read exactly the chunks up to the one holding the byte after "quit" (the
// byte that ends the word) and nothing after them, or every chunk when the input ends first.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/ConsoleInput.h"
#include "console/Dialogue.h"
#include "fuzz/FuzzFailure.h"
#include "fuzz/console/DialogueModel.h"
#include "tests/support/StreamCapture.h"

namespace vornal {

namespace {

using dialogue_model::kClosing;
using dialogue_model::kPrompt;

constexpr size_t kMaxInput = size_t{64} * 1024;
constexpr size_t kMaxChunk = 4096;  // far below a pipe's capacity, so a write never blocks

// The input cut into chunks whose sizes a small generator draws from `seed`.
std::vector<std::string_view> Chunks(std::string_view input, uint16_t seed) {
  std::vector<std::string_view> chunks;
  uint32_t state = seed;
  while (!input.empty()) {
    state = state * 1103515245u + 12345u;
    const uint32_t draw = state >> 16;
    // Three draws in four give 1 to 16 bytes, the rest up to kMaxChunk.
    const size_t size = 1 + ((draw & 3) != 0 ? (draw >> 2) % 16 : (draw >> 2) % kMaxChunk);
    chunks.push_back(input.substr(0, size));
    input.remove_prefix(std::min(size, input.size()));
  }
  return chunks;
}

// Bytes waiting in the pipe at `fd`.
size_t Waiting(int fd) {
  int count = 0;
  if (::ioctl(fd, FIONREAD, &count) != 0) FuzzFailure("FIONREAD failed");
  return static_cast<size_t>(count);
}

// The dialogue's output: keeps the text and feeds the pipe at each flush.
class PipeFeeder : public std::stringbuf {
 public:
  PipeFeeder(std::vector<std::string_view> chunks, int readEnd, int writeEnd)
      : chunks_(std::move(chunks)), readEnd_(readEnd), writeEnd_(writeEnd) {}
  PipeFeeder(const PipeFeeder&) = delete;
  PipeFeeder& operator=(const PipeFeeder&) = delete;
  ~PipeFeeder() override {
    if (writeEnd_ >= 0) ::close(writeEnd_);
  }

  // The bytes written into the pipe so far.
  [[nodiscard]] size_t Fed() const { return fed_; }

 protected:
  int sync() override {
    if (writeEnd_ < 0 || Waiting(readEnd_) != 0) return 0;
    const std::string text = str();
    const std::string_view written = text;
    // The last flush, after the farewell, finds the pipe empty too.
    if (!written.ends_with(kPrompt) && !written.ends_with(kClosing)) {
      FuzzFailure("about to read after: " +
                  text.substr(text.size() - std::min<size_t>(80, text.size())));
    }
    if (next_ == chunks_.size()) {
      ::close(writeEnd_);
      writeEnd_ = -1;
      return 0;
    }
    const std::string_view chunk = chunks_[next_++];
    if (::write(writeEnd_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      FuzzFailure("a chunk did not fit into the pipe");
    }
    fed_ += chunk.size();
    return 0;
  }

 private:
  std::vector<std::string_view> chunks_;
  size_t next_ = 0;
  size_t fed_ = 0;
  int readEnd_;
  int writeEnd_;
};

// The end of the chunk that holds byte `at`, or the end of the input.
size_t EndOfChunkHolding(const std::vector<std::string_view>& chunks, size_t at) {
  size_t end = 0;
  for (const std::string_view chunk : chunks) {
    end += chunk.size();
    if (at < end) return end;
  }
  return end;
}

// One run of the fuzz target on the `size` bytes at `data`; always 0.
int FuzzOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > kMaxInput + 2) return 0;
  const auto seed = static_cast<uint16_t>(data[0] | (data[1] << 8));
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<std::string_view> chunks = Chunks(input, seed);
  std::array<int, 2> ends{-1, -1};
  if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) FuzzFailure("pipe2 failed");
  int readError = 0;
  size_t consumed = 0;
  std::string output;
  std::string errorText;
  std::string consoleText;
  {
    const StreamCapture errors(std::cerr);
    const StreamCapture console(std::cout);
    PipeFeeder feeder(chunks, ends[0], ends[1]);
    std::ostream out(&feeder);
    ConsoleInput reader(ends[0], out);
    std::istream in(&reader);
    RunDialogue(in, out);
    readError = reader.Error();
    consumed = feeder.Fed() - Waiting(ends[0]);
    output = feeder.str();
    errorText = errors.Text();
    consoleText = console.Text();
  }
  ::close(ends[0]);
  if (readError != 0) FuzzFailure("read error " + std::to_string(readError));
  if (!errorText.empty()) FuzzFailure("written to standard error: " + errorText);
  if (!consoleText.empty()) FuzzFailure("written to standard output: " + consoleText);
  const dialogue_model::Expected expected = dialogue_model::Model(input);
  const size_t readEnd = expected.consumed < input.size()
                             ? EndOfChunkHolding(chunks, expected.consumed)
                             : input.size();
  if (consumed != readEnd) {
    FuzzFailure("read " + std::to_string(consumed) + " bytes, not " + std::to_string(readEnd));
  }
  dialogue_model::CheckOutput(output, expected);
  return 0;
}

}  // namespace

}  // namespace vornal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vornal::FuzzOneInput(data, size);
}

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/Dialogue.h"
#include "tests/support/FlushCounter.h"
#include "tests/support/Transcript.h"

namespace vornal {

namespace {

TEST(RunDialogue, WritesEverythingToItsOutputStream) {
  std::istringstream in("IBM\nNowhere\nquit\n");
  std::ostringstream out;
  RunDialogue(in, out);
  EXPECT_EQ(out.str(), transcript::Session({"1911", "0"}));
}

TEST(RunDialogue, FlushesItsOutputOnceAtTheEndAndNotPerWord) {
  std::istringstream in("IBM Hulpa TBMM Avrel\nquit\n");
  FlushCounter counter;
  std::ostream out(&counter);
  RunDialogue(in, out);
  EXPECT_EQ(counter.str(), transcript::Session({"1911", "1972", "1920", "1975"}));
  EXPECT_EQ(counter.flushes, 1);
}

TEST(RunDialogue, ReadsNothingAfterQuit) {
  std::istringstream in("IBM quit Hulpa\nTBMM\n");
  std::ostringstream out;
  RunDialogue(in, out);
  EXPECT_EQ(out.str(), transcript::Session({"1911"}));
  const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(rest, " Hulpa\nTBMM\n");
}

// An output stream buffer that takes the first `room` bytes and fails from then on.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return traits_type::not_eof(c);
  }

 private:
  std::size_t room_;
};

TEST(RunDialogue, ReadsNoMoreWordsOnceAWriteHasFailed) {
  const std::size_t opening = transcript::kHeader.size() + transcript::kPrompt.size();
  for (const std::size_t room : {std::size_t{0}, opening + 2}) {
    SCOPED_TRACE(room);
    std::istringstream in("IBM Hulpa TBMM Avrel\nquit\n");
    FailingAfter failing(room);
    std::ostream out(&failing);
    RunDialogue(in, out);
    EXPECT_TRUE(out.bad());
    // With no room the first word is never read; with room for the opening
    // texts and a part of the first answer, the second word is never read.
    const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(rest, room == 0 ? "IBM Hulpa TBMM Avrel\nquit\n" : " Hulpa TBMM Avrel\nquit\n");
  }
}

TEST(RunDialogue, AFailedInputStreamEndsItLikeQuit) {
  std::istringstream in("IBM\n");
  in.setstate(std::ios::badbit);
  std::ostringstream out;
  RunDialogue(in, out);
  EXPECT_EQ(out.str(), transcript::Session({}));
}

}  // namespace

}  // namespace vornal

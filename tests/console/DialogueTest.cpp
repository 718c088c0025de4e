#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "FlushCounter.h"
#include "Transcript.h"
#include "console/Dialogue.h"

namespace {

TEST(RunDialogue, WritesEverythingToItsOutputStream) {
  std::istringstream in("IBM\nNowhere\nquit\n");
  std::ostringstream out;
  EXPECT_EQ(RunDialogue(in, out), 0);
  EXPECT_EQ(out.str(), transcript::Session({"1911", "0"}));
}

TEST(RunDialogue, FlushesItsOutputOnceAtTheEndAndNotPerWord) {
  std::istringstream in("IBM Hulpa TBMM Avrel\nquit\n");
  FlushCounter counter;
  std::ostream out(&counter);
  EXPECT_EQ(RunDialogue(in, out), 0);
  EXPECT_EQ(counter.str(), transcript::Session({"1911", "1972", "1920", "1975"}));
  EXPECT_EQ(counter.flushes, 1);
}

TEST(RunDialogue, ReadsNothingAfterQuit) {
  std::istringstream in("IBM quit Hulpa\nTBMM\n");
  std::ostringstream out;
  EXPECT_EQ(RunDialogue(in, out), 0);
  EXPECT_EQ(out.str(), transcript::Session({"1911"}));
  const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(rest, " Hulpa\nTBMM\n");
}

TEST(RunDialogue, AFailedInputStreamEndsItLikeQuit) {
  std::istringstream in("IBM\n");
  in.setstate(std::ios::badbit);
  std::ostringstream out;
  EXPECT_EQ(RunDialogue(in, out), 0);
  EXPECT_EQ(out.str(), transcript::Session({}));
}

}  // namespace

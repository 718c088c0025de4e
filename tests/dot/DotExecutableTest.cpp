#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ReadFile.h"

namespace {

// What one run of the program printed and returned.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// The program itself, run by the shell with standard input from a file.
class DotExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("vornal-dot-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs vornal-dot with `stdinFile` as standard input.
  Outcome RunProgram(const std::string& stdinFile) const {
    const std::filesystem::path out = dir_ / "out";
    const std::filesystem::path err = dir_ / "err";
    const std::string command = "'" VORNAL_DOT_PROGRAM "' < '" + stdinFile + "' > '" +
                                out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, ReadFile(out), ReadFile(err)};
  }

  // A file in the test's own folder holding `text`.
  std::string InputFile(const std::string& text) const {
    const std::filesystem::path path = dir_ / "in";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(DotExecutable, NoInputDrawsTheSampleTree) {
  const Outcome run = RunProgram("/dev/null");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, ReadFile(VORNAL_DOT_GOLDEN));
  EXPECT_EQ(run.err, "");
}

TEST_F(DotExecutable, RecordsAreDrawnAndTheLevelTextsStayOut) {
  const Outcome run = RunProgram(InputFile("C 3\nB 2\nA 1\n"));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out.rfind("digraph vornal {\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("{A|1}|{B|2}"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Level"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_F(DotExecutable, MalformedLineExitsWithCode2AndEmptyOutput) {
  const Outcome run = RunProgram(InputFile("A 1\nB 2\nC 3\nD 4\nE x\n"));
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vornal-dot: line 5: the integer is not a decimal number\n");
}

}  // namespace

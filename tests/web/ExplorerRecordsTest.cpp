#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/SampleRecords.h"
#include "dot/DotDrawing.h"
#include "tests/web/EachAllocationFailing.h"
#include "tests/web/FailingAllocation.h"
#include "web/ExplorerRecords.h"
#include "web/ExplorerRecordsApi.h"
#include "web/ModuleAnswer.h"
#include "web/Utf8.h"

namespace vornal {

namespace {

// What vornal-dot writes for `input`: the DOT text, or its message on a
// malformed line.
struct DotRun {
  std::string out;
  std::string err;
};

DotRun RunDotOn(std::string_view input) {
  std::ostringstream out;
  std::ostringstream err;
  RunDotDrawing(input, out, err);
  return {out.str(), err.str()};
}

// The sample records as lines of vornal-dot's input, in their order.
std::string SampleLines() {
  std::string lines;
  for (const Record& record : SampleRecords()) {
    lines += std::string(std::string_view(record.key)) + ' ' + std::to_string(record.data) + '\n';
  }
  return lines;
}

TEST(Utf8, TellsWellFormedFromMalformed) {
  struct Case {
    std::string_view bytes;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"IBM", true},
      {"\xC3\xA9", true},                   // é
      {"\xE2\x82\xAC", true},               // €
      {"\xF0\x9F\x98\x80", true},           // an emoji, four bytes
      {"\xF4\x8F\xBF\xBF", true},           // U+10FFFF, the last code point
      {"\x80", false},                      // a continuation byte alone
      {"\xC3", false},                      // a lead byte at the end
      {"\xE2\x82", false},                  // a three-byte character cut short
      {"\xC3(", false},                     // a lead byte before ASCII
      {"\xC0\xAF", false},                  // '/' in two bytes (overlong)
      {"\xE0\x80\xAF", false},              // '/' in three bytes (overlong)
      {"\xED\xA0\x80", false},              // a surrogate half
      {"\xF4\x90\x80\x80", false},          // above U+10FFFF
      {"\xFF", false},                      // never in UTF-8
      {std::string_view("a\0b", 3), true},  // NUL is a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << "bytes of length " << c.bytes.size();
  }
}

TEST(ExplorerRecords, ReadsRecordsAsJsonText) {
  EXPECT_EQ(ReadRecordsJson(""), R"({"records":[],"line":0,"error":""})");
  EXPECT_EQ(ReadRecordsJson("IBM 1911\r\n  Caf\xC3\xA9\t-7\na\"b\\c\x01\x7F 2147483647\n"),
            R"({"records":[{"key":"IBM","data":1911},{"key":"Caf)"
            "\xC3\xA9"
            R"(","data":-7},{"key":"a\"b\\c\u0001\u007F","data":2147483647}],)"
            R"("line":0,"error":""})");
}

TEST(ExplorerRecords, NamesTheFirstBadLineWithVornalDotsReason) {
  const std::vector<std::string_view> inputs = {
      "A 1\nB\n",            // no integer
      "A 1\n\nB 2\n",        // blank line
      "A 1\nB 2\nC +3\n",    // not a decimal integer
      "A 2147483648\n",      // out of range
      "A 1 extra\n",         // a third word
      "A 1\nB x\n\xFF 3\n",  // the first bad line wins over a later key
  };
  for (const std::string_view input : inputs) {
    const std::string json = ReadRecordsJson(input);
    // vornal-dot writes "vornal-dot: line N: <reason>\n".
    std::string message = RunDotOn(input).err;
    ASSERT_EQ(message.rfind("vornal-dot: line ", 0), 0U) << message;
    message = message.substr(17, message.size() - 18);
    const std::size_t colon = message.find(": ");
    EXPECT_EQ(json, R"({"records":[],"line":)" + message.substr(0, colon) + R"(,"error":")" +
                        message.substr(colon + 2) + R"("})");
  }
}

TEST(ExplorerRecords, RefusesAKeyThatIsNotUtf8ByItsLine) {
  for (const std::string_view input : {"A 1\n\xFF 2\n", "A 1\nok\xC0\xAF 2\nC 3\n"}) {
    EXPECT_EQ(ReadRecordsJson(input),
              R"({"records":[],"line":2,"error":")" + std::string(kKeyNotUtf8) + R"("})");
    EXPECT_EQ(RunDotOn(input).err, "") << "vornal-dot itself takes any byte";
  }
}

TEST(ExplorerRecords, RefusesAKeyOverTheLimitByItsLine) {
  const std::string longest(kMostKeyBytes, 'k');
  const std::string tooLong = longest + 'k';
  const std::string reason =
      "the key is 1048577 bytes long; the page takes keys of up to 1048576 bytes (1 MiB)";
  struct Case {
    std::string text;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {tooLong + " 1\nx 2\ny 3\n", 1},
      {"x 1\n" + tooLong + " 2\ny 3\n", 2},
      {"x 1\ny 2\n" + tooLong + " 3", 3},
      {tooLong + " 1\n", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRecordsJson(c.text), R"({"records":[],"line":)" + std::to_string(c.line) +
                                           R"(,"error":")" + reason + R"("})")
        << "line " << c.line;
  }
  EXPECT_TRUE(ReadRecordsJson("x 1\n" + longest + " 2\n") ==
              R"({"records":[{"key":"x","data":1},{"key":")" + longest +
                  R"(","data":2}],"line":0,"error":""})")
      << "a key of 1 MiB is taken";
}

// A text read a part of whole lines at a time: the lines counted on from
// those before, and with the keys unchecked (as after a part whose key was
// refused) only a malformed line is named.
TEST(ExplorerRecords, ReadsAPartOfATextWithTheLinesBeforeIt) {
  const std::string tooLong(kMostKeyBytes + 1, 'k');
  struct Case {
    std::string text;
    std::size_t linesBefore;
    bool checkKeys;
    std::string json;
  };
  const std::string notUtf8 = std::string(kKeyNotUtf8);
  const std::vector<Case> cases = {
      {"A 1\nB 2\n", 40, true,
       R"({"records":[{"key":"A","data":1},{"key":"B","data":2}],)"
       R"("line":0,"error":""})"},
      {"A 1\nB\n", 40, true, R"({"records":[],"line":42,"error":"no integer after the key"})"},
      {"A 1\n\xFF 2\n", 40, true, R"({"records":[],"line":42,"error":")" + notUtf8 + R"("})"},
      {"\xFF 1\nB x\n", 7, true,
       R"({"records":[],"line":9,"error":"the integer is not a decimal number"})"},
      {"\xFF 1\nB 2\n", 7, false,
       "{\"records\":[{\"key\":\"\xFF\",\"data\":1},"
       R"({"key":"B","data":2}],"line":0,"error":""})"},
      {tooLong + " 1\n", 7, false,
       R"({"records":[{"key":")" + tooLong + R"(","data":1}],"line":0,"error":""})"},
      {"\xFF 1\nB x\n", 7, false,
       R"({"records":[],"line":9,"error":"the integer is not a decimal number"})"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ReadRecordsJson(c.text, c.linesBefore, c.checkKeys) == c.json)
        << c.text.substr(0, 16) << ", " << c.linesBefore << " lines before, keys "
        << (c.checkKeys ? "checked" : "unchecked");
  }
}

// The DOT text of the tree to export, its parts of at least `bytes` bytes
// joined, through the page's calls; "null" when memory ran out.
std::string ExportedDot(int32_t bytes = 1 << 20) {
  std::string dot;
  for (;;) {
    const char* part = explorer_export_dot_part(bytes);
    if (part == nullptr) {
      return "null";
    }
    if (*part == '\0') {
      return dot;
    }
    dot += part;
  }
}

TEST(ExplorerRecordsApi, ACallThatRunsOutOfMemoryChangesNothingAndTheNextWorks) {
  const auto exportState = [] { return ExportedDot(); };
  const auto aTreeToExport = [] {
    explorer_export_start(1);
    explorer_export_add("Nokia", 5, 1865);
  };
  const std::string_view text = "B 2\nA 1\nCaf\xC3\xA9 3\n";
  EXPECT_GT(EachAllocationFailing(
                "read_records", aTreeToExport,
                [text] {
                  return explorer_read_records(text.data(), static_cast<int32_t>(text.size()), 0,
                                               1);
                },
                exportState, kOutOfMemoryJson),
            0u);
  for (const int32_t samples : {0, 1}) {
    EXPECT_GT(EachAllocationFailing(
                  "export_start", aTreeToExport,
                  [samples] { return explorer_export_start(samples); }, exportState, "0"),
              0u)
        << "samples " << samples;
  }
  // A key for the leftmost leaf, whose insertion splits up to a new root.
  EXPECT_GT(EachAllocationFailing(
                "export_add", aTreeToExport, [] { return explorer_export_add("A5", 2, 5); },
                exportState, "-1"),
            0u);
  // A part after the first, which fails part-way through: asked for again,
  // it comes whole, from where the part before it ended.
  const auto aPartGiven = [&aTreeToExport] {
    aTreeToExport();
    explorer_export_dot_part(200);
  };
  EXPECT_GT(EachAllocationFailing(
                "export_dot_part", aPartGiven, [] { return explorer_export_dot_part(200); },
                [] { return std::string(); }, "null"),
            0u);
}

TEST(ExplorerRecords, ExportsTheDotThatVornalDotWritesForTheSameRecords) {
  // Descending keys climb and grow the root; a key with a quote, a backslash
  // and UTF-8 exercises the label escape.
  const std::string added = "Zeta 1\nAlpha\\\" -2\nCaf\xC3\xA9 3\nAa 4\nA 5\nA 6\n";
  struct Case {
    bool samples;
    std::string records;  // as lines of vornal-dot's input
    std::string input;    // what vornal-dot reads for the same tree
  };
  const std::vector<Case> cases = {
      {true, "", ""},
      {true, added, SampleLines() + added},
      {false, added, added},
  };
  for (const Case& c : cases) {
    DotExport exported(c.samples);
    std::istringstream lines(c.records);
    std::string key;
    int32_t data = 0;
    while (lines >> key >> data) {
      EXPECT_TRUE(exported.Add(AnsiString(std::string_view(key)), data));
    }
    EXPECT_EQ(exported.Dot(), RunDotOn(c.input).out) << c.records;
  }
}

TEST(ExplorerRecords, ExportRefusesTheEmptyKeyAsTheExplorerDoes) {
  DotExport exported(false);
  EXPECT_TRUE(exported.Add(AnsiString("A"), 1));
  EXPECT_FALSE(exported.Add(AnsiString(), 2));
  EXPECT_EQ(exported.Dot(), RunDotOn("A 1\n").out);
}

TEST(ExplorerRecordsApi, ReadsAndExportsThroughThePagesCalls) {
  const std::string_view text = "B 2\nA 1\n";
  EXPECT_EQ(
      std::string(explorer_read_records(text.data(), static_cast<int32_t>(text.size()), 0, 1)),
      R"({"records":[{"key":"B","data":2},{"key":"A","data":1}],"line":0,"error":""})");
  explorer_export_start(0);
  EXPECT_EQ(explorer_export_add("B", 1, 2), 1);
  EXPECT_EQ(explorer_export_add("", 0, 3), 0);
  EXPECT_EQ(explorer_export_add("A", 1, 1), 1);
  EXPECT_EQ(ExportedDot(), RunDotOn(text).out);
  explorer_export_start(1);
  EXPECT_EQ(ExportedDot(), RunDotOn("").out);
}

// The DOT of a tall tree comes in parts of about the size asked for, each
// ending with a whole statement, and the parts joined are vornal-dot's
// text; once it is whole the text begins again, and a record added
// part-way begins it anew for the tree with that record.
TEST(ExplorerRecordsApi, TheDotComesInPartsThatJoinIntoWhatVornalDotWrites) {
  std::string lines;
  explorer_export_start(0);
  for (int32_t i = 120; i >= 1; --i) {
    const std::string key = "m" + std::to_string(1000 + i);
    explorer_export_add(key.data(), static_cast<int32_t>(key.size()), i);
    lines += key + " " + std::to_string(i) + "\n";
  }
  const std::string whole = RunDotOn(lines).out;
  ASSERT_GT(whole.size(), 20'000u);
  for (const int32_t bytes : {1, 100, 4096, 1 << 20}) {
    std::vector<std::string> parts;
    for (const char* part = explorer_export_dot_part(bytes); *part != '\0';
         part = explorer_export_dot_part(bytes)) {
      parts.emplace_back(part);
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      joined += parts[i];
      EXPECT_EQ(parts[i].back(), '\n') << bytes << " bytes: part " << i << " cuts a statement";
      if (i + 1 < parts.size()) {
        EXPECT_GE(parts[i].size(), static_cast<std::size_t>(bytes)) << bytes << ": part " << i;
      }
    }
    EXPECT_EQ(joined, whole) << "parts of " << bytes << " bytes";
    EXPECT_EQ(parts.size() > 1, static_cast<std::size_t>(bytes) < whole.size()) << bytes;
  }
  EXPECT_EQ(std::string(explorer_export_dot_part(100)).substr(0, 15), "digraph vornal ");
  EXPECT_EQ(explorer_export_add("zz", 2, 7), 1);
  EXPECT_EQ(ExportedDot(100), RunDotOn(lines + "zz 7\n").out);
}

// A tall tree's DOT read in small parts, the walk made as the parts are
// written, with each allocation failing in turn on the way: a part that
// runs out of memory throws and changes nothing that the next call sees,
// which gives the same part, and the parts join into vornal-dot's text.
TEST(ExplorerRecords, ATallTreesDotInSmallPartsSurvivesEachAllocationFailing) {
  std::string lines;
  DotExport exported(false);
  for (int32_t i = 150; i >= 1; --i) {
    const std::string key = "m" + std::to_string(1000 + i);
    exported.Add(AnsiString(std::string_view(key)), i);
    lines += key + " " + std::to_string(i) + "\n";
  }
  const std::string whole = RunDotOn(lines).out;
  ASSERT_GT(whole.size(), 200'000u) << "a tree of thousands of nodes";
  constexpr std::size_t kPartBytes = 8192;
  std::string joined;
  std::size_t failures = 0;
  for (bool more = true; more;) {
    std::string part;
    for (std::size_t k = 1;; ++k) {
      FailAllocation(k);
      try {
        part = exported.DotPart(kPartBytes);
      } catch (const std::bad_alloc&) {
        ++failures;
        continue;
      }
      ASSERT_FALSE(AllocationFailed()) << "a failure swallowed in the part after " << joined.size();
      break;
    }
    const std::size_t at = joined.size();
    more = !part.empty();
    joined += part;
    ASSERT_EQ(whole.compare(at, part.size(), part), 0) << "the part from byte " << at;
  }
  EXPECT_EQ(joined, whole);
  EXPECT_GT(failures, whole.size() / kPartBytes) << "each part met at least one failure";
}

}  // namespace

}  // namespace vornal

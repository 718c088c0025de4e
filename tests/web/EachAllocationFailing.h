#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/web/FailingAllocation.h"

namespace vornal {

// An answer of the module as text: a text answer as it is ("null" for a
// null pointer), a number in decimal.
inline std::string AnswerText(const char* answer) {
  return answer == nullptr ? std::string("null") : std::string(answer);
}
inline std::string AnswerText(int32_t answer) { return std::to_string(answer); }

// Makes a call of the module after `setup`, with its first allocation
// failing, then after `setup` again with its second failing, and so on,
// until it makes its call with no allocation failed. `call` makes the call
// and returns its answer as the module gives it (a text or a number), and
// allocates nothing else; `state` returns the module's state as the page
// would show it next. Every failed call must answer `outOfMemory` and leave
// the state as `setup` left it, and the same call made again right after
// must answer and leave what the call makes when nothing fails; or, when
// what failed was something it does without, answer and leave that at
// once. Returns the number of allocations that failed in turn.
template <typename Setup, typename Call, typename State>
std::size_t EachAllocationFailing(const char* name, Setup setup, Call call, State state,
                                  const std::string& outOfMemory) {
  setup();
  const std::string answer = AnswerText(call());
  const std::string after = state();
  EXPECT_NE(answer, outOfMemory) << name;
  for (std::size_t k = 1;; ++k) {
    setup();
    const std::string before = state();
    FailAllocation(k);
    const auto failedAnswer = call();
    if (!AllocationFailed()) {
      EXPECT_EQ(AnswerText(failedAnswer), answer) << name;
      return k - 1;
    }
    if (AnswerText(failedAnswer) == answer) {
      // What failed is what the call can do without (a text it discards).
      EXPECT_EQ(state(), after) << name << ", allocation " << k;
      continue;
    }
    EXPECT_EQ(AnswerText(failedAnswer), outOfMemory) << name << ", allocation " << k;
    EXPECT_EQ(state(), before) << name << ", allocation " << k;
    EXPECT_EQ(AnswerText(call()), answer) << name << " made again after allocation " << k;
    EXPECT_EQ(state(), after) << name << " made again after allocation " << k;
    if (::testing::Test::HasFailure()) {
      return k;  // one report of each kind of fault, not one per allocation
    }
  }
}

}  // namespace vornal

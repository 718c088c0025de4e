#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/web/BudgetInForce.h"
#include "web/Budget.h"
#include "web/Explorer.h"
#include "web/ExplorerApi.h"
#include "web/ExplorerJson.h"

namespace vornal {
namespace {

Budget WithNodes(std::size_t nodes) {
  Budget budget = kBudget;
  budget.nodes = nodes;
  return budget;
}

// `n` keys "m<n>", ..., "m1" of five digits: each the smallest so far.
std::vector<std::string> Descending(int n) {
  std::vector<std::string> keys;
  for (int i = n; i >= 1; --i) {
    char key[16];  // room for any int, so that the format cannot be cut
    std::snprintf(key, sizeof key, "m%05d", i);
    keys.emplace_back(key);
  }
  return keys;
}

std::vector<std::string> Repeated(int n, const std::string& key) {
  return std::vector<std::string>(static_cast<std::size_t>(n), key);
}

std::vector<std::string> Random(int n) {
  std::mt19937 random(7);
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    keys.push_back("r" + std::to_string(random()));
  }
  return keys;
}

std::vector<std::string> Ascending(int n) {
  std::vector<std::string> keys = Descending(n);
  return {keys.rbegin(), keys.rend()};
}

void InsertAll(Explorer& explorer, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    ASSERT_EQ(explorer.InsertUnwatched(AnsiString(key), 1), Explorer::Outcome::kStored) << key;
  }
}

struct Pattern {
  const char* name;
  std::vector<std::string> keys;
};

// The patterns of keys whose cost the budget tells: tall ones and low ones.
std::vector<Pattern> Patterns(int n) {
  return {{"descending", Descending(n)},
          {"repeated", Repeated(n, "k")},
          {"random", Random(n)},
          {"ascending", Ascending(n)},
          {"equal long", Repeated(n, std::string(300, 'x'))}};
}

TEST(Budget, ARefusedStepLeavesTheTreeTheHistoryAndTheNumberingAsTheyWere) {
  Explorer explorer(Explorer::Start::kSamples);
  InsertAll(explorer, Descending(40));
  explorer.GoTo(30);  // ten later steps wait to be made again
  const std::string state = StateJson(explorer);
  const std::size_t numbered = explorer.Numbered();
  const Held held = explorer.Holds();
  const BudgetInForce tight(WithNodes(held.nodes + 2));  // the next step makes more

  EXPECT_EQ(explorer.Insert("a", 5), Explorer::Outcome::kOverBudget);
  EXPECT_EQ(explorer.InsertUnwatched("a", 5), Explorer::Outcome::kOverBudget);
  EXPECT_EQ(explorer.OverBudgetBy().what, "nodes");
  EXPECT_EQ(explorer.OverBudgetBy().most, held.nodes + 2);
  EXPECT_EQ(explorer.Step(), 30u);
  EXPECT_EQ(explorer.Steps(), 40u);  // the later steps kept
  EXPECT_EQ(explorer.Numbered(), numbered);
  EXPECT_EQ(explorer.Holds().nodes, held.nodes);
  EXPECT_EQ(explorer.Holds().keyBytes, held.keyBytes);
  EXPECT_EQ(explorer.Find("a").answer, 0);
  EXPECT_EQ(StateJson(explorer), state);  // the same step, marks and sub-steps
  // A key that splits nothing fits, and the later steps are then dropped.
  EXPECT_EQ(explorer.Insert("zz", 6), Explorer::Outcome::kStored);
  EXPECT_EQ(explorer.Steps(), 31u);
  EXPECT_EQ(explorer.Find("zz").answer, 6);
  EXPECT_EQ(explorer.Find("m00031").answer, 1);
}

TEST(Budget, EachFigureRefusesTheStepThatWouldPassIt) {
  // Each row lowers one figure to what the tree of 40 descending keys holds
  // now: the next key, which splits every level, is refused by that figure.
  struct Case {
    std::string_view what;
    void (*lower)(Budget& budget, const Held& held);
  };
  const Case cases[] = {
      {"nodes", [](Budget& b, const Held& held) { b.nodes = held.nodes; }},
      {"stepFrames", [](Budget& b, const Held& /*held*/) { b.stepFrames = 100; }},
      {"stateBytes", [](Budget& b, const Held& held) { b.stateBytes = held.stateBytes; }},
      {"keyBytes", [](Budget& b, const Held& held) { b.keyBytes = held.keyBytes; }},
  };
  for (const Case& c : cases) {
    Explorer explorer(Explorer::Start::kEmpty);
    InsertAll(explorer, Descending(40));
    Budget budget = kBudget;
    c.lower(budget, explorer.Holds());
    const BudgetInForce lowered(budget);
    EXPECT_EQ(explorer.Insert("a", 1), Explorer::Outcome::kOverBudget) << c.what;
    EXPECT_EQ(explorer.OverBudgetBy().what, c.what);
    EXPECT_GT(explorer.OverBudgetBy().would, explorer.OverBudgetBy().most) << c.what;
    EXPECT_EQ(explorer.Steps(), 40u) << c.what;
  }
}

TEST(Budget, TheKeysOfTheStepsAStepDropsLeaveTheCount) {
  Explorer explorer(Explorer::Start::kEmpty);
  InsertAll(explorer, Descending(10));  // 10 keys of 6 bytes
  explorer.GoTo(5);
  Budget budget = kBudget;
  budget.keyBytes = std::size_t{6} * 6;  // the five kept and one more
  const BudgetInForce lowered(budget);
  EXPECT_EQ(explorer.Insert("zzzzzz", 1), Explorer::Outcome::kStored);
  EXPECT_EQ(explorer.Holds().keyBytes, 36u);
  EXPECT_EQ(explorer.Insert("zzzzzy", 1), Explorer::Outcome::kOverBudget);
  EXPECT_EQ(explorer.OverBudgetBy().would, 42u);
}

TEST(Budget, ARefusalSaysTheNodesTheStepWouldHaveMadeExactly) {
  for (const Pattern& pattern : Patterns(60)) {
    Explorer explorer(Explorer::Start::kEmpty);
    for (const std::string& key : pattern.keys) {
      const Held before = explorer.Holds();
      Explorer::Outcome outcome = Explorer::Outcome::kStored;
      {
        const BudgetInForce none(WithNodes(before.nodes));  // any node passes it
        outcome = explorer.Insert(AnsiString(key), 1);
      }
      if (outcome == Explorer::Outcome::kStored) {
        ASSERT_EQ(explorer.Holds().nodes, before.nodes) << pattern.name << " " << key;
        continue;
      }
      ASSERT_EQ(outcome, Explorer::Outcome::kOverBudget);
      const OverBudget refused = explorer.OverBudgetBy();
      ASSERT_EQ(explorer.Insert(AnsiString(key), 1), Explorer::Outcome::kStored);
      ASSERT_EQ(refused.what, "nodes") << pattern.name;
      ASSERT_EQ(refused.would, explorer.Holds().nodes) << pattern.name << " " << key;
    }
  }
}

TEST(Budget, TheStepsSubStepsAreToldAheadAsTheStepMakesThem) {
  for (const Pattern& pattern : Patterns(60)) {
    Explorer explorer(Explorer::Start::kEmpty);
    for (const std::string& key : pattern.keys) {
      Budget budget = kBudget;
      budget.stepFrames = 0;  // every step passes it, and is refused with its count
      std::uint64_t told = 0;
      {
        const BudgetInForce none(budget);
        ASSERT_EQ(explorer.Insert(AnsiString(key), 1), Explorer::Outcome::kOverBudget);
        ASSERT_EQ(explorer.OverBudgetBy().what, "stepFrames");
        told = explorer.OverBudgetBy().would;
      }
      ASSERT_EQ(explorer.Insert(AnsiString(key), 1), Explorer::Outcome::kStored);
      ASSERT_EQ(told, explorer.Frames().size()) << pattern.name << " " << key;
    }
  }
}

TEST(Budget, ThePlanTellsTheCostOfABuildAheadForEachPatternOfKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    double mostNodesOff;   // how far the plan's nodes may lie from those made, as a share
    double mostLevelsOff;  // the same for the levels
  };
  const Case cases[] = {
      {"descending", Descending(300), 0.01, 0.01},
      {"repeated", Repeated(300, "k"), 0.01, 0.01},
      {"equal long", Repeated(100, std::string(8000, 'x')), 0.02, 0.02},
      {"random", Random(400), 0.5, 0.5},
      {"ascending", Ascending(400), 0.05, 2.0},
  };
  for (const Case& c : cases) {
    Explorer explorer(Explorer::Start::kEmpty);
    BuildPlan plan(explorer.Holds(), explorer.Levels(), kBudget);
    for (const std::string& key : c.keys) {
      ASSERT_TRUE(plan.Add(AnsiString(key)).Fits()) << c.name;
    }
    InsertAll(explorer, c.keys);
    const auto made = static_cast<double>(explorer.Holds().nodes);
    EXPECT_NEAR(static_cast<double>(plan.Nodes()), made, made * c.mostNodesOff) << c.name;
    EXPECT_NEAR(static_cast<double>(plan.Levels()), explorer.Levels(),
                explorer.Levels() * c.mostLevelsOff + 1)
        << c.name;
  }
}

TEST(Budget, ThePlanGrowsAsTheTreeDoes) {
  // n descending or repeated keys make about n*n/4 nodes and n*n*n/24 visits;
  // random keys about one node each; equal keys of 8,000 bytes cost 126 times
  // the work of short ones.
  const auto planOf = [](const std::vector<std::string>& keys) {
    BuildPlan plan(Held{}, 0, kBudget);
    for (const std::string& key : keys) {
      plan.Add(AnsiString(key));
    }
    return plan;
  };
  const BuildPlan descending = planOf(Descending(2000));
  EXPECT_NEAR(static_cast<double>(descending.Nodes()), 1'000'000, 2'000);
  EXPECT_NEAR(static_cast<double>(descending.Levels()), 1'000, 2);
  EXPECT_NEAR(static_cast<double>(descending.Work()), 2000.0 * 2000 * 2000 / 24, 2e7);
  const BuildPlan random = planOf(Random(2000));
  EXPECT_LT(random.Nodes(), 2000u * 5);
  EXPECT_LT(random.Levels(), 30u);
  const BuildPlan equalShort = planOf(Repeated(200, "x"));
  const BuildPlan equalLong = planOf(Repeated(200, std::string(8000, 'x')));
  EXPECT_EQ(equalLong.Nodes(), equalShort.Nodes());
  // The first key is compared with none, and costs as a short one does.
  const std::uint64_t times = 1 + 8000 / kBytesPerVisit;
  const auto expected = static_cast<double>(equalShort.Work() * times);
  EXPECT_NEAR(static_cast<double>(equalLong.Work()), expected, expected * 0.001);
}

TEST(Budget, ThePlanStopsWhereTheStepsWouldBeRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    Budget budget;
  };
  Budget work = kBudget;
  work.buildWork = 10'000'000;
  Budget keyBytes = kBudget;
  keyBytes.keyBytes = std::size_t{50} * 8000;
  const Case cases[] = {
      {"descending, nodes", Descending(400), WithNodes(10'000)},
      {"repeated, nodes", Repeated(400, "k"), WithNodes(10'000)},
      {"equal long, work", Repeated(400, std::string(8000, 'x')), work},
      {"long keys, key bytes", Repeated(400, std::string(8000, 'y')), keyBytes},
  };
  for (const Case& c : cases) {
    Explorer explorer(Explorer::Start::kEmpty);
    BuildPlan plan(explorer.Holds(), explorer.Levels(), c.budget);
    std::size_t planned = 0;
    while (planned < c.keys.size() && plan.Add(AnsiString(c.keys[planned])).Fits()) {
      ++planned;
    }
    ASSERT_LT(planned, c.keys.size()) << c.name;
    const BudgetInForce budget(c.budget);
    std::size_t made = 0;
    while (made < planned &&
           explorer.InsertUnwatched(AnsiString(c.keys[made]), 1) == Explorer::Outcome::kStored) {
      ++made;
    }
    // The plan keeps within the budget that each step is held to.
    EXPECT_EQ(made, planned) << c.name;
    EXPECT_LE(explorer.Holds().nodes, c.budget.nodes) << c.name;
  }
  // 1,000 descending keys stop near 400: 400 * 400 / 4 nodes.
  BuildPlan plan(Held{}, 0, WithNodes(40'000));
  std::size_t planned = 0;
  for (const std::string& key : Descending(1000)) {
    if (!plan.Add(AnsiString(key)).Fits()) break;
    ++planned;
  }
  EXPECT_NEAR(static_cast<double>(planned), 399, 2);
}

TEST(Budget, TheModuleSaysARefusalAsAnOutcomeAndItsPlanAsTheSame) {
  ASSERT_EQ(explorer_reset(0), 1);
  const std::vector<std::string> keys = Descending(30);
  for (const std::string& key : keys) {
    ASSERT_NE(std::string(explorer_append(key.data(), static_cast<int32_t>(key.size()), 1)), "")
        << key;
  }
  const int32_t built = explorer_limit_budget(0, -1);
  EXPECT_EQ(built, static_cast<int32_t>(kBudget.nodes));
  const std::string outcome = explorer_insert("a", 1, 2);
  EXPECT_EQ(outcome.rfind(R"({"stored":false,"kind":"overBudget","what":"nodes","would":)", 0), 0u)
      << outcome;
  EXPECT_NE(outcome.find(R"("most":0,"reason":"the next record would make the tree )"),
            std::string::npos)
      << outcome;
  ASSERT_EQ(explorer_plan_start(), 1);
  EXPECT_EQ(explorer_plan_add("a", 1), 0);
  const std::string refusal = explorer_plan_refusal();
  EXPECT_EQ(refusal.rfind(R"({"stored":false,"kind":"overBudget","what":"nodes")", 0), 0u)
      << refusal;
  EXPECT_NE(refusal.find(R"("most":0,"ahead":true,"reason":"the next record would make the )"
                         R"(tree about )"),
            std::string::npos)
      << refusal;
  EXPECT_EQ(explorer_limit_budget(-1, -1), 0);
  ASSERT_EQ(explorer_plan_start(), 1);
  EXPECT_EQ(explorer_plan_add("a", 1), 1);
  EXPECT_EQ(std::string(explorer_insert("a", 1, 2)).rfind(R"({"stored":true)", 0), 0u);
  ASSERT_EQ(explorer_reset(1), 1);
}

TEST(Budget, ThePlanOfTheModuleStartsFromTheTreeShown) {
  // Half of 300 descending keys built, the plan goes on with the other half
  // from the tree as it stands: its run of keys, its nodes and its levels.
  const std::vector<std::string> keys = Descending(300);
  ASSERT_EQ(explorer_reset(0), 1);
  for (std::size_t i = 0; i < 150; ++i) {
    explorer_append(keys[i].data(), static_cast<int32_t>(keys[i].size()), 1);
  }
  explorer_limit_budget(10'000, -1);
  ASSERT_EQ(explorer_plan_start(), 1);
  std::size_t planned = 150;
  while (planned < keys.size() &&
         explorer_plan_add(keys[planned].data(), static_cast<int32_t>(keys[planned].size())) == 1) {
    ++planned;
  }
  std::size_t made = 150;
  while (made < keys.size() &&
         std::string(explorer_append(keys[made].data(), static_cast<int32_t>(keys[made].size()), 1))
                 .rfind(R"({"stored":true)", 0) == 0) {
    ++made;
  }
  explorer_limit_budget(-1, -1);
  ASSERT_EQ(explorer_reset(1), 1);
  // 200 descending keys make 10,000 nodes: the plan stops there too, never
  // past where the insertions themselves are refused.
  EXPECT_EQ(made, 200u);
  EXPECT_LE(planned, made);
  EXPECT_GE(planned, made - 2);
}

}  // namespace
}  // namespace vornal

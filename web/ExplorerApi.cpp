#include "web/ExplorerApi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "console/SampleRecords.h"
#include "tree/ShownBytes.h"
#include "web/Budget.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"
#include "web/KeyLimit.h"
#include "web/LimitedMemory.h"
#include "web/ModuleAnswer.h"

namespace vornal {

namespace {

// Room for an insertion's answer, taken before it: the text an insertion
// writes is one level text at most, a refusal by the budget a sentence.
constexpr std::size_t kOutcomeRoom = 512;

std::unique_ptr<Explorer>& Slot() {
  static std::unique_ptr<Explorer> explorer;
  return explorer;
}

// The module's one explorer, made from the samples on first use.
Explorer& TheExplorer() {
  if (!Slot()) {
    Slot() = std::make_unique<Explorer>(Explorer::Start::kSamples, kFramesAtOnce);
  }
  return *Slot();
}

AnsiString KeyOf(const char* key, int32_t length) {
  return length <= 0 ? AnsiString() : AnsiString(key, static_cast<std::size_t>(length));
}

// Shows `step` again after a call that ran out of memory on its way
// elsewhere; should that run out as well, the explorer shows a step between.
void ShowAgain(Explorer& explorer, std::size_t step) {
  try {
    explorer.GoTo(step);
  } catch (const std::bad_alloc&) {
    return;
  }
}

// Moves the explorer toward `step` by `move`, which returns what the call
// answers (above 0); returns 0 when memory ran out, the step shown before
// shown again.
template <typename MoveBy>
int32_t Move(int32_t step, MoveBy move) {
  Explorer* explorer = nullptr;
  try {
    explorer = &TheExplorer();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const std::size_t before = explorer->StepShown();
  try {
    const LimitedMemory action;
    return move(*explorer, step < 0 ? 0 : static_cast<std::size_t>(step));
  } catch (const std::bad_alloc&) {
    ShowAgain(*explorer, before);
    return 0;
  }
}

// Adds a record as the next step by `add`, and answers its outcome. The
// answer's room is taken first, so that a step made is always answered.
template <typename Add>
const char* AddStep(const char* key, int32_t length, Add add) {
  std::string answer;
  Explorer* explorer = nullptr;
  AnsiString record;
  try {
    explorer = &TheExplorer();
    answer.reserve(kOutcomeRoom);
    record = KeyOf(key, length);
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryOutcomeJson;
  }
  const std::size_t before = explorer->Step();
  Explorer::Outcome outcome = Explorer::Outcome::kOutOfMemory;
  try {
    const LimitedMemory action;
    outcome = add(*explorer, std::move(record));
  } catch (const std::bad_alloc&) {
    // Building the step before again, after the insertion failed, failed too.
    ShowAgain(*explorer, before);
    return kOutOfMemoryOutcomeJson;
  }
  try {
    AppendOutcomeJson(answer, outcome, explorer->Text(), explorer->TextEnds(),
                      explorer->OverBudgetBy());
  } catch (const std::bad_alloc&) {
    // A level text longer than the room is not said; the rest fits the room.
    answer.clear();
    AppendOutcomeJson(answer, outcome, {}, {}, explorer->OverBudgetBy());
  }
  return Answer(std::move(answer));
}

// Makes the step shown again, as an action that makes the tree grow, when
// the explorer does not hold the part of its frames from `from` on
// (FramesReady): the copy's nodes stay in the tree. Throws std::bad_alloc,
// the step shown anew, when memory runs out.
void MakeFrames(Explorer& explorer, std::size_t from, FirstPath first) {
  const LimitedMemory action;
  FramesReady(explorer, from, kFramesAtOnce, first);
}

// The part of the frames from `from` on, as explorer_frames and
// explorer_frames_at answer it.
std::string PartJson(int32_t from, FirstPath first) {
  Explorer& explorer = TheExplorer();
  const std::size_t start = from < 0 ? 0 : static_cast<std::size_t>(from);
  MakeFrames(explorer, start, first);
  return FramesJson(explorer, start, kFramesAtOnce, first);
}

std::unique_ptr<BuildPlan>& ThePlan() {
  static std::unique_ptr<BuildPlan> plan;
  return plan;
}

// What the last key refused by the plan would have passed.
OverBudget& PlanRefusal() {
  static OverBudget refusal;
  return refusal;
}

// A plan for a build on the tree as the explorer shows it: its nodes and
// levels, and the keys of its start and its steps up to the one shown.
std::unique_ptr<BuildPlan> PlanOn(const Explorer& explorer) {
  auto plan = std::make_unique<BuildPlan>(explorer.Holds(), explorer.Levels(), CurrentBudget());
  if (explorer.StartOf() == Explorer::Start::kSamples) {
    for (const Record& record : SampleRecords()) {
      plan->Seed(record.key);
    }
  }
  for (const Record& record : explorer.Records()) {
    plan->Seed(record.key);
  }
  return plan;
}

}  // namespace

}  // namespace vornal

int32_t explorer_reset(int32_t samples) {
  using vornal::Explorer;
  try {
    // Made beside the explorer shown, which stays when there is no room for it.
    const vornal::LimitedMemory action;
    auto fresh = std::make_unique<Explorer>(
        samples != 0 ? Explorer::Start::kSamples : Explorer::Start::kEmpty, vornal::kFramesAtOnce);
    vornal::Slot() = std::move(fresh);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

const char* explorer_insert(const char* key, int32_t length, int32_t data) {
  return vornal::AddStep(key, length, [data](vornal::Explorer& explorer, vornal::AnsiString k) {
    return explorer.Insert(std::move(k), data);
  });
}

const char* explorer_append(const char* key, int32_t length, int32_t data) {
  return vornal::AddStep(key, length, [data](vornal::Explorer& explorer, vornal::AnsiString k) {
    return explorer.InsertUnwatched(std::move(k), data);
  });
}

int32_t explorer_view_part() {
  try {
    vornal::Explorer& explorer = vornal::TheExplorer();
    const vornal::LimitedMemory action;
    return explorer.ViewPart(vornal::kViewedAtOnce) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int32_t explorer_go_to(int32_t step) {
  return vornal::Move(step, [](vornal::Explorer& explorer, std::size_t to) {
    explorer.GoTo(to);
    return 1;
  });
}

int32_t explorer_go_toward(int32_t step) {
  // Move answers above 0: 2 for views current, 1 for a whole view waiting.
  const int32_t views = vornal::Move(step, [](vornal::Explorer& explorer, std::size_t to) {
    return explorer.GoToward(to) ? 2 : 1;
  });
  return views - 1;
}

const char* explorer_state() {
  return vornal::AnswerOf(
      [] {
        vornal::Explorer& explorer = vornal::TheExplorer();
        vornal::MakeFrames(explorer, 0, vornal::FirstPath::kGoesOn);
        return vornal::StateJson(explorer, vornal::kFramesAtOnce, vornal::kNodesAtOnce);
      },
      vornal::kOutOfMemoryJson);
}

const char* explorer_state_nodes(int32_t from) {
  return vornal::AnswerOf(
      [from] {
        const std::size_t start = from < 0 ? 0 : static_cast<std::size_t>(from);
        return vornal::NodesJson(vornal::TheExplorer(), start, vornal::kNodesAtOnce);
      },
      vornal::kOutOfMemoryJson);
}

const char* explorer_frames(int32_t from) {
  return vornal::AnswerOf([from] { return vornal::PartJson(from, vornal::FirstPath::kGoesOn); },
                          vornal::kOutOfMemoryJson);
}

const char* explorer_frames_at(int32_t from) {
  return vornal::AnswerOf([from] { return vornal::PartJson(from, vornal::FirstPath::kWhole); },
                          vornal::kOutOfMemoryJson);
}

void explorer_state_read() {
  try {
    vornal::TheExplorer().ViewsRead();
  } catch (const std::bad_alloc&) {
    return;  // no explorer could be made: there was no state to read
  }
}

const char* explorer_lookup(const char* key, int32_t length) {
  return vornal::AnswerOf(
      [&] { return vornal::LookupJson(vornal::TheExplorer().Find(vornal::KeyOf(key, length))); },
      vornal::kOutOfMemoryJson);
}

const char* explorer_shown_key(const char* key, int32_t length) {
  return vornal::AnswerOf([&] { return vornal::ShowKey(vornal::KeyOf(key, length)); }, nullptr);
}

int32_t explorer_most_key_bytes() {
  static_assert(vornal::kMostKeyBytes <= 0x7fffffff, "the limit fits the page's int32_t");
  return static_cast<int32_t>(vornal::kMostKeyBytes);
}

int32_t explorer_plan_start() {
  try {
    const vornal::LimitedMemory action;
    vornal::ThePlan() = vornal::PlanOn(vornal::TheExplorer());
  } catch (const std::bad_alloc&) {
    vornal::ThePlan().reset();
    return 0;
  }
  return 1;
}

int32_t explorer_plan_add(const char* key, int32_t length) {
  try {
    const vornal::LimitedMemory action;
    if (!vornal::ThePlan()) {
      vornal::ThePlan() = vornal::PlanOn(vornal::TheExplorer());
    }
    vornal::PlanRefusal() = vornal::ThePlan()->Add(vornal::KeyOf(key, length));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return vornal::PlanRefusal().Fits() ? 1 : 0;
}

const char* explorer_plan_refusal() {
  return vornal::AnswerOf([] { return vornal::OverBudgetJson(vornal::PlanRefusal()); },
                          vornal::kOutOfMemoryJson);
}

int32_t explorer_limit_budget(int32_t nodes, int32_t work) {
  const vornal::Budget before = vornal::CurrentBudget();
  vornal::Budget budget = vornal::kBudget;
  if (nodes >= 0) {
    budget.nodes = static_cast<std::size_t>(nodes);
  }
  if (work >= 0) {
    budget.buildWork = static_cast<std::uint64_t>(work);
  }
  vornal::SetBudget(budget);
  return static_cast<int32_t>(before.nodes);
}

int32_t explorer_numbered() {
  const auto& explorer = vornal::Slot();
  if (!explorer) {
    return -1;
  }
  return static_cast<int32_t>(std::min<std::size_t>(explorer->Numbered(), INT32_MAX));
}

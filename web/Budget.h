#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tree/AnsiString.h"
#include "tree/Tree.h"

namespace vornal {

// The most the explorer page can hold, in one place. Every insertion is
// checked against it before it is made (History): a step that would pass
// it is not made, and the insertion's outcome says which figure it would
// pass, by how much (OverBudget). A build of many records asks a BuildPlan
// first, which tells in a moment how many of them fit.
//
// Why these figures: descending or repeated keys make a tall tree, about
// n/2 levels and n*n/4 nodes for n of them, each insertion splitting every
// level on its path and walking the path again for each (about n*n*n/24
// node visits for the build), and a key compared with an equal one costs
// its length at every visit. Measured in the dev page (headless Chromium
// from disk, on this machine shared with other builds): 1,600 descending
// keys (640,000 nodes) build and show in 9.5 s, 2,000 (1,000,000 nodes) in
// 19 s, the time growing as n*n*n, and one key repeated as often takes
// longer still (its last step, watched and read, costs more); 2,779
// descending keys (1,930,711 nodes) took 57 s and as many of one key 113 s.
// The module then holds about 560 bytes a node and the page's script more
// than as much again, and past that the state of the last step nears what
// the script can read as one text and the module its 4 GiB. So the figure
// that stops tall trees is the sub-steps of one step; the others stop what
// it does not: long equal keys (the work) and many large ones (the keys).
struct Budget {
  // Nodes the tree holds, reachable or not: those of the steps shown, of
  // the steps taken back and of the copies made to watch a step again.
  // At about 560 bytes a node in the module (the views, numbers and undo
  // records beside the node) and about as much again in the page's
  // script, 2,000,000 nodes stay near 2.3 GB in all.
  std::size_t nodes;
  // Sub-steps of one step: the page reads every one of them when it shows
  // the step, and the module watches the insertion to make them, which
  // costs more than the insertion itself (for one key repeated, twice as
  // much again as for descending keys). A step that splits every level of
  // a tree of L levels has about L*L/2; 520,000 lets a tree of 1,017
  // levels (2,035 descending keys, 1,035,307 nodes) grow, which the page
  // built and showed here in 19.6 s, and as many of one key in 34 s.
  std::size_t stepFrames;
  // Bytes of the text of a state that sends every node, estimated per node
  // from its shown keys (kNodeStateBytes): the page's script cannot read a
  // text of more than about 512 million characters, and parsing it holds
  // several times its size.
  std::size_t stateBytes;
  // Bytes of the keys the history keeps, one copy per record: beside the
  // nodes, they are what fills the module's memory (3.5 GiB, of which the
  // nodes take up to about 1.1 GB), and the page's script keeps each key
  // as text too.
  std::size_t keyBytes;
  // The work of one build, in node visits weighted by the bytes each visit
  // compares (BuildPlan): 550 equal keys of 8,000 bytes (900,000,000) took
  // the page 53 s here, the time growing as the cube of their count, so
  // 600,000,000 (480 of them, 39 s) leaves room on a busy machine. Tall
  // trees of short keys stop at their step's sub-steps first (2,035
  // descending keys are about 351,000,000).
  std::uint64_t buildWork;
};

inline constexpr Budget kBudget{
    .nodes = 2'000'000,
    .stepFrames = 520'000,
    .stateBytes = std::size_t{256} << 20,
    .keyBytes = std::size_t{512} << 20,
    .buildWork = 600'000'000,
};

// The module's memory for the page's actions (web/ModuleMemory.cpp): of
// the 4 GiB that a page's WebAssembly may have, 3.5 GiB; past it an action
// runs out of memory and changes nothing, and the rest stays for what
// reports it. The figures above keep a build well inside it, so that
// running out stays the exception it is meant to be.
inline constexpr std::size_t kModuleMemoryBytes = std::size_t{3584} << 20;

// The bytes that a node's view is estimated to take in the state's text,
// beside its keys: its number, height, data and slots.
inline constexpr std::size_t kNodeStateBytes = 120;
// The bytes of key that one node visit compares at no extra cost: past
// this, a key equal to the one it is compared with costs as many visits
// again as it has runs of this many bytes.
inline constexpr std::size_t kBytesPerVisit = 64;

// The budget in force: kBudget, unless a test lowered it (SetBudget).
const Budget& CurrentBudget();
// Puts `budget` in force; for the tests, through the module's hook
// explorer_limit_budget.
void SetBudget(const Budget& budget);

// The figure that a step or a build would pass: `what` names it ("nodes",
// "stepFrames", "stateBytes", "keyBytes", "buildWork"), `would` is what it
// would be, `most` what the budget allows. `what` is empty when it fits.
// `ahead` tells an estimate of a BuildPlan from the exact figure of a step.
struct OverBudget {
  std::string_view what;
  std::uint64_t would = 0;
  std::uint64_t most = 0;
  bool ahead = false;

  [[nodiscard]] bool Fits() const { return what.empty(); }
  // The refusal in words, with plain numbers: "the next record would make
  // the tree 2000099 nodes, more than the 2000000 that the page can hold".
  [[nodiscard]] std::string Reason() const;
};

// What the tree holds now, as the budget counts it.
struct Held {
  std::size_t nodes = 0;
  std::size_t stateBytes = 0;
  std::size_t keyBytes = 0;
};

// What inserting one key into a tree costs: the nodes it makes and the
// sub-steps of the step when it is shown.
struct StepCost {
  std::size_t nodes = 0;
  std::size_t frames = 0;
};

// The cost of inserting `key` into `tree`, found by walking the tree as the
// insertion would, without changing it: as slow as the insertion's own
// descents, so the check below does it only near the budget.
StepCost CostOfInsertion(const Tree& tree, const AnsiString& key);
// The bytes that a node holding `key` is estimated to take in the state.
std::size_t NodeStateBytes(const AnsiString& key);
// Whether inserting `key` into `tree`, which holds `held`, stays within
// `budget`: at once when even the most that an insertion can make fits
// (Levels + 2 nodes), else by CostOfInsertion.
OverBudget CheckInsertion(const Tree& tree, const Held& held, const AnsiString& key,
                          const Budget& budget);

// The cost of a build told ahead, key by key, with no tree built: O(log n)
// per key, and a copy of each key.
//
// A key goes into the tree just below the smallest key at or above it (an
// equal key in front of it), and when that one went in the same way, the
// two lie in the same leaf and split the same nodes: a run of keys each
// just below the one before, as descending or repeated keys make, grows one
// path, and its k-th key splits about k/2 levels of it. So each key's
// `run` is that of the key at or above it plus one, the key makes about
// run/2 nodes (one at least), and the tree is about as tall as half the
// longest run (or as the tree it starts from). Random or ascending keys
// make runs of a few keys, about one node each, and a tree about twice the
// binary logarithm of their count tall. A step's sub-steps and work follow
// from its nodes and the tree's height: a descent from Root for each level
// it splits, and one more; a visit that compares a key with one it shares
// many bytes with costs one more for each kBytesPerVisit of them.
class BuildPlan {
 public:
  // A plan for a build into a tree that holds `held` with `levels` levels.
  BuildPlan(const Held& held, int32_t levels, const Budget& budget);

  // A key the tree holds already, in the order it went in.
  void Seed(const AnsiString& key);
  // Adds the next key of the build, unless it would pass the budget: then
  // the plan is as before and says which figure it would pass.
  OverBudget Add(const AnsiString& key);

  [[nodiscard]] std::size_t Nodes() const { return nodes_; }
  [[nodiscard]] std::size_t Levels() const { return levels_; }
  [[nodiscard]] std::uint64_t Work() const { return work_; }

 private:
  // What adding `key` makes: its run and the bytes it shares with the key
  // it goes in front of or behind, whichever shares more.
  struct Placing {
    std::size_t run = 1;
    std::size_t shared = 0;
  };
  [[nodiscard]] Placing PlacingOf(const AnsiString& key) const;

  Budget budget_;
  std::map<AnsiString, std::size_t> runs_;  // the run of each key, its newest record's
  std::size_t nodes_;
  std::size_t stateBytes_;
  std::size_t keyBytes_;
  std::size_t levels_;
  std::size_t records_ = 0;  // the keys seeded and added
  std::uint64_t work_ = 0;
};

}  // namespace vornal

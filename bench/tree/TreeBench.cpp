// The tree side by side with std::map and std::multimap: insertion into a
// fresh container, look-up of the present keys in shuffled order and of
// absent keys, at 1e3 to 1e6 random 8-24-byte keys in random and in
// ascending order, with the heap bytes per record of each container; and
// insertion in descending order at small sizes. Every input comes from a
// fixed seed, so every run measures the same work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/tree/HeapCounter.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

enum class Order { kRandom, kAscending, kDescending };

constexpr uint32_t kKeySeed = 20240601;
constexpr uint32_t kAbsentSeed = 20240602;
constexpr uint32_t kShuffleSeed = 20240603;

// A key of 8 to 24 printable ASCII bytes.
std::string RandomKey(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(8, 24);
  std::uniform_int_distribution<int> byte('!', '~');
  std::string key(static_cast<std::size_t>(length(rng)), ' ');
  for (char& c : key) c = static_cast<char>(byte(rng));
  return key;
}

// `count` distinct random keys from `seed`, none of them in `avoid`.
std::vector<std::string> DistinctKeys(std::size_t count, uint32_t seed,
                                      const std::unordered_set<std::string>& avoid) {
  std::mt19937 rng(seed);
  std::unordered_set<std::string> seen;
  std::vector<std::string> keys;
  while (keys.size() < count) {
    std::string key = RandomKey(rng);
    if (!avoid.contains(key) && seen.insert(key).second) keys.push_back(std::move(key));
  }
  return keys;
}

// The `count` keys that are stored, in the order of insertion.
std::vector<std::string> StoredKeys(std::size_t count, Order order) {
  std::vector<std::string> keys = DistinctKeys(count, kKeySeed, {});
  if (order == Order::kAscending) std::sort(keys.begin(), keys.end());
  if (order == Order::kDescending) std::sort(keys.rbegin(), keys.rend());
  return keys;
}

// Keys to look up: the stored keys in shuffled order, or as many absent ones.
std::vector<std::string> QueryKeys(const std::vector<std::string>& stored, bool present) {
  if (!present) {
    return DistinctKeys(stored.size(), kAbsentSeed, {stored.begin(), stored.end()});
  }
  std::vector<std::string> keys = stored;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(kShuffleSeed));
  return keys;
}

// A stream that drops everything: the tree's root-growth texts go there.
std::ostream& Discard() {
  static std::ostream sink(nullptr);
  return sink;
}

// The three containers behind one interface. Each makes its own key from
// the bytes it is given, as a caller reading words would, and is queried
// with keys of its own key type made beforehand.
struct TreeIndex {
  using Query = AnsiString;
  static Query MakeQuery(const std::string& key) { return AnsiString(std::string_view(key)); }
  void Insert(std::string_view key, int32_t data) { tree.Insert(AnsiString(key), data); }
  [[nodiscard]] int32_t Find(const Query& key) const { return tree.Search(key); }
  Tree tree{Discard()};
};

template <class Map>
struct StdIndex {
  using Query = std::string;
  static Query MakeQuery(const std::string& key) { return key; }
  void Insert(std::string_view key, int32_t data) { map.emplace(std::string(key), data); }
  [[nodiscard]] int32_t Find(const Query& key) const {
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
  }
  Map map;
};

using MapIndex = StdIndex<std::map<std::string, int32_t>>;
using MultimapIndex = StdIndex<std::multimap<std::string, int32_t>>;

// Inserts `keys` into `index`, each with its 1-based position as integer.
template <class Index>
void InsertAll(Index& index, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) index.Insert(keys[i], static_cast<int32_t>(i + 1));
}

// Times the insertion of N keys into a fresh container; the teardown is
// not timed. Reports the heap bytes the filled container holds per record,
// and for the tree its height.
template <class Index>
void Insert(benchmark::State& state, Order order) {
  const std::vector<std::string> keys = StoredKeys(static_cast<std::size_t>(state.range(0)), order);
  constexpr bool kIsTree = std::is_same_v<Index, TreeIndex>;
  double bytesPerRecord = 0;
  int32_t levels = 0;
  for (auto _ : state) {
    const std::size_t before = HeapBytesInUse();
    auto index = std::make_unique<Index>();
    InsertAll(*index, keys);
    benchmark::DoNotOptimize(index.get());
    bytesPerRecord =
        static_cast<double>(HeapBytesInUse() - before) / static_cast<double>(keys.size());
    if constexpr (kIsTree) levels = index->tree.Levels;
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["heap_B_per_rec"] = bytesPerRecord;
  if constexpr (kIsTree) state.counters["levels"] = levels;
}

// Times N look-ups in a container of N keys: of the stored keys in
// shuffled order when `present`, else of N keys that are not stored.
template <class Index>
void Find(benchmark::State& state, Order order, bool present) {
  const std::vector<std::string> keys = StoredKeys(static_cast<std::size_t>(state.range(0)), order);
  Index index;
  InsertAll(index, keys);
  std::vector<typename Index::Query> queries;
  for (const std::string& key : QueryKeys(keys, present)) {
    queries.push_back(Index::MakeQuery(key));
  }
  int64_t hits = 0;
  for (auto _ : state) {
    for (const auto& query : queries) hits += index.Find(query) != 0 ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (hits != (present ? static_cast<int64_t>(state.iterations()) * state.range(0) : 0)) {
    state.SkipWithError("look-ups returned the wrong records");
  }
}

// Names a container type, so that one generic body serves all three.
template <class Index>
struct Container {
  using Type = Index;
};

// Registers `body` for the tree, std::map and std::multimap at size `n`,
// one after the other, so that the three run close together in time.
void RegisterSideBySide(const std::string& name, int64_t n, const auto& body) {
  const auto add = [&](const char* container, auto type) {
    benchmark::RegisterBenchmark((name + "/" + container).c_str(),
                                 [body, type](benchmark::State& state) { body(state, type); })
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  };
  add("Tree", Container<TreeIndex>{});
  add("map", Container<MapIndex>{});
  add("multimap", Container<MultimapIndex>{});
}

void RegisterAll() {
  const std::array<std::pair<const char*, Order>, 2> orders{
      {{"Random", Order::kRandom}, {"Ascending", Order::kAscending}}};
  for (const auto& entry : orders) {
    const std::string orderName = entry.first;
    const Order order = entry.second;
    for (int64_t n : {1000, 10000, 100000, 1000000}) {
      RegisterSideBySide(std::string("Insert/") + orderName, n, [order](auto& state, auto type) {
        Insert<typename decltype(type)::Type>(state, order);
      });
      RegisterSideBySide(std::string("FindPresent/") + orderName, n,
                         [order](auto& state, auto type) {
                           Find<typename decltype(type)::Type>(state, order, true);
                         });
      RegisterSideBySide(std::string("FindAbsent/") + orderName, n,
                         [order](auto& state, auto type) {
                           Find<typename decltype(type)::Type>(state, order, false);
                         });
    }
  }
  // Descending keys make the tree a level taller every second insertion.
  for (int64_t n : {100, 300, 1000}) {
    RegisterSideBySide("Insert/Descending", n, [](auto& state, auto type) {
      Insert<typename decltype(type)::Type>(state, Order::kDescending);
    });
  }
}

}  // namespace

}  // namespace vornal

int main(int argc, char** argv) {
  vornal::RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

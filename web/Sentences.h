#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "web/HeldRange.h"
#include "web/NodeIds.h"

namespace vornal {

// The sentence of each kind of sub-step, written for someone who has never
// seen this tree: what the step does and why, in the tree's own terms (key
// order, key slots, child slots, separators). Keys are shown as ShowKey
// shows them, the empty key as "the empty key"; a leaf is "leaf N" and an
// inner node "node N", N its number in NodeIds. A record is named with its
// integer where an equal key stands beside it, so that the new record of a
// repeated key is told from the older one.
//
// Each call reads the nodes as the tree has them at that moment, so it is
// made right when the tree reports the step, and returns the sentence with
// the nodes it names.

// What a split did, as the recorder saw it.
struct SplitSeen {
  const Node& node;   // the split node, as it is after the split
  const Node& fresh;  // its new right-hand node, not linked in yet
  const AnsiString& separator;
  bool leaf;               // a leaf split (the new node is made a leaf only after)
  int32_t height;          // of the split node
  int32_t placed;          // the key slot of `node` the incoming key took; -1: it is in `fresh`
  const Node* right;       // the new node that came up with the incoming key; null in a leaf
  const HeldRange& range;  // the keys that descents sent to `node` before it split
  const Node* root;        // Root, of height `levels`: where the picture's walk starts
  int32_t levels;
};

// The key as a sentence names it.
std::string KeyWords(const AnsiString& key);

// Node numbers, each once, in the order first named.
using Named = std::vector<std::size_t>;

// A sentence, and the numbers of the nodes it names ("node 7", "leaf 4"),
// which every view of its picture draws.
struct Sentence {
  std::string text;
  Named named;

  // Appends `more`, whose nodes it names too.
  Sentence& operator+=(const Sentence& more);
};

class Sentences {
 public:
  explicit Sentences(NodeIds& ids) : ids_(&ids) {}

  // The number of `node` in NodeIds, numbering it if it has none.
  std::size_t Number(const Node* node);

  // A descent for `key` at `node`, of height `height`, takes child `child`:
  // appended to `into`.
  void Descent(const Node& node, int32_t height, int32_t child, const AnsiString& key,
               Sentence& into);
  // Why a climb looks for the node at height `height` by a descent from
  // Root: `split` (a leaf when `leaf`) split and `separator` goes up.
  Sentence ClimbReason(const Node& split, bool leaf, const AnsiString& separator, int32_t height);
  // The descent of an insertion (or of a look-up) for `key` ends at `leaf`.
  Sentence LeafReached(const Node& leaf, const AnsiString& key, bool lookUp);
  // The climb's descent along `separator` ends at `node`, of height
  // `height`, found by `steps` steps down from Root; `split` is its child.
  Sentence ParentReached(const Node& node, int32_t height, const AnsiString& separator,
                         const Node& split, bool leaf, bool steps);
  // The first record, placed into the new root leaf.
  Sentence FirstRecord(const Node& root);
  // A key placed into key slot `slot` of `node`, which had room.
  Sentence Placement(const Node& node, int32_t slot);
  Sentence Split(const SplitSeen& seen);
  // The split of the root `oldRoot`, whose new node is `fresh`, made the new
  // root `root` of height `levels`; the level text follows the sentence.
  Sentence Growth(const Node& root, int32_t levels, const Node& oldRoot, const Node& fresh,
                  const AnsiString& separator);
  // A new root with no split seen below it; the level text follows.
  Sentence NewRoot(const Node& root);
  // A look-up of `key` read `leaf` and matched key slot `slot`, or none (-1);
  // the answer follows the sentence.
  Sentence Search(const Node& leaf, int32_t slot, const AnsiString& key);

 private:
  // "leaf 4" or "node 7", noting the node in `named`.
  std::string Name(const Node& node, bool leaf, Named& named);
  // The number of `node`, noting it in `named`.
  std::string Id(const Node* node, Named& named);
  // The same, appended to `out`.
  void AppendId(const Node* node, Named& named, std::string& out);
  // KeyWords(key), made again only when the key is another than the last.
  const std::string& KeyShown(const AnsiString& key);
  // Which key moves where, and the children, when the incoming key of a
  // split lands in the split node or in the new one.
  std::string SplitLanding(const SplitSeen& seen, Named& named);
  // The children that each half of a split keeps; `drawn` holds those the
  // picture shows, named by number.
  std::string SplitChildren(const SplitSeen& seen, const std::unordered_set<const Node*>& drawn,
                            Named& named);
  // The child slots of `node`, a split node or its new node, that no
  // descent will follow when descents send it the keys of `range`.
  std::string Unfollowed(const Node& node, const std::string& name, const HeldRange& range,
                         const std::unordered_set<const Node*>& drawn, Named& named);

  NodeIds* ids_;
  // The number of each node asked for, which stays the node's while the
  // sentences of one step are written: the climbs of a tall tree's step
  // name the same nodes over and over, and these few are found here faster
  // than among the numbers of every node.
  std::unordered_map<const Node*, std::size_t> numbers_;
  AnsiString shownKey_;  // the key KeyShown last showed, and its words
  std::string shownWords_;
};

}  // namespace vornal

#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tree/Node.h"
#include "tree/Tree.h"
#include "web/HeldRange.h"
#include "web/NodeIds.h"
#include "web/NumberedTree.h"
#include "web/TreeView.h"

namespace vornal {

// The view of each node of one tree by its number, kept current as the tree
// grows without viewing all of it again after every change, and the numbers
// whose view changed since the page last read them.
//
// A node's view depends only on the node and on the key range that the
// descents carry to it. An insertion changes only nodes that it names to its
// watcher (those its descents pass, and those it places into, splits or
// makes), and the range of no other node: a split hands each moved child
// the range it had. So viewing again the named nodes that a walk from Root
// reaches through named nodes keeps every view current.
//
// That walk need not go everywhere it went the time before. Below a node
// that no call changed since, that receives the same keys and that no
// descent passed since, it would find every node as it found it last: the
// walk goes there no further. Below a node that descents passed but that
// did not change, it goes only to the children they passed. Each node keeps
// the node the walk last came from to it, so that whether a node is reached
// still can be told without the walk going there.
//
// A view, once taken, stays: that of a node no walk reaches any more, and
// that of a number taken back with its insertion (NodeIds::Forget). The page
// keeps them too, and both draw only the nodes that the child slots lead to
// from Root, and in a sub-step's picture from its loose nodes; a sub-step's
// picture is these views with the later changes taken back. A node made
// again under the same number is viewed when it is made; when its view is
// the one kept, nothing of it needs to be sent again.
class NodeViews {
 public:
  // A node whose view changed, with the view it had before, if any.
  struct Change {
    std::size_t id;
    std::optional<NodeView> before;
  };
  // A node that may stand outside the walk from Root: a node that a split
  // made and nothing links in yet, or the old root before the new one does.
  struct Loose {
    const Node* node;
    int32_t height;
    const Node* beside;  // the node it split from, or null
  };

  // What the calls of the tree did since the last Refresh: the nodes their
  // descents passed or ended at (each as often as passed), and the nodes
  // they placed a key into, split or made.
  struct Since {
    std::vector<const Node*> passed;
    std::vector<const Node*> changed;

    void Clear() {
      passed.clear();
      changed.clear();
    }
  };

  // What one Refresh changed.
  struct Refreshed {
    std::vector<Change> changes;
    std::vector<const Loose*> unlinked;  // the loose nodes that the walk from Root missed
  };

  // Views every node reachable in `tree` anew, as ViewTree views them.
  void ViewAll(NumberedTree tree);
  // The same in parts, so that a tall tree's whole view can come between
  // paints: StartViewAll begins it, and each ViewAllPart views up to
  // `count` nodes more and says whether the tree is viewed whole. The views
  // are then those that ViewAll makes, provided the tree stays as it is
  // from the start on; a tree that changed needs a start anew.
  void StartViewAll(NumberedTree tree);
  bool ViewAllPart(NumberedTree tree, std::size_t count);
  // Views again the nodes of `named` that a walk from Root through named
  // nodes reaches, then each node of `loose` that walk missed, with the
  // named nodes below it: the old root with every key, a node a split made
  // with the keys above those of the node it split from, which it takes
  // over once linked (none when it lies between two equal separators).
  // `since` says what changed since the last Refresh, or since the views
  // were last all current, and the walk goes only where that can show.
  Refreshed Refresh(NumberedTree tree, const std::unordered_set<const Node*>& named,
                    const std::vector<Loose>& loose, const Since& since);

  // Views again, as Refresh does from Root, the nodes of `named` after
  // insertions were taken back or made again: those their descents passed
  // or ended at, and those they made. False when a child slot then leads to
  // a node with no view, which only ViewAll mends.
  bool Restore(NumberedTree tree, const std::unordered_set<const Node*>& named);

  // The view of node `id`, or null if it has none.
  [[nodiscard]] const NodeView* Of(std::size_t id) const;
  // The number of Root, or none for an empty tree.
  [[nodiscard]] std::optional<std::size_t> Root() const { return root_; }
  // The numbers whose view changed or came since the last Read().
  [[nodiscard]] const std::vector<std::size_t>& Unread() const { return unread_; }
  // Whether node `id` is among them; none is numbered UnreadEnd() or more.
  [[nodiscard]] bool IsUnread(std::size_t id) const {
    return id < isUnread_.size() && isUnread_[id];
  }
  [[nodiscard]] std::size_t UnreadEnd() const { return isUnread_.size(); }
  void Read();

 private:
  struct Seen;  // a node as the walks saw it
  // Starts the walk of a whole view from Root, each node to come once.
  void StartWholeWalk(NumberedTree tree);
  // Walks on in the whole view's walk, coming to at most `count` more nodes
  // (less those it came to), to each once, along the child slots that the
  // descents select, depth first, and calls `visit(node, height, range)`
  // on each until it says false; false then, the walk ended.
  template <typename Visitor>
  bool WalkWholeOn(NumberedTree tree, std::size_t& count, Visitor visit);
  // Makes room for the views of `count` nodes, and for noting each unread.
  void Make(std::size_t count);
  // The same before all `count` are viewed: room for each in the list of
  // those unread too.
  void MakeAll(std::size_t count);
  // Gives node `id` `view`, noting a change in `changes` unless null.
  void Set(NodeView view, std::vector<Change>* changes);
  // Notes that the view of node `id` changed since the last Read().
  void MarkUnread(std::size_t id);
  // The keys that the loose node `loose` receives once linked: those above
  // the keys of the node it split from, within that node's range.
  KeyRange RangeBeside(const Loose& loose);
  // Views again Root and the named nodes below it, as Walk does, and notes
  // the number of Root (none for an empty tree).
  void WalkFromRoot(NumberedTree tree, const std::unordered_set<const Node*>& named,
                    std::vector<Change>& changes);
  // Views again `start` (whose entry is `startSeen`), of `height` and
  // receiving `range`, and the named nodes below it whose view can have
  // changed, skipping those the walk under way came to already.
  void Walk(const Node& start, Seen& startSeen, int32_t height, KeyRange range,
            const std::unordered_set<const Node*>& named, NodeIds& ids,
            std::vector<Change>& changes);

  // What a node's view is made of, besides the numbers of the node and its
  // children, which stay with the node's address until a step is taken
  // back: its fields, its height and which child slots the descents select.
  // Two equal ones make equal views.
  struct Made {
    std::array<Node*, Node::kPtrSlots> children{};
    std::array<AnsiString, Node::kValueSlots> keys;
    std::array<int32_t, Node::kValueSlots> data{};
    int32_t freeSlots = 0;
    int32_t height = 0;
    bool isLeaf = false;
    std::array<bool, Node::kPtrSlots> selected{};

    bool operator==(const Made&) const = default;
  };
  // A node as the walks saw it: what its last view was made of, and how
  // the walk that last came to it came, with the keys it carried there.
  struct Seen {
    const Node* node = nullptr;  // whose entry it is
    Made made;
    bool viewed = false;   // `made` is what its view held now was made of
    bool changed = false;  // a call changed it since it was last viewed
    // Its last walk below it skipped a child that the walk had come to
    // before: what lies below it then hangs on the order of the walk.
    bool skipped = false;
    std::uint64_t walk = 0;        // the last walk that came to it
    std::uint64_t passed = 0;      // the walk before which a descent passed it
    std::uint64_t whole = 0;       // the last walk that went to each of its named children
    const Node* parent = nullptr;  // where that walk came from; null: it started there
    Seen* above = nullptr;         // the entry of `parent`, null with it
    HeldRange range;
    // A way up that ReachedNow found, kept across walks: an entry above this
    // one, by links that held, through entries no walk had come to since,
    // which had `jumpTopWalk` as its `walk` and was made while `relinks_`
    // was `jumpRelinks`. Null: none.
    Seen* jump = nullptr;
    std::uint64_t jumpTopWalk = 0;
    std::uint64_t jumpRelinks = 0;
  };
  // How the walk goes on below a node it came to.
  struct Below {
    const Node* node;
    Seen* seen;
    bool whole;  // to every named child, else only to those descents passed
  };
  static Made MadeOf(const Node& node, int32_t height, KeyRange range);
  // Views `node` again, as ViewNode does, unless what its view is made of
  // is as it was when it was last viewed so.
  void ViewAgain(const Node& node, int32_t height, KeyRange range, NodeIds& ids, Seen& seen,
                 std::vector<Change>& changes);
  // Comes to `node`, of `height` and receiving `range`, from `from` (no
  // node for the start of a walk): views it again if it can have changed,
  // and says how the walk goes on below it, if at all.
  std::optional<Below> Arrive(const Node& node, int32_t height, KeyRange range, Below from,
                              Seen& seen, NodeIds& ids, std::vector<Change>& changes);
  // A node the walk is still to come to, along child slot `slot` of the
  // node whose arrival gave `from` (-1 for the start), with its entry.
  struct Pending {
    const Node* node;
    int32_t height;
    KeyRange range;
    Below from;
    Seen* seen;
    int32_t slot;
  };
  // Comes to the node of `next`, unless the walk came to it before, and
  // puts the children the walk goes on to onto its stack.
  void Visit(const Pending& next, const std::unordered_set<const Node*>& named, NodeIds& ids,
             std::vector<Change>& changes);
  // Puts onto the walk's stack the children of `node` (of `height`,
  // receiving `range`) that it goes on to as `below` says: the child slots
  // the descents select whose node is named, or, below a node not walked in
  // full, that a descent passed since the last walk. Only they would not
  // leave the walk at once, as the others would, and which they are stays
  // the same while the walk goes on.
  void PushChildren(const Node& node, int32_t height, KeyRange range, Below below,
                    const std::unordered_set<const Node*>& named);
  // Whether the walk under way, or the walks before it where this one did
  // not go, reaches the node of `seen`: it came to it, or to a node above it
  // that the walks found as before, by links still whole.
  bool ReachedNow(Seen& seen);
  // Whether `seen.jump` still leads up to where it led when it was made.
  [[nodiscard]] bool JumpHolds(const Seen& seen) const {
    return seen.jump != nullptr && seen.jumpRelinks == relinks_ &&
           seen.jump->walk == seen.jumpTopWalk;
  }

  // The entries of the nodes the walks came to, found by the node's address
  // in an open table of entry numbers kept at most half full, searched slot
  // by slot from where the address points; the entries in blocks that never
  // move, so that the links between them hold as the table grows.
  class SeenTable {
   public:
    [[nodiscard]] std::size_t size() const { return count_; }
    // The entry of `node`, or null if it has none.
    [[nodiscard]] Seen* Find(const Node* node) const;
    // The entry of `node`, made empty if it had none; throws std::bad_alloc,
    // the table as it was, when there is no room for one.
    Seen& operator[](const Node* node);
    // Lets every entry go, keeping room for the entries of a step or so.
    void clear();

   private:
    [[nodiscard]] Seen& Entry(std::size_t index) const {
      return (*blocks_[index / kPerBlock])[index % kPerBlock];
    }
    // The slot where the search for `node` starts.
    [[nodiscard]] std::size_t Home(const Node* node) const;
    // The table slot that holds the entry number of `node`, or the empty
    // slot where it would go.
    [[nodiscard]] std::size_t SlotOf(const Node* node) const;
    // Makes the table of slots twice as large, each entry in its slot anew.
    void Grow();

    static constexpr std::size_t kPerBlock = 256;
    static constexpr std::size_t kKeptBlocks = 16;  // what clear() keeps of the blocks
    static constexpr int kFirstBits = 6;            // 64 slots before the first entry
    using Block = std::array<Seen, kPerBlock>;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t count_ = 0;
    // Entry number + 1 per slot, 0 for an empty slot; 2^bits_ of them.
    std::vector<std::uint32_t> slots_;
    int bits_ = 0;
  };

  // The views by node number, in blocks that never move: a tall tree's
  // views come to tens of megabytes, and one list of them, moved into a
  // larger block as the tree grew, left a hole of its size behind. Whether
  // a slot holds a view is a bit beside it, not a flag in each slot.
  class Slots {
   public:
    [[nodiscard]] std::size_t size() const { return size_; }
    // Makes the slots up to `count`, the new ones empty; throws
    // std::bad_alloc, the slots as they were, when there is no room.
    void Grow(std::size_t count);
    // The view in slot `id` (below size()), or null if it holds none.
    [[nodiscard]] const NodeView* Find(std::size_t id) const {
      const Block& block = *blocks_[id / kPerBlock];
      return block.held[id % kPerBlock] ? &block.views[id % kPerBlock] : nullptr;
    }
    // Puts `view` into slot `id` (below size()).
    void Put(std::size_t id, NodeView view) {
      Block& block = *blocks_[id / kPerBlock];
      block.views[id % kPerBlock] = std::move(view);
      block.held[id % kPerBlock] = true;
    }

   private:
    static constexpr std::size_t kPerBlock = 1024;
    struct Block {
      std::array<NodeView, kPerBlock> views;
      std::bitset<kPerBlock> held;
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t size_ = 0;
  };

  Slots views_;
  // The whole view under way (StartViewAll): the nodes its walk has still
  // to come to, those it came to by number, and how many were numbered
  // when it started.
  struct WholePending {
    const Node* node;
    int32_t height;
    KeyRange range;  // points into the nodes above, which stay as they are
  };
  struct WholeWalk {
    std::vector<WholePending> pending;
    std::vector<bool> walked;
    std::size_t numbered = 0;
  };
  WholeWalk whole_;
  // Each node that a walk of Refresh or Restore came to, as it saw it, in
  // place of a map of the walk's own: emptied when all the views are made
  // again (ViewAll) and before Restore walks, which is also when a node's
  // address can come to stand for another node or number. A node it lacks
  // is walked below in full.
  SeenTable seen_;
  std::uint64_t walk_ = 0;  // the number of the walk under way
  // How often a walk came to a node from another node than the one the
  // walks last came to it from, or started at a node they had come to from
  // one: each makes the ways up that ReachedNow kept no longer sure.
  std::uint64_t relinks_ = 0;
  std::vector<Seen*> chain_;    // ReachedNow's way up, kept for its room
  std::vector<Pending> stack_;  // Walk's nodes still to come to, kept for its room
  std::optional<std::size_t> root_;
  std::vector<std::size_t> unread_;
  std::vector<bool> isUnread_;  // by node number
};

}  // namespace vornal

#include "web/Sentences.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tree/ReachableNodes.h"
#include "tree/ShownBytes.h"

namespace vornal {

namespace {

std::string Decimal(int64_t n) { return std::to_string(n); }

// Appends `n` in decimal to `out`.
void AppendDecimal(int64_t n, std::string& out) {
  std::array<char, 24> digits{};
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), n);
  out.append(digits.data(), written.ptr);
}

std::string Capital(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

// The keys of `range` in words.
std::string RangeWords(const HeldRange& range) {
  // The lower bound lies outside the range and the upper one inside, as equality goes left: lo 10
  // and hi 20 give keys above 10 and at or below 20.
  if (!range.lo.has_value()) {
    return range.hi.has_value() ? "keys at or below " + KeyWords(*range.hi) : "every key";
  }
  std::string words = "keys above " + KeyWords(*range.lo);
  return range.hi.has_value() ? words + " and at or below " + KeyWords(*range.hi) : words;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The test for the first item comes before the one for the last, so a list of one gets no
    // "and" in front.
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return text;
}

// How a key that a descent or placement compares stands to `bound`, the key
// in slot `slot` of an inner node (a separator) or a leaf: below it, or equal.
std::string Against(const AnsiString& key, const AnsiString& bound, int32_t slot, bool leaf) {
  // Tests equality alone and calls all else "below", so the caller must already know that `key` is
  // not above `bound`.
  return (key == bound ? (leaf ? "equals " : "equals the separator ") : "is below ") +
         KeyWords(bound) + " in slot " + Decimal(slot);
}

// A byte as a letter, whatever its case: capitals taken as lower case.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How `a` stands to `b`, -1, 0 or 1, by its bytes or, with `folded`, by
// letters whatever their case.
int Order(std::string_view a, std::string_view b, bool folded) {
  const auto same = [folded](char p, char q) { return folded ? Folded(p) == Folded(q) : p == q; };
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), same);
  if (x == a.end() || y == b.end()) {
    return (x == a.end() ? 0 : 1) - (y == b.end() ? 0 : 1);
  }
  const auto byte = [folded](char c) { return static_cast<unsigned char>(folded ? Folded(c) : c); };
  return byte(*x) < byte(*y) ? -1 : 1;
}

// Whether `a` and `b` stand in another order (or apart where they would be
// equal) by their bytes than by letters whatever their case.
bool CaseDecides(const AnsiString& a, const AnsiString& b) {
  return Order(a, b, true) != Order(a, b, false);
}

// Whether `a` and `b` differ only in capitals and lower case.
bool SameLetters(const AnsiString& a, const AnsiString& b) {
  return !a.empty() && !b.empty() && a != b && Order(a, b, true) == 0;
}

// Why `key` stands where it does beside `bound` when that rests on the
// order of bytes rather than of letters: " (capitals sort before lower
// case)", " (a proper prefix comes first)", or "" when neither decides.
std::string_view ByteOrderNote(const AnsiString& key, const AnsiString& bound) {
  if (key.empty() || bound.empty() || key == bound) {
    return "";
  }
  if (CaseDecides(key, bound)) {
    return " (capitals sort before lower case)";
  }
  const std::string_view x = key;
  const std::string_view y = bound;
  if (x.starts_with(y) || y.starts_with(x)) {
    return " (a proper prefix comes first)";
  }
  return "";
}

std::string ByteOrderWords(const AnsiString& key, const AnsiString& bound) {
  return std::string(ByteOrderNote(key, bound));
}

// The same for the first of `first` and `second` whose comparison with
// `key` rests on byte order, so that a sentence says it once.
std::string ByteOrderWords(const AnsiString& key, const AnsiString& first,
                           const AnsiString& second) {
  std::string words = ByteOrderWords(key, first);
  return words.empty() ? ByteOrderWords(key, second) : words;
}

// This and the next two are tails for a clause already begun, with their own leading punctuation.
// The first is about descents, where an equal key goes to the left child; the others are about
// slots, where it goes in front.
constexpr const char* kEqualGoesLeft =
    ", and equality goes left (a separator holds no record: it is a copy of the largest key on "
    "its left, so a key equal to it is found on its left)";

constexpr const char* kEqualGoesFirst = ": a key equal to one already there goes in front of it";
constexpr const char* kNewestFirst = ", so the newest record comes first";

// The key that came into the split node.
const AnsiString& Incoming(const SplitSeen& seen) {
  // A negative `placed` means that the key went into neither slot of the old node but alone into
  // slot 0 of the new one.
  return seen.placed < 0 ? seen.fresh.Value[0] : seen.node.Value[seen.placed];
}

// The three keys of a split: the incoming one and the two the node held, a
// at or below b, each with its integer.
struct SplitKeys {
  // Refers to a key inside the split's nodes, so it must not outlive them.
  struct Record {
    const AnsiString& key;
    int32_t data;
  };
  Record incoming;
  Record a;
  Record b;
  bool leaf;

  static SplitKeys Of(const SplitSeen& seen) {
    const Node& node = seen.node;
    const Node& fresh = seen.fresh;
    const int32_t placed = seen.placed;
    // The incoming key was the largest: with 10 and 20 held and 30 coming in, the node still has
    // 10 and 20, and the new node has 30.
    if (placed < 0) {
      return {{fresh.Value[0], fresh.Data[0]},
              {node.Value[0], node.Data[0]},
              {node.Value[1], node.Data[1]},
              seen.leaf};
    }
    // The node's larger key was pushed out into the new node, so b is read there. With 10 and 20
    // held, 15 coming in leaves 10, 15 and 20: `placed` is 1 and a is in slot 0. With 5 coming in
    // they are 5, 10 and 20: `placed` is 0 and a has moved to slot 1.
    const int32_t held = placed == 0 ? 1 : 0;  // the slot of the node's smaller key now
    return {{node.Value[placed], node.Data[placed]},
            {node.Value[held], node.Data[held]},
            {fresh.Value[0], fresh.Data[0]},
            seen.leaf};
  }

  [[nodiscard]] bool Repeated() const { return incoming.key == a.key || incoming.key == b.key; }

  // A key beside an equal one is named by its integer in a leaf, and by
  // the slot it was in (`slot`, -1 for the incoming key) in an inner node,
  // whose keys carry no records.
  [[nodiscard]] std::string Named(const Record& record, int32_t slot) const {
    // The incoming key equals itself, so it needs the second test to keep its plain name when
    // nothing repeats it or the node is an inner one. In a leaf, a new 20 with integer 7 beside an
    // old one with 3 become "the new 20 (7)" and "the older 20 (3)"; in an inner node just the
    // held one is marked, as "the 20 from slot 1".
    if (record.key != incoming.key || (slot < 0 && (!Repeated() || !leaf))) {
      return KeyWords(record.key);
    }
    if (!leaf) {
      return "the " + KeyWords(record.key) + " from slot " + Decimal(slot);
    }
    return (slot < 0 ? "the new " : "the older ") + KeyWords(record.key) + " (" +
           Decimal(record.data) + ")";
  }
};

// Whether a descent that sends `node` the keys of `range` can take child slot `slot`.
bool Followed(const Node& node, int32_t slot, const HeldRange& range) {
  return SelectedRange(node, slot, range.View()).has_value();
}

// Whether a descent from `root`, of height `levels`, along one of the keys
// of `target`, of height `height`, comes to `target`: then the picture
// draws it. (A node behind equal separators is found by none of its keys.)
bool FoundFromRoot(const Node* root, int32_t levels, const Node& target, int32_t height) {
  for (const AnsiString& key : target.Value) {
    if (key.empty()) {
      continue;
    }
    const Node* node = root;
    for (int32_t at = levels; node != nullptr && at > height; --at) {
      int32_t child = 0;
      while (child < Node::kValueSlots && !node->Value[child].empty() && key > node->Value[child]) {
        ++child;
      }
      node = node->Ptr[child];  // the child choice: the first slot at or above the key
    }
    if (node == &target) {
      return true;
    }
  }
  return false;
}

// Notes node `id` in `named` unless it is there.
void Note(Named& named, std::size_t id) {
  if (std::find(named.begin(), named.end(), id) == named.end()) named.push_back(id);
}

// The sentence of `text`, which names `named`.
Sentence Said(std::string text, Named& named) { return {std::move(text), std::move(named)}; }

// Appends why `key` (shown as `shown`) goes right of the `keys` keys of
// `node`: it is above them all.
void AppendAboveEveryKey(const Node& node, int32_t keys, const AnsiString& key,
                         std::string_view shown, std::string& out) {
  out += shown;
  out += keys == 1 ? " is above " : " is above both keys, ";
  out += KeyWords(node.Value[0]);
  if (keys == 1) {
    out += ", the only key";
    out += ByteOrderNote(key, node.Value[0]);
    out += ", so it goes right of it";
    return;
  }
  out += " and ";
  out += KeyWords(node.Value[1]);
  const std::string_view first = ByteOrderNote(key, node.Value[0]);
  out += first.empty() ? ByteOrderNote(key, node.Value[1]) : first;
  out += ", so it goes right of them";
}

// Appends why `key` (shown as `shown`) goes to child `child` of `node`,
// left of the key in slot `child`: it is below that key, or equals it.
void AppendBelowSlot(const Node& node, int32_t child, const AnsiString& key, std::string_view shown,
                     std::string& out) {
  const AnsiString& bound = node.Value[child];
  const bool equal = key == bound;
  out += shown;
  std::string_view first;
  if (child == 0) {
    out += equal ? " equals the separator " : " is below ";
  } else {
    out += " is above ";
    out += KeyWords(node.Value[0]);
    out += " in slot 0";
    first = ByteOrderNote(key, node.Value[0]);
    out += first;
    out += equal ? " and equals the separator " : " and below ";
  }
  out += KeyWords(bound);
  out += " in slot ";
  AppendDecimal(child, out);
  if (first.empty()) {
    out += ByteOrderNote(key, bound);
  }
  out += equal        ? kEqualGoesLeft
         : child == 0 ? ", so it goes to the child on its left"
                      : ", so it goes to the child between them";
}

}  // namespace

std::string KeyWords(const AnsiString& key) { return key.empty() ? "the empty key" : ShowKey(key); }

// Joins the texts with nothing between them, so `more` must bring its own leading space. Numbers
// already noted are not added twice.
Sentence& Sentence::operator+=(const Sentence& more) {
  text += more.text;
  for (const std::size_t id : more.named) {
    Note(named, id);
  }
  return *this;
}

std::string Sentences::Name(const Node& node, bool leaf, Named& named) {
  return (leaf ? "leaf " : "node ") + Id(&node, named);
}

std::string Sentences::Id(const Node* node, Named& named) {
  const std::size_t id = Number(node);
  Note(named, id);
  return Decimal(static_cast<int64_t>(id));
}

void Sentences::Descent(const Node& node, int32_t height, int32_t child, const AnsiString& key,
                        Sentence& into) {
  // Written straight into `into`, piece by piece: a climb in a tall tree
  // makes hundreds of thousands of these sentences, and the key's words
  // are the same in each of its steps.
  std::string& out = into.text;
  const int32_t keys = ChoiceKeys(node);
  const std::string& shown = KeyShown(key);
  out += "Node ";
  AppendId(&node, into.named, out);
  out += ", height ";
  AppendDecimal(height, out);
  out += ": ";
  if (keys == 0) {
    out += "the node holds no key yet";
  } else if (child == keys) {
    AppendAboveEveryKey(node, keys, key, shown, out);
  } else {
    AppendBelowSlot(node, child, key, shown, out);
  }
  out += ": child ";
  AppendDecimal(child, out);
  const Node* next = node.Ptr[child];
  if (next != nullptr) {
    out += height == 1 ? ", leaf " : ", node ";
    AppendId(next, into.named, out);
  } else {
    out += ", an empty slot";
  }
  out += '.';
}

std::size_t Sentences::Number(const Node* node) {
  const auto found = numbers_.find(node);
  if (found != numbers_.end()) {
    return found->second;
  }
  const std::size_t id = ids_->IdOf(node);
  numbers_.emplace(node, id);
  return id;
}

const std::string& Sentences::KeyShown(const AnsiString& key) {
  if (shownKey_.empty() || shownKey_.data() != key.data() || shownKey_.size() != key.size()) {
    shownWords_ = KeyWords(key);
    shownKey_ = key;  // held, so that no other key can come to the same bytes' address
  }
  return shownWords_;
}

void Sentences::AppendId(const Node* node, Named& named, std::string& out) {
  const std::size_t id = Number(node);
  Note(named, id);
  AppendDecimal(static_cast<int64_t>(id), out);
}

// `height` is that of the parent looked for, one above the split node. The separator must be the
// largest key the split node keeps, or the reason given for the path would not hold.
Sentence Sentences::ClimbReason(const Node& split, bool leaf, const AnsiString& separator,
                                int32_t height) {
  Named named;
  const std::string name = Name(split, leaf, named);
  const std::string shown = KeyWords(separator);
  return Said(
      Capital(name) + " split, so the separator " + shown + " must go into its parent, at height " +
          Decimal(height) +
          ". The tree keeps no record of the path it came down, so it finds that node again by "
          "a fresh descent from the root along " +
          shown + ": " + shown + " is the largest key " + name +
          " keeps, so its path leads through the parent of " + name + ".",
      named);
}

Sentence Sentences::LeafReached(const Node& leaf, const AnsiString& key, bool lookUp) {
  Named named;
  const std::string name = Name(leaf, true, named);
  const std::string shown = KeyWords(key);
  if (lookUp) {
    return Said("The descent for " + shown + " ends at " + name +
                    ": if a descent can find a record of " + shown + ", it is in this leaf.",
                named);
  }
  // FreeSlots decides between placing and splitting, so this has to be told before the key is put
  // in.
  return Said("The descent for " + shown + " ends at " + name + ", the leaf where " + shown +
                  " belongs. " +
                  (leaf.FreeSlots != 0 ? "It has room: slot 1 is empty."
                                       : "It is full: both key slots hold keys, so it splits."),
              named);
}

Sentence Sentences::ParentReached(const Node& node, int32_t height, const AnsiString& separator,
                                  const Node& split, bool leaf, bool steps) {
  Named named;
  const std::string name = Name(node, false, named);
  std::string parent;
  // If no child slot points to the split node, `parent` stays empty and the sentence leaves that
  // clause out.
  for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
    if (node.Ptr[i] == &split) {
      parent = "the parent of " + Name(split, leaf, named) + ", its child " + Decimal(i);
      break;
    }
  }
  std::string sentence = steps ? "The descent along " + KeyWords(separator) + " ends at " + name +
                                     ", at height " + Decimal(height) +
                                     (parent.empty() ? "" : ": " + parent) + "."
                               : Capital(name) + ", the root, is at height " + Decimal(height) +
                                     " itself, so no step down is needed" +
                                     (parent.empty() ? "" : ": it is " + parent) + ".";
  return Said(
      sentence + (node.FreeSlots != 0 ? " It has room: slot 1 is empty."
                                      : " It is full: both key slots hold keys, so it splits too."),
      named);
}

// Told once the key is in place, as it is read back from slot 0.
Sentence Sentences::FirstRecord(const Node& root) {
  Named named;
  return Said("The tree was empty: a new leaf, leaf " + Id(&root, named) +
                  ", is made as the root, and " + KeyWords(root.Value[0]) + " takes its slot 0.",
              named);
}

Sentence Sentences::Placement(const Node& node, int32_t slot) {
  Named named;
  const bool leaf = node.IsLeaf;
  const std::string name = Name(node, leaf, named);
  const AnsiString& key = node.Value[slot];
  const std::string shown = KeyWords(key);
  const std::string what = leaf ? shown : "the separator " + shown;
  const Node* right = node.Ptr[slot + 1];
  const std::string onRight = leaf || right == nullptr
                                  ? ""
                                  : ", with " + Name(*right, right->IsLeaf, named) + " as child " +
                                        Decimal(slot + 1) + " on its right";
  if (slot == 1) {
    return Said(Capital(what) + " is above " + KeyWords(node.Value[0]) + " in slot 0" +
                    ByteOrderWords(key, node.Value[0]) +
                    " and slot 1 is empty, so it takes slot 1 of " + name + onRight + ".",
                named);
  }
  const AnsiString& moved = node.Value[1];
  if (moved.empty()) {
    const Node* left = node.Ptr[0];
    const std::string children =
        leaf || left == nullptr || right == nullptr
            ? ""
            : ", with " + Name(*left, left->IsLeaf, named) + " as child 0 on its left and " +
                  Name(*right, right->IsLeaf, named) + " as child 1 on its right";
    return Said(Capital(name) + " is empty, so " + what + " takes its slot 0" + children + ".",
                named);
  }
  const bool equal = key == moved;
  std::string sentence =
      Capital(what) + " " + Against(key, moved, 0, leaf) + ByteOrderWords(key, moved);
  if (equal && leaf) {
    sentence += kEqualGoesFirst;
    sentence += kNewestFirst;
    sentence += ". The new record of " + shown + ", with " + Decimal(node.Data[0]) +
                ", takes slot 0 of " + name + " and the older one, with " + Decimal(node.Data[1]) +
                ", moves one slot right, to slot 1.";
    return Said(sentence, named);
  }
  if (equal) {
    sentence += kEqualGoesFirst;
    sentence +=
        " (separators hold no records: each is a copy of a key that bounds the children). "
        "It takes slot 0 of " +
        name + onRight + ", and the equal separator moves one slot right, to slot 1";
  } else {
    sentence += ", so it takes slot 0 of " + name + onRight + ", and " + KeyWords(moved) +
                " moves one slot right, to slot 1";
  }
  const Node* pushed = node.Ptr[2];
  if (!leaf && pushed != nullptr) {
    sentence += ", taking its right child, " + Name(*pushed, pushed->IsLeaf, named) +
                ", from child 1 to child 2";
  }
  return Said(sentence + ".", named);
}

Sentence Sentences::Split(const SplitSeen& seen) {
  Named named;
  const std::string name = Name(seen.node, seen.leaf, named);
  const std::string shown = KeyWords(seen.separator);
  std::string sentence =
      Capital(name) + " is full, so it splits in two. " + SplitLanding(seen, named);
  sentence += " " + shown + ", the larger key " + name +
              " keeps, is the largest key on the left, so every key at or below " + shown +
              " is found there: a copy of " + shown + " goes up as the separator to height " +
              Decimal(seen.height + 1) + ", and " + shown + " stays in " + name +
              (seen.leaf ? " with its record." : " too.");
  if (seen.leaf && seen.fresh.Value[0] == seen.separator) {
    sentence += " The older record of " + shown + " in the new " + Name(seen.fresh, true, named) +
                " is found by no descent from now on: a key equal to the separator goes left.";
  }
  if (!seen.leaf) {
    HeldRange kept = seen.range;
    kept.hi = seen.separator;
    HeldRange taken = seen.range;
    taken.lo = seen.separator;
    // The children a descent reaches through either half, and the one that
    // came up, are drawn; any other pointer is named by what it is.
    std::unordered_set<const Node*> drawn{seen.right};
    for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
      if (Followed(seen.node, i, kept)) drawn.insert(seen.node.Ptr[i]);
      if (Followed(seen.fresh, i, taken)) drawn.insert(seen.fresh.Ptr[i]);
      // A pointer no descent follows may lead to a node the picture draws
      // all the same, found from Root through another parent.
      for (const Node* half : {&seen.node, &seen.fresh}) {
        const Node* child = half->Ptr[i];
        if (child != nullptr && !drawn.contains(child) &&
            FoundFromRoot(seen.root, seen.levels, *child, seen.height - 1)) {
          drawn.insert(child);
        }
      }
    }
    sentence += SplitChildren(seen, drawn, named);
    sentence += Unfollowed(seen.node, name, kept, drawn, named);
    sentence +=
        Unfollowed(seen.fresh, "the new " + Name(seen.fresh, false, named), taken, drawn, named);
  }
  return Said(sentence, named);
}

std::string Sentences::SplitLanding(const SplitSeen& seen, Named& named) {
  const std::string name = Name(seen.node, seen.leaf, named);
  const std::string fresh = "the new " + Name(seen.fresh, seen.leaf, named);
  const SplitKeys keys = SplitKeys::Of(seen);
  const std::string k = keys.Named(keys.incoming, -1);
  const std::string what = Capital(seen.leaf ? k : "the separator " + k);
  const std::string a = keys.Named(keys.a, 0);
  const std::string b = keys.Named(keys.b, 1);
  const std::string bytes = ByteOrderWords(keys.incoming.key, keys.a.key, keys.b.key);
  // Of two comparisons, the one that rests on byte order says so.
  const std::string bytesA = ByteOrderWords(keys.incoming.key, keys.a.key);
  const std::string bytesB = bytesA.empty() ? ByteOrderWords(keys.incoming.key, keys.b.key) : "";
  if (seen.placed < 0) {
    return what + " is above both its keys, " + a + " and " + b + bytes + ", so " + k +
           " alone goes to " + fresh + ", on its right, and " + name + " keeps " + a + " and " + b +
           " as they were.";
  }
  const bool equal = keys.incoming.key == (seen.placed == 1 ? keys.b : keys.a).key;
  std::string sentence =
      seen.placed == 1
          ? what + " is above " + a + bytesA + " and " + (equal ? "equals " : "below ") + b +
                bytesB + ", so " + k + " takes slot 1 of " + name + " and " + b + " moves to " +
                fresh + ", on its right"
          : what + " " + (equal ? "equals " : "is below ") + a + bytesA + ", so " + k +
                " takes slot 0 of " + name + ", " + a + " moves one slot right, to slot 1, and " +
                b + " moves to " + fresh + ", on its right";
  if (keys.Repeated()) {
    sentence += kEqualGoesFirst;
    sentence += seen.leaf ? kNewestFirst : "";
  }
  return sentence + ".";
}

std::string Sentences::SplitChildren(const SplitSeen& seen,
                                     const std::unordered_set<const Node*>& drawn, Named& named) {
  const std::string incoming = KeyWords(Incoming(seen));
  // A child that is not drawn is named by what it is, not by a number the
  // picture does not show.
  auto children = [&](const Node& node) {
    std::vector<std::string> names;
    std::vector<std::string> slots;
    for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
      const Node* child = node.Ptr[i];
      if (child == nullptr) {
        continue;
      }
      const bool leaves = seen.height == 1;
      if (child == seen.right) {
        names.push_back(Name(*child, leaves, named) + " (the new " + (leaves ? "leaf" : "node") +
                        " that came up with " + incoming + ")");
      } else {
        names.push_back(drawn.contains(child) ? Name(*child, leaves, named) : "an old pointer");
      }
      slots.push_back(Decimal(i));
    }
    return Listed(names) + (names.size() == 1 ? " as child " : " as children ") + Listed(slots);
  };
  return " Of the children, " + Name(seen.node, false, named) + " keeps " + children(seen.node) +
         "; the new " + Name(seen.fresh, false, named) + " takes " + children(seen.fresh) + ".";
}

std::string Sentences::Unfollowed(const Node& node, const std::string& name, const HeldRange& range,
                                  const std::unordered_set<const Node*>& drawn, Named& named) {
  const int32_t keys = ChoiceKeys(node);
  std::string sentence;
  for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
    if (node.Ptr[i] == nullptr || Followed(node, i, range)) {
      continue;
    }
    const HeldRange own = HeldRange::Of(ChildRange(node, i, keys, KeyRange{}));
    sentence += " No descent will follow child slot " + Decimal(i) + " of " + name +
                (drawn.contains(node.Ptr[i])
                     ? ", which points to " + Name(*node.Ptr[i], node.Ptr[i]->IsLeaf, named)
                     : "") +
                ": ";
    if (i > keys) {
      sentence += "a slot right of the last child is never chosen.";
    } else if (ChildRange(node, i, keys, KeyRange{}).Empty()) {
      sentence += "it lies between two equal separators, so no key falls in it.";
    } else {
      sentence += "it would take " + RangeWords(own) + ", but " + name + " is sent only " +
                  RangeWords(range) + (range.View().Empty() ? ", and no key is both." : ".");
    }
  }
  return sentence;
}

Sentence Sentences::Growth(const Node& root, int32_t levels, const Node& oldRoot, const Node& fresh,
                           const AnsiString& separator) {
  Named named;
  const std::string old = Name(oldRoot, oldRoot.IsLeaf, named);
  // The text ends in a colon, as in NewRoot, and is complete only once what the tree writes is
  // added.
  return Said(
      Capital(old) + " was the root: there is no node above it to take the separator " +
          KeyWords(separator) + ", so the tree grows at the top. Node " + Id(&root, named) +
          " is made as the new root, at height " + Decimal(levels) + ", to hold " +
          KeyWords(separator) + " between " + old + " and the new " +
          Name(fresh, fresh.IsLeaf, named) +
          "; every leaf is one step further from the root, so all leaves stay at the same depth. "
          "The tree writes: ",
      named);
}

Sentence Sentences::NewRoot(const Node& root) {
  Named named;
  return Said("Node " + Id(&root, named) + " is the new root. The tree writes: ", named);
}

Sentence Sentences::Search(const Node& leaf, int32_t slot, const AnsiString& key) {
  Named named;
  const std::string name = Name(leaf, true, named);
  const std::string shown = KeyWords(key);
  if (key.empty()) {
    return Said(
        "The empty key marks an empty slot, so no slot of " + name + " holds a record of it",
        named);
  }
  std::string sentence = Capital(name) + " is read slot by slot, slot 0 first: ";
  if (slot == 0) {
    sentence += "slot 0 holds " + shown;
    if (leaf.Value[1] == key) {
      sentence +=
          ", the newer of its two records here (a key inserted again goes in front of "
          "the older one, so the newest is found first)";
    }
    return Said(sentence, named);
  }
  const std::string first =
      leaf.Value[0].empty() ? "slot 0 is empty" : "slot 0 holds " + KeyWords(leaf.Value[0]);
  if (slot == 1) {
    return Said(sentence + first + ", not " + shown + ", and slot 1 holds " + shown, named);
  }
  const std::string second =
      leaf.Value[1].empty() ? "slot 1 is empty" : "slot 1 holds " + KeyWords(leaf.Value[1]);
  const bool caseApart = SameLetters(leaf.Value[0], key) || SameLetters(leaf.Value[1], key);
  return Said(sentence + first + " and " + second + ", so no slot holds " + shown +
                  (caseApart ? " (keys are bytes: capitals and lower case differ)" : ""),
              named);
}

}  // namespace vornal

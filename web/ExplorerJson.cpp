#include "web/ExplorerJson.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "console/SampleRecords.h"
#include "tree/ShownBytes.h"
#include "web/JsonString.h"

namespace vornal {

namespace {

// The text of an answer, written in two passes by the same code: first
// only counting its bytes, then into a string reserved to that size. An
// answer of hundreds of megabytes then costs its own size, where a string
// growing by doubling would hold up to three times it as it copies.
class JsonOut {
 public:
  // Counts the bytes when `text` is null, else appends them to it.
  explicit JsonOut(std::string* text) : text_(text) {}

  JsonOut& operator+=(char c) {
    if (text_ == nullptr) {
      ++size_;
    } else {
      *text_ += c;
    }
    return *this;
  }
  JsonOut& operator+=(std::string_view part) {
    if (text_ == nullptr) {
      size_ += part.size();
    } else {
      *text_ += part;
    }
    return *this;
  }
  void AppendString(std::string_view text) {
    if (text_ == nullptr) {
      size_ += JsonStringSize(text);
    } else {
      AppendJsonString(*text_, text);
    }
  }
  [[nodiscard]] std::size_t Size() const { return size_; }

 private:
  std::string* text_;
  std::size_t size_ = 0;
};

void AppendJsonString(JsonOut& out, std::string_view text) { out.AppendString(text); }

// Appends `text` cut at `ends` (History::TextEnds) as a JSON array of its
// texts; allocates nothing when what `out` writes to has room for it.
void AppendTexts(JsonOut& out, std::string_view text, std::span<const std::size_t> ends) {
  out += '[';
  std::size_t from = 0;
  const auto piece = [&](std::size_t to) {
    if (from != 0) {
      out += ',';
    }
    AppendJsonString(out, text.substr(from, to - from));
    from = to;
  };
  for (const std::size_t end : ends) {
    piece(end);
  }
  if (from < text.size()) {
    piece(text.size());
  }
  out += ']';
}

// The text that `write` writes to a JsonOut, in a string of its size.
template <typename Write>
std::string Written(const Write& write) {
  JsonOut counted(nullptr);
  write(counted);
  std::string text;
  text.reserve(counted.Size());
  JsonOut out(&text);
  write(out);
  return text;
}

std::string_view MarkName(Mark mark) { return mark == Mark::kChanged ? "changed" : "made"; }

std::string_view SlotName(SlotKind kind) {
  switch (kind) {
    case SlotKind::kNotSelected:
      return "unselected";
    case SlotKind::kMissing:
      return "missing";
    case SlotKind::kChild:
    case SlotKind::kEmpty:
      break;
  }
  return "empty";
}

std::string_view EventName(FrameEvent event) {
  switch (event) {
    case FrameEvent::kDescended:
      return "descended";
    case FrameEvent::kClimbed:
      return "climbed";
    case FrameEvent::kReached:
      return "reached";
    case FrameEvent::kPlaced:
      return "placed";
    case FrameEvent::kSplit:
      return "split";
    case FrameEvent::kGrew:
      return "grew";
    case FrameEvent::kSearched:
      return "searched";
    case FrameEvent::kMissed:
      return "missed";
    case FrameEvent::kEmptyTree:
      return "emptyTree";
    case FrameEvent::kNone:
      break;
  }
  return "";
}

std::string_view CodeCaseName(CodeCase codeCase) {
  switch (codeCase) {
    case CodeCase::kLeaf:
      return "leaf";
    case CodeCase::kParent:
      return "parent";
    case CodeCase::kLookUp:
      return "lookUp";
    case CodeCase::kFirstRecord:
      return "firstRecord";
    case CodeCase::kShifted:
      return "shifted";
    case CodeCase::kIncomingLargest:
      return "incomingLargest";
    case CodeCase::kLargerMoves:
      return "largerMoves";
    case CodeCase::kNone:
      break;
  }
  return "";
}

void AppendSlot(JsonOut& out, const SlotView& slot) {
  if (slot.kind == SlotKind::kChild) {
    out += std::to_string(slot.child);
  } else {
    AppendJsonString(out, SlotName(slot.kind));
  }
}

void AppendKey(JsonOut& out, const AnsiString& key) {
  if (key.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, ShowKey(key));
  }
}

template <typename Number>
void AppendNumber(JsonOut& out, Number number) {
  out += std::to_string(number);
}

// Appends the items, each written by `append`, separated by commas between
// `open` and `close`: a JSON array or object.
template <typename Items, typename Append>
void AppendList(JsonOut& out, char open, char close, const Items& items, Append append) {
  out += open;
  bool first = true;
  for (const auto& item : items) {
    if (!first) {
      out += ',';
    }
    first = false;
    append(out, item);
  }
  out += close;
}

template <typename Items, typename Append>
void AppendArray(JsonOut& out, const Items& items, Append append) {
  AppendList(out, '[', ']', items, append);
}

// Appends "id":"text", a member of an object keyed by node numbers.
void AppendById(JsonOut& out, std::size_t id, std::string_view text) {
  AppendJsonString(out, std::to_string(id));
  out += ':';
  AppendJsonString(out, text);
}

void AppendNode(JsonOut& out, const NodeView& node) {
  out += "{\"id\":";
  AppendNumber(out, node.id);
  out += ",\"height\":";
  AppendNumber(out, node.height);
  out += node.isLeaf ? ",\"leaf\":true" : ",\"leaf\":false";
  out += ",\"keys\":";
  AppendArray(out, node.keys, AppendKey);
  out += ",\"data\":";
  AppendArray(out, node.data, AppendNumber<int32_t>);
  out += ",\"slots\":";
  AppendArray(out, node.slots, AppendSlot);
  out += '}';
}

void AppendSlotMark(JsonOut& out, const SlotMark& mark) {
  out += "{\"id\":";
  AppendNumber(out, mark.id);
  out += ",\"slot\":";
  AppendNumber(out, mark.slot);
  out += mark.child ? ",\"kind\":\"child\"" : ",\"kind\":\"key\"";
  out += ",\"role\":";
  AppendJsonString(out, RoleName(mark.role));
  out += '}';
}

// How many nodes `path` and `before` share from Root down. The paths of one
// descent's frames lie in one list (SubSteps), one a first part of the
// other, so only the paths of two descents are compared node by node.
std::size_t CommonStart(std::span<const std::size_t> before, std::span<const std::size_t> path) {
  if (before.data() == path.data()) {
    return std::min(before.size(), path.size());
  }
  std::size_t common = 0;
  while (common < before.size() && common < path.size() && before[common] == path[common]) {
    ++common;
  }
  return common;
}

// Appends `frame`, its path written as the change from `before`, the path
// of the frame before it: "up" ids taken off its end, then those of "down"
// put on. A tall tree's climbs descend again and again, and their paths
// would otherwise fill most of the text.
void AppendFrame(JsonOut& out, const Frame& frame, std::span<const std::size_t> before) {
  const std::span<const std::size_t> path = frame.highlight.path;
  const std::size_t common = CommonStart(before, path);
  out += "{\"sentence\":";
  AppendJsonString(out, frame.sentence);
  out += ",\"text\":";
  AppendJsonString(out, frame.text);
  out += ",\"picture\":";
  AppendNumber(out, frame.snapshot);
  out += ",\"event\":";
  AppendJsonString(out, EventName(frame.event));
  // Only where the event alone does not say which way the code went: most
  // frames of a tall tree are descents, which have no case.
  if (frame.codeCase != CodeCase::kNone) {
    out += ",\"codeCase\":";
    AppendJsonString(out, CodeCaseName(frame.codeCase));
  }
  out += ",\"up\":";
  AppendNumber(out, before.size() - common);
  out += ",\"down\":";
  AppendArray(out, path.subspan(common), AppendNumber<std::size_t>);
  out += ",\"nodes\":";
  AppendList(out, '{', '}', frame.highlight.nodes, [](JsonOut& to, const NodeMark& mark) {
    AppendById(to, mark.id, RoleName(mark.role));
  });
  out += ",\"slots\":";
  AppendArray(out, frame.highlight.slots, AppendSlotMark);
  out += ",\"focus\":";
  AppendNumber(out, frame.highlight.focus);
  out += ",\"named\":";
  AppendArray(out, frame.highlight.named, AppendNumber<std::size_t>);
  // The key compared, the separator on its way up and the slots compared,
  // each only where the frame has one, and in few bytes: a tall tree's
  // insertion has hundreds of thousands of frames, most of them all three.
  if (!frame.key.empty()) {
    out += ",\"key\":";
    AppendJsonString(out, frame.key);
  }
  if (frame.rising.has_value()) {
    out += ",\"rising\":";
    AppendNumber(out, *frame.rising);
  }
  if (frame.compared[0].has_value()) {
    out += ",\"compared\":[";
    AppendJsonString(out, RoleName(*frame.compared[0]));
    if (frame.compared[1].has_value()) {
      out += ',';
      AppendJsonString(out, RoleName(*frame.compared[1]));
    }
    out += ']';
  }
  out += '}';
}

// Appends frames `from` to `to` of `frames` as an array, each path written
// as the change from the path of the frame before it, the very first from
// none, and the first of the part from none too when `first` says so (or
// when the frame before is not kept). Only frames kept can be written: a
// part asked for outside them, which the explorer could not make again
// (Explorer::FramesFrom), is cut to them.
void AppendFrames(JsonOut& out, const SubSteps& frames, std::size_t from, std::size_t to,
                  FirstPath first = FirstPath::kGoesOn) {
  from = std::clamp(from, frames.KeptFrom(), frames.KeptTo());
  to = std::clamp(to, from, frames.KeptTo());
  out += '[';
  std::span<const std::size_t> before;
  if (first == FirstPath::kGoesOn && from > frames.KeptFrom()) {
    before = frames[from - 1].highlight.path;
  }
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) {
      out += ',';
    }
    const Frame frame = frames[i];
    AppendFrame(out, frame, before);
    before = frame.highlight.path;
  }
  out += ']';
}

void AppendLoose(JsonOut& out, const LooseNode& loose) {
  out += "{\"id\":";
  AppendNumber(out, loose.id);
  out += ",\"beside\":";
  if (loose.beside.has_value()) {
    AppendNumber(out, *loose.beside);
  } else {
    out += "null";
  }
  out += loose.linked ? ",\"linked\":true}" : ",\"linked\":false}";
}

void AppendPicture(JsonOut& out, const Picture& picture) {
  out += "{\"levels\":";
  AppendNumber(out, picture.levels);
  out += ",\"root\":";
  if (picture.empty) {
    out += "null";
  } else {
    AppendNumber(out, picture.root);
  }
  out += ",\"records\":";
  AppendNumber(out, picture.records);
  out += ",\"loose\":";
  AppendArray(out, picture.loose, AppendLoose);
  out += ",\"earlier\":";
  AppendArray(out, picture.earlier, AppendNode);
  out += ",\"added\":";
  AppendArray(out, picture.added, AppendNumber<std::size_t>);
  out += '}';
}

// Where the records the tree stores are in the step's tree: those that a
// descent from Root reaches, those below a loose node that no slot leads
// to yet, and the rest, older records of a repeated key, behind a slot
// between two equal separators (their keys shown as the nodes show them).
struct RecordsReached {
  std::size_t reachable = 0;
  std::size_t waiting = 0;
  std::size_t older = 0;
  std::set<std::string> olderKeys;
};

// Whether two of the records inserted up to the step shown, the start's
// included, have the same key: only then can a record lie where no descent
// goes, and only then is the tree walked to count them.
bool KeysRepeat(const Explorer& explorer) {
  std::unordered_set<std::string_view> keys;
  const auto repeats = [&keys](const Record& record) {
    return !keys.insert(std::string_view(record.key)).second;
  };
  if (explorer.StartOf() == Explorer::Start::kSamples &&
      std::any_of(SampleRecords().begin(), SampleRecords().end(), repeats)) {
    return true;
  }
  return std::any_of(explorer.Records().begin(), explorer.Records().end(), repeats);
}

// The records of the leaves that the child slots lead to from node `start`
// through the views, each node once (`seen` spans the calls); `visit` sees
// each node so reached.
template <typename Visit>
std::size_t RecordsBelow(const NodeViews& views, std::size_t start, std::vector<bool>& seen,
                         Visit visit) {
  std::size_t records = 0;
  std::vector<std::size_t> stack{start};
  while (!stack.empty()) {
    const std::size_t id = stack.back();
    stack.pop_back();
    const NodeView* view = id < seen.size() ? views.Of(id) : nullptr;
    if (view == nullptr || seen[id]) {
      continue;
    }
    seen[id] = true;
    visit(*view);
    for (const SlotView& slot : view->slots) {
      if (slot.kind == SlotKind::kChild) {
        stack.push_back(slot.child);
      }
    }
    if (view->isLeaf) {
      records += static_cast<std::size_t>(
          std::count_if(view->keys.begin(), view->keys.end(),
                        [](const AnsiString& key) { return !key.empty(); }));
    }
  }
  return records;
}

RecordsReached ReachedOf(const Explorer& explorer) {
  RecordsReached reached;
  const std::size_t stored = explorer.Stored();
  if (!KeysRepeat(explorer) || !explorer.Views().Root().has_value()) {
    reached.reachable = explorer.Views().Root().has_value() ? stored : 0;
    return reached;
  }
  const NodeViews& views = explorer.Views();
  std::vector<bool> seen(explorer.Numbered(), false);
  reached.reachable = RecordsBelow(views, *views.Root(), seen, [&reached](const NodeView& node) {
    // The slot between two equal separators, which no descent follows.
    if (!node.isLeaf && !node.keys[0].empty() && node.keys[0] == node.keys[1] &&
        node.slots[1].kind == SlotKind::kNotSelected) {
      reached.olderKeys.insert(ShowKey(node.keys[0]));
    }
  });
  if (!explorer.Pictures().empty()) {
    for (const LooseNode& loose : explorer.Pictures().back().loose) {
      if (!loose.linked) {
        reached.waiting += RecordsBelow(views, loose.id, seen, [](const NodeView&) {});
      }
    }
  }
  const std::size_t found = reached.reachable + reached.waiting;
  reached.older = stored > found ? stored - found : 0;
  if (reached.older == 0) {
    reached.olderKeys.clear();
  }
  return reached;
}

void AppendReached(JsonOut& out, const RecordsReached& reached) {
  out += ",\"reachable\":";
  AppendNumber(out, reached.reachable);
  out += ",\"waiting\":";
  AppendNumber(out, reached.waiting);
  out += ",\"older\":";
  AppendNumber(out, reached.older);
  out += ",\"olderKeys\":";
  AppendArray(out, reached.olderKeys,
              [](JsonOut& to, const std::string& key) { AppendJsonString(to, key); });
}

// Whether node `id` is a changed node: its view changed since the page last
// read the state (NodeViews::Unread), and it has one (an id can be unread
// with no view when memory ran out as it was viewed).
bool Changed(const NodeViews& views, std::size_t id) {
  return views.IsUnread(id) && views.Of(id) != nullptr;
}

// How many nodes changed.
std::size_t ChangedCount(const NodeViews& views) {
  const std::vector<std::size_t>& unread = views.Unread();
  return static_cast<std::size_t>(std::count_if(
      unread.begin(), unread.end(), [&views](std::size_t id) { return views.Of(id) != nullptr; }));
}

// The changed nodes numbered `from` or more, in the order of their numbers:
// at most `count` of them, and the number of the first one after those
// (none past the last). Parts read one after another join into the nodes
// read whole.
struct ChangedPart {
  std::vector<const NodeView*> nodes;
  std::optional<std::size_t> next;
};

ChangedPart ChangedFrom(const NodeViews& views, std::size_t from, std::size_t count) {
  ChangedPart part;
  for (std::size_t id = from; id < views.UnreadEnd(); ++id) {
    if (!Changed(views, id)) {
      continue;
    }
    if (part.nodes.size() == count) {
      part.next = id;
      break;
    }
    part.nodes.push_back(views.Of(id));
  }
  return part;
}

// Appends `number`, or null when there is none.
void AppendNumberOrNull(JsonOut& out, const std::optional<std::size_t>& number) {
  if (number.has_value()) {
    AppendNumber(out, *number);
  } else {
    out += "null";
  }
}

void AppendNodes(JsonOut& out, const std::vector<const NodeView*>& nodes) {
  AppendArray(out, nodes, [](JsonOut& to, const NodeView* view) { AppendNode(to, *view); });
}

}  // namespace

const SubSteps& FramesReady(Explorer& explorer, std::size_t from, std::size_t count,
                            FirstPath first) {
  // A part that goes on from the frames before it writes its first path as
  // the change from the path of the frame before it.
  const bool before = first == FirstPath::kGoesOn && from > 0;
  return explorer.FramesFrom(before ? from - 1 : from,
                             before && count < SIZE_MAX ? count + 1 : count);
}

std::string StateJson(Explorer& explorer, std::size_t mostFrames, std::size_t mostNodes) {
  const SubSteps& frames = FramesReady(explorer, 0, mostFrames, FirstPath::kGoesOn);
  const NodeViews& views = explorer.Views();
  const ChangedPart changed = ChangedFrom(views, 0, mostNodes);
  const std::size_t changedCount = ChangedCount(views);
  const RecordsReached reached = ReachedOf(explorer);
  return Written(
      [&explorer, &views, &changed, changedCount, &frames, &reached, mostFrames](JsonOut& out) {
        out += "{\"levels\":";
        AppendNumber(out, explorer.Levels());
        out += ",\"step\":";
        AppendNumber(out, explorer.Step());
        out += ",\"steps\":";
        AppendNumber(out, explorer.Steps());
        out += ",\"texts\":";
        AppendTexts(out, explorer.Text(), explorer.TextEnds());
        out += ",\"stored\":";
        AppendNumber(out, explorer.Stored());
        out += ",\"root\":";
        AppendNumberOrNull(out, views.Root());
        out += ",\"nodes\":";
        AppendNodes(out, changed.nodes);
        out += ",\"nodeCount\":";
        AppendNumber(out, changedCount);
        out += ",\"nodesNext\":";
        AppendNumberOrNull(out, changed.next);
        out += ",\"marks\":";
        AppendList(out, '{', '}', explorer.Marks(),
                   [](JsonOut& to, const std::pair<std::size_t, Mark>& mark) {
                     AppendById(to, mark.first, MarkName(mark.second));
                   });
        out += ",\"frames\":";
        AppendFrames(out, frames, 0, std::min(mostFrames, frames.size()));
        out += ",\"pictures\":";
        AppendArray(out, explorer.Pictures(), AppendPicture);
        out += ",\"numbered\":";
        AppendNumber(out, explorer.Numbered());
        AppendReached(out, reached);
        out += ",\"frameCount\":";
        AppendNumber(out, frames.size());
        out += '}';
      });
}

std::string NodesJson(const Explorer& explorer, std::size_t from, std::size_t count) {
  const ChangedPart changed = ChangedFrom(explorer.Views(), from, count);
  return Written([&changed](JsonOut& out) {
    out += "{\"nodes\":";
    AppendNodes(out, changed.nodes);
    out += ",\"next\":";
    AppendNumberOrNull(out, changed.next);
    out += '}';
  });
}

std::string FramesJson(Explorer& explorer, std::size_t from, std::size_t count, FirstPath first) {
  const SubSteps& frames = FramesReady(explorer, from, count, first);
  const std::size_t start = std::min(from, frames.size());
  const std::size_t end = start + std::min(count, frames.size() - start);
  return Written(
      [&frames, start, end, first](JsonOut& out) { AppendFrames(out, frames, start, end, first); });
}

std::string LookupJson(const Explorer::Lookup& lookup) {
  return Written([&lookup](JsonOut& out) {
    out += "{\"answer\":";
    AppendNumber(out, lookup.answer);
    out += ",\"frames\":";
    AppendFrames(out, lookup.frames, 0, lookup.frames.size());
    out += '}';
  });
}

void AppendOutcomeJson(std::string& out, Explorer::Outcome outcome, std::string_view text,
                       std::span<const std::size_t> textEnds, const OverBudget& over) {
  switch (outcome) {
    case Explorer::Outcome::kOverBudget: {
      out += R"({"stored":false,"kind":"overBudget","what":)";
      JsonOut json(&out);
      AppendJsonString(json, over.what);
      out += ",\"would\":";
      AppendNumber(json, over.would);
      out += ",\"most\":";
      AppendNumber(json, over.most);
      if (over.ahead) {
        out += ",\"ahead\":true";
      }
      out += ",\"reason\":";
      AppendJsonString(json, over.Reason());
      out += '}';
      return;
    }
    case Explorer::Outcome::kEmptyKey:
      out += R"({"stored":false,"kind":"emptyKey","reason":"empty key"})";
      return;
    case Explorer::Outcome::kKeyTooLong:
      out += R"({"stored":false,"kind":"keyTooLong","reason":"key too long"})";
      return;
    case Explorer::Outcome::kOutOfMemory:
      out += kOutOfMemoryOutcomeJson;
      return;
    case Explorer::Outcome::kStored:
      break;
  }
  out += R"({"stored":true,"texts":)";
  JsonOut texts(&out);
  AppendTexts(texts, text, textEnds);
  out += '}';
}

std::string OverBudgetJson(const OverBudget& over) {
  std::string out;
  AppendOutcomeJson(out, Explorer::Outcome::kOverBudget, {}, {}, over);
  return out;
}

}  // namespace vornal

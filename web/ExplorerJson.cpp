#include "web/ExplorerJson.h"

#include <string_view>

#include "dot/ShownBytes.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// `text` as a JSON string. Bytes outside printable ASCII become \u00NN, so
// the result is printable ASCII whatever `text` holds.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      if (c == '"' || c == '\\') {
        out += '\\';
      }
      out += c;
    }
  }
  return out + "\"";
}

std::string_view MarkName(Mark mark) {
  switch (mark) {
    case Mark::kChanged:
      return "changed";
    case Mark::kMade:
      return "made";
    case Mark::kNone:
      break;
  }
  return "";
}

std::string SlotJson(const SlotView& slot) {
  switch (slot.kind) {
    case SlotKind::kChild:
      return std::to_string(slot.child);
    case SlotKind::kNotSelected:
      return "\"unselected\"";
    case SlotKind::kMissing:
      return "\"missing\"";
    case SlotKind::kEmpty:
      break;
  }
  return "\"empty\"";
}

// The items, each written by `write`, as a JSON array.
template <typename Items, typename Write>
std::string Array(const Items& items, Write write) {
  std::string out = "[";
  for (const auto& item : items) {
    out += (out.size() > 1 ? "," : "") + write(item);
  }
  return out + "]";
}

std::string NodeJson(const NodeView& node, Mark mark) {
  return "{\"id\":" + std::to_string(node.id) + ",\"height\":" + std::to_string(node.height) +
         ",\"leaf\":" + (node.isLeaf ? "true" : "false") + ",\"mark\":" + Quoted(MarkName(mark)) +
         ",\"keys\":" +
         Array(
             node.keys,
             [](const AnsiString& key) { return key.empty() ? "null" : Quoted(ShowBytes(key)); }) +
         ",\"data\":" + Array(node.data, [](int32_t data) { return std::to_string(data); }) +
         ",\"slots\":" + Array(node.slots, SlotJson) + "}";
}

}  // namespace

std::string StateJson(const Explorer& explorer) {
  std::string nodes = "[";
  for (std::size_t i = 0; i < explorer.Nodes().size(); ++i) {
    nodes += (i > 0 ? "," : "") + NodeJson(explorer.Nodes()[i], explorer.Marks()[i]);
  }
  nodes += "]";
  return "{\"levels\":" + std::to_string(explorer.Levels()) +
         ",\"step\":" + std::to_string(explorer.Step()) +
         ",\"steps\":" + std::to_string(explorer.Steps()) + ",\"text\":" + Quoted(explorer.Text()) +
         ",\"nodes\":" + nodes + "}";
}

std::string LookupJson(const Explorer::Lookup& lookup) {
  return "{\"answer\":" + std::to_string(lookup.answer) +
         ",\"path\":" + Array(lookup.path, [](std::size_t id) { return std::to_string(id); }) +
         ",\"slot\":" + std::to_string(lookup.slot) + "}";
}

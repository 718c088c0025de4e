#include "web/ExplorerJson.h"

#include <string_view>

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// Appends `text` as a JSON string. Bytes outside printable ASCII become
// \u00NN, so the result is printable ASCII whatever `text` holds.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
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
  out += '"';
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

void AppendSlot(std::string& out, const SlotView& slot) {
  if (slot.kind == SlotKind::kChild) {
    out += std::to_string(slot.child);
  } else {
    AppendQuoted(out, SlotName(slot.kind));
  }
}

void AppendKey(std::string& out, const AnsiString& key) {
  if (key.empty()) {
    out += "null";
  } else {
    AppendQuoted(out, ShowBytes(key));
  }
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
  out += std::to_string(number);
}

// Appends the items, each written by `append`, as a JSON array.
template <typename Items, typename Append>
void AppendArray(std::string& out, const Items& items, Append append) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) {
      out += ',';
    }
    first = false;
    append(out, item);
  }
  out += ']';
}

void AppendNode(std::string& out, const NodeView& node, Mark mark) {
  out += "{\"id\":";
  AppendNumber(out, node.id);
  out += ",\"height\":";
  AppendNumber(out, node.height);
  out += node.isLeaf ? ",\"leaf\":true" : ",\"leaf\":false";
  out += ",\"mark\":";
  AppendQuoted(out, MarkName(mark));
  out += ",\"keys\":";
  AppendArray(out, node.keys, AppendKey);
  out += ",\"data\":";
  AppendArray(out, node.data, AppendNumber<int32_t>);
  out += ",\"slots\":";
  AppendArray(out, node.slots, AppendSlot);
  out += '}';
}

}  // namespace

std::string StateJson(const Explorer& explorer) {
  std::string out = "{\"levels\":";
  AppendNumber(out, explorer.Levels());
  out += ",\"step\":";
  AppendNumber(out, explorer.Step());
  out += ",\"steps\":";
  AppendNumber(out, explorer.Steps());
  out += ",\"text\":";
  AppendQuoted(out, explorer.Text());
  out += ",\"nodes\":[";
  for (std::size_t i = 0; i < explorer.Nodes().size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    AppendNode(out, explorer.Nodes()[i], explorer.Marks()[i]);
  }
  out += "]}";
  return out;
}

std::string LookupJson(const Explorer::Lookup& lookup) {
  std::string out = "{\"answer\":";
  AppendNumber(out, lookup.answer);
  out += ",\"path\":";
  AppendArray(out, lookup.path, AppendNumber<std::size_t>);
  out += ",\"slot\":";
  AppendNumber(out, lookup.slot);
  out += '}';
  return out;
}

}  // namespace vornal

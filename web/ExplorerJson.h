#pragma once

#include <string>

#include "web/Explorer.h"

namespace vornal {

// The explorer's answers to the page, as JSON text in printable ASCII.
//
// The state: {"levels", "step", "steps", "text", "nodes"}, the nodes in the
// order of the view, each {"id", "height", "leaf", "mark", "keys", "data",
// "slots"}. "mark" is "", "changed" or "made"; "keys" holds the two key
// slots shown as ShowBytes shows them, null for an empty slot; "slots" holds
// per child slot the child's id, or "empty", "unselected" (a pointer no
// descent follows) or "missing" (a selected null pointer).
//
// A look-up: {"answer", "path", "slot"}, the path being the node ids from
// Root down to the leaf and the slot -1 when no slot matched.

std::string StateJson(const Explorer& explorer);
std::string LookupJson(const Explorer::Lookup& lookup);

}  // namespace vornal

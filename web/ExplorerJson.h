#pragma once

#include <string>

#include "web/Explorer.h"

namespace vornal {

// The explorer's answers to the page, as JSON text in printable ASCII.
//
// The state: {"levels", "step", "steps", "text", "root", "nodes", "marks"}.
// "root" is the number of Root, null for an empty tree. "nodes" holds, in
// the order of their numbers, the nodes whose view changed since the page
// last read the state (NodeViews), each {"id", "height", "leaf", "mark",
// "keys", "data", "slots"}: the page keeps every node it was sent and draws
// those that the child slots lead to from Root. "mark" is always "" there;
// "marks" maps the numbers of the nodes the step made or changed to "made"
// or "changed". "keys" holds the two key slots shown as ShowKey shows them,
// null for an empty slot; "slots" holds per child slot the child's id, or
// "empty", "unselected" (a pointer no descent follows) or "missing" (a
// selected null pointer). Then the step's sub-steps: "frames", each
// {"sentence", "text", "picture", "up", "down", "nodes", "slots", "focus"}:
// the frame's highlight (SubSteps.h) with its path written as the change
// from the path of the frame before (the first starts from none): "up" ids
// taken off the end, then the ids of "down" put on; "nodes" maps ids to the
// roles the frame gives them, and "slots" holds {"id", "slot", "kind": "key"
// | "child", "role"}. Then "pictures", each {"levels", "root", "loose",
// "earlier", "added"}: the last picture is the tree after the step, and
// each picture before it is the one after it with the nodes of "earlier"
// put back and those of "added" taken away.
//
// A look-up: {"answer", "path", "slot", "frames"}, the path being the node
// ids from Root down to the leaf, the slot -1 when no slot matched, and the
// frames all showing the tree as it is.

std::string StateJson(const Explorer& explorer);
std::string LookupJson(const Explorer::Lookup& lookup);
// Appends the outcome of an insertion: {"stored": true, "text"} with what
// the tree wrote, or {"stored": false, "reason": "empty key" | "out of
// memory"}. It allocates nothing when `out` has room for it.
void AppendOutcomeJson(std::string& out, Explorer::Outcome outcome, const std::string& text);

}  // namespace vornal

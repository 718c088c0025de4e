#pragma once

namespace vornal {

// How one step touched a node that the page draws after it.
enum class Mark {
  kChanged,  // there before, drawn differently now: keys, integers or child slots
  kMade,     // not drawn before the step
};

}  // namespace vornal

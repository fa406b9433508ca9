// What a JSON text will cost once parsed, judged while it is scanned: a
// short text can become a large tree (many tiny values, deep nesting), so
// the bounds are checked before any tree is built, and the scan stops at the
// first bound passed.
#ifndef SHIMWELL_TOOLS_COMMON_JSON_COST_H_
#define SHIMWELL_TOOLS_COMMON_JSON_COST_H_

#include <cstddef>
#include <limits>
#include <string_view>

namespace tools {

struct JsonCostBounds {
  // Every object, array, member and element counts one, as does a value at
  // the top.
  std::size_t values = std::numeric_limits<std::size_t>::max();
  // Levels of nesting; a scalar at the top is level 1.
  std::size_t depth = std::numeric_limits<std::size_t>::max();
  // Bytes of the texts and member names once their escapes are read.
  std::size_t text_bytes = std::numeric_limits<std::size_t>::max();
};

enum class JsonCost {
  kWithin,
  kTooManyValues,
  kTooDeep,
  kTooMuchText,
  // Not one object (JsonMembersCost only), or brackets that do not pair up.
  kMalformed,
};

// Whether the value `text` holds is within `bounds`.  The scan reads the
// structure only; whether the text is JSON is left to the parser, but a
// text the scan passes parses to no more than the bounds allow.
JsonCost JsonTextCost(std::string_view text, const JsonCostBounds& bounds);

// Whether `text` holds an object of at most `max_members` members whose
// values are each within `each` (the members' names do not count).
JsonCost JsonMembersCost(std::string_view text, std::size_t max_members,
                         const JsonCostBounds& each);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_JSON_COST_H_

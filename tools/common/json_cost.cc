#include "tools/common/json_cost.h"

#include <string>

namespace tools {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool EndsScalar(char c) {
  return IsSpace(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '"';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes "\uXXXX" at `text[at]` stands for once read as UTF-8: a
// surrogate counts half of the four bytes its pair makes.
std::size_t EscapedBytes(std::string_view text, std::size_t at) {
  unsigned code = 0;
  for (std::size_t i = at + 2; i < at + 6 && i < text.size(); ++i) {
    const int digit = HexValue(text[i]);
    code = code * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
  }
  if (code < 0x80) return 1;
  if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return 2;
  return 3;
}

// One pass over the text.  A unit is what a bound applies to: the value at
// the top, or each member's value of the object at the top.
class Scan {
 public:
  Scan(std::string_view text, const JsonCostBounds& bounds, bool per_member,
       std::size_t max_members)
      : text_(text), bounds_(bounds), per_member_(per_member), max_members_(max_members) {}

  JsonCost Run() {
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (IsSpace(c) || c == ',' || c == ':') continue;
      JsonCost cost = JsonCost::kWithin;
      if (c == '"') {
        cost = String(&i);
      } else if (c == '[' || c == '{') {
        cost = Value(c);
        if (cost == JsonCost::kWithin) open_ += c;
      } else if (c == ']' || c == '}') {
        if (open_.empty() || open_.back() != (c == ']' ? '[' : '{')) return JsonCost::kMalformed;
        open_.pop_back();
      } else {
        cost = Value(c);
        while (i + 1 < text_.size() && !EndsScalar(text_[i + 1])) ++i;
      }
      if (cost != JsonCost::kWithin) return cost;
      // Only the first value at the top is read; the parser refuses or
      // ignores what follows it without building it.
      if (open_.empty()) return JsonCost::kWithin;
    }
    return open_.empty() ? JsonCost::kWithin : JsonCost::kMalformed;
  }

 private:
  // A value starts with `first` below the containers open now.
  JsonCost Value(char first) {
    if (per_member_) {
      if (open_.empty()) return first == '{' ? JsonCost::kWithin : JsonCost::kMalformed;
      if (open_.size() == 1) {
        if (++members_ > max_members_) return JsonCost::kTooManyValues;
        values_ = 0;
        text_bytes_ = 0;
      }
    }
    if (++values_ > bounds_.values) return JsonCost::kTooManyValues;
    if (open_.size() + 1 - UnitBase() > bounds_.depth) return JsonCost::kTooDeep;
    return JsonCost::kWithin;
  }

  std::size_t UnitBase() const { return per_member_ ? 1 : 0; }

  // The text starting at `*at`, a member's name or a value; `*at` ends on
  // its closing quote.
  JsonCost String(std::size_t* at) {
    std::size_t bytes = 0;
    std::size_t i = *at + 1;
    for (;; ++bytes) {
      if (i >= text_.size()) return JsonCost::kMalformed;
      if (text_[i] == '"') break;
      if (text_[i] != '\\') {
        ++i;
      } else if (i + 1 < text_.size() && text_[i + 1] == 'u') {
        bytes += EscapedBytes(text_, i) - 1;
        i += 6;
      } else {
        i += 2;
      }
    }
    *at = i;
    std::size_t next = i + 1;
    while (next < text_.size() && IsSpace(text_[next])) ++next;
    const bool name = next < text_.size() && text_[next] == ':';
    if (!name) {
      const JsonCost cost = Value('"');
      if (cost != JsonCost::kWithin) return cost;
    } else if (open_.size() <= UnitBase()) {
      return JsonCost::kWithin;  // the name of a member at the top
    }
    text_bytes_ += bytes;
    return text_bytes_ > bounds_.text_bytes ? JsonCost::kTooMuchText : JsonCost::kWithin;
  }

  std::string_view text_;
  JsonCostBounds bounds_;
  bool per_member_;
  std::size_t max_members_;
  std::string open_;  // the brackets of the containers open, outermost first
  std::size_t members_ = 0;
  std::size_t values_ = 0;
  std::size_t text_bytes_ = 0;
};

}  // namespace

JsonCost JsonTextCost(std::string_view text, const JsonCostBounds& bounds) {
  return Scan(text, bounds, false, 0).Run();
}

JsonCost JsonMembersCost(std::string_view text, std::size_t max_members,
                         const JsonCostBounds& each) {
  return Scan(text, each, true, max_members).Run();
}

}  // namespace tools

#include "tools/device/kept_cost.h"

#include <utility>
#include <vector>

namespace device {

bool WithinKeptCost(const Json::Value& value) {
  std::size_t values = 1;
  std::size_t text_bytes = 0;
  // Values still to look into, with their depth; counted when found, so
  // that the walk stops within the bound however large the value is, and
  // without recursion, so that deep nesting does not grow the stack.
  std::vector<std::pair<const Json::Value*, std::size_t>> pending{{&value, 1}};
  auto found = [&](const Json::Value& inner, std::size_t depth) {
    if (++values > kMaxKeptValues || depth > kMaxKeptDepth) return false;
    pending.emplace_back(&inner, depth);
    return true;
  };
  while (!pending.empty()) {
    const auto [next, depth] = pending.back();
    pending.pop_back();
    if (next->isString()) {
      const char* begin = nullptr;
      const char* end = nullptr;
      next->getString(&begin, &end);
      text_bytes += static_cast<std::size_t>(end - begin);
    } else if (next->isObject()) {
      for (auto member = next->begin(); member != next->end(); ++member) {
        const char* name_end = nullptr;
        const char* name = member.memberName(&name_end);
        text_bytes += static_cast<std::size_t>(name_end - name);
        if (!found(*member, depth + 1)) return false;
      }
    } else if (next->isArray()) {
      for (const Json::Value& element : *next) {
        if (!found(element, depth + 1)) return false;
      }
    }
    if (text_bytes > kMaxKeptTextBytes) return false;
  }
  return true;
}

}  // namespace device

#include "adapters/common/inbound_event_table.h"

#include <cstddef>
#include <string_view>

#include <json/value.h>

#include "runtime/json_text.h"

namespace Shimwell {

namespace {

// The event name as the table knows it: a string's characters, or "true" /
// "false" for a boolean.  Anything else names no event.  The view points
// into `inbound` or at a literal.
bool EventName(const Json::Value& inbound, std::string_view* name) {
  const Json::Value& event = inbound["event"];
  if (event.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    event.getString(&begin, &end);
    *name = std::string_view(begin, static_cast<std::size_t>(end - begin));
  } else if (event.isBool()) {
    *name = event.asBool() ? "true" : "false";
  } else {
    return false;
  }
  return !name->empty();
}

}  // namespace

void InboundEventTable::Add(const char* name, const InboundEventHandler& handler) {
  if (name == nullptr) return;
  handlers_.emplace(name, handler);  // keeps an existing entry
}

void InboundEventTable::Remove(const char* name, const void* owner) {
  if (name == nullptr) return;
  const auto entry = handlers_.find(name);
  if (entry != handlers_.end() && entry->second.owner() == owner) handlers_.erase(entry);
}

void InboundEventTable::Dispatch(const char* text) const {
  try {
    Json::Value parsed;
    if (text == nullptr || !Foundation::ReadJson(text, &parsed) || !parsed.isObject()) return;
    // Read through a const view: looking a member up must not add it.
    const Json::Value& inbound = parsed;
    std::string_view name;
    if (!EventName(inbound, &name)) return;
    const auto entry = handlers_.find(name);
    if (entry == handlers_.end() || entry->second.empty()) return;
    entry->second(inbound["params"]);
  } catch (...) {
  }
}

}  // namespace Shimwell

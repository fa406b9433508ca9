// One argument of a page event, read from its 16-byte record as the host
// reads it: value bytes 0-7, kind code at bytes 8-11.
#ifndef SHIMWELL_TOOLS_HOSTSIM_EVENT_ARGUMENT_H_
#define SHIMWELL_TOOLS_HOSTSIM_EVENT_ARGUMENT_H_

#include <cstdint>
#include <vector>

#include "runtime/event_variant.h"

namespace hostsim {

struct EventArgument {
  enum class Kind { kEmpty, kInt, kReal, kBool, kText, kText2, kUnknown };
  Kind kind = Kind::kEmpty;
  std::int32_t int_value = 0;
  double real_value = 0;
  bool bool_value = false;
  const char* text = nullptr;  // kText and kText2; may be null
  std::uint32_t code = 0;      // the kind code as found, for kUnknown
};

// The arguments of `count` records; none when `records` is null.  The texts
// point into the plug-in's records and live as long as the event call.
std::vector<EventArgument> ReadEventArguments(const Foundation::EventVariant* records, int count);

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_EVENT_ARGUMENT_H_

// What a value the device keeps costs once parsed, so that a short text
// cannot become a large tree: many tiny members or deep nesting.
#ifndef SHIMWELL_TOOLS_DEVICE_KEPT_COST_H_
#define SHIMWELL_TOOLS_DEVICE_KEPT_COST_H_

#include <cstddef>

#include <json/value.h>

namespace device {

// The values one kept value may hold: every object, array, member and
// element counts one.  About 100 bytes each once parsed, so that a kept
// value costs at most about 170 KiB with its texts.
constexpr std::size_t kMaxKeptValues = 1024;
// Levels of nesting in one kept value; a scalar at the top is level 1.
constexpr std::size_t kMaxKeptDepth = 16;
// The bytes of the texts and member names of one kept value.
constexpr std::size_t kMaxKeptTextBytes = 64 * 1024;

// Whether `value` is within every bound above.  Stops at the first bound
// passed, so that it costs no more than the bound allows.
[[nodiscard]] bool WithinKeptCost(const Json::Value& value);

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_KEPT_COST_H_

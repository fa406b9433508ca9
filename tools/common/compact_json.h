// JSON text on one line with no blanks: how the tools write JSON for pages,
// devices and each other.
#ifndef SHIMWELL_TOOLS_COMMON_COMPACT_JSON_H_
#define SHIMWELL_TOOLS_COMMON_COMPACT_JSON_H_

#include <string>

#include <json/value.h>

namespace tools {

std::string CompactJson(const Json::Value& value);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_COMPACT_JSON_H_

// Reading the JSON texts a page session meets: the page's messages and the
// texts the plug-in hands the host.
#ifndef SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_
#define SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_

#include <optional>
#include <string_view>

#include <json/value.h>

namespace ferrowyn {

// The value of `text`, or nothing when it is not JSON.  A text nested deeper
// than the reader's limit is not JSON to us.  Offsets into the text are kept
// (Json::Value::getOffsetStart).
std::optional<Json::Value> ParseJson(std::string_view text);

// The value of a page's message, read strictly: exactly one JSON value with
// nothing but white space around it; no comments, trailing commas,
// byte-order mark, duplicate keys, lone '-' or numbers with leading zeros.
std::optional<Json::Value> ParseMessage(std::string_view text);

// Whether a text anywhere in `value` holds a NUL character, which the
// plug-in's texts (C strings) cannot carry: cut there, a path would name
// another file.
[[nodiscard]] bool HoldsNulText(const Json::Value& value);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_

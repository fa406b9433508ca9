// Reading the JSON texts a page session meets: the page's messages and the
// texts the plug-in hands the host.
#ifndef SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_
#define SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <json/value.h>

namespace ferrowyn {

// The value of `text`, or nothing when it is not JSON.  A text nested deeper
// than the reader's limit is not JSON to us.  Offsets into the text are kept
// (Json::Value::getOffsetStart).
std::optional<Json::Value> ParseJson(std::string_view text);

// The values and the nesting a page's message may hold: a text within the
// message size made of tiny values would otherwise parse to a tree of
// hundreds of megabytes, and take the main thread as long to read.
constexpr std::size_t kMaxMessageValues = 4096;
constexpr std::size_t kMaxMessageDepth = 64;

// Why a page's message was not read.
enum class MessageFault {
  kNone,
  kNotJson,        // includes nesting beyond kMaxMessageDepth
  kTooManyValues,  // beyond kMaxMessageValues
};

// The value of a page's message, read strictly: exactly one JSON value with
// nothing but white space around it; no comments, trailing commas,
// byte-order mark, duplicate keys, lone '-' or numbers with leading zeros.
// The bounds above are checked as the text is scanned, before it is parsed.
std::optional<Json::Value> ParseMessage(std::string_view text, MessageFault* fault = nullptr);

// A page's message with what reading it found, read where it was received
// (the network thread) so that the main thread only handles it.
struct PageMessage {
  explicit PageMessage(std::string message_text)
      : text(std::move(message_text)), value(ParseMessage(text, &fault)) {}
  std::string text;
  MessageFault fault = MessageFault::kNone;
  std::optional<Json::Value> value;
};

// Whether a text anywhere in `value` holds a NUL character, which the
// plug-in's texts (C strings) cannot carry: cut there, a path would name
// another file.
[[nodiscard]] bool HoldsNulText(const Json::Value& value);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PAGE_JSON_H_

#include "tools/service/page_json.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <json/reader.h>

#include "tools/common/json_cost.h"

namespace ferrowyn {

namespace {

// Making a reader costs more than reading a page message, so one of each
// kind is made per thread and kept (page messages are read on the network
// thread, the plug-in's texts on the main thread).  The reader throws on a text nested deeper than
// its limit.
std::optional<Json::Value> Parse(std::string_view text, bool strict) {
  thread_local std::unique_ptr<Json::CharReader> readers[2];
  std::unique_ptr<Json::CharReader>& reader = readers[strict ? 1 : 0];
  if (!reader) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 200;
    builder["collectComments"] = false;
    if (strict) {
      builder["allowComments"] = false;
      builder["allowTrailingCommas"] = false;
      builder["allowSpecialFloats"] = false;
      builder["failIfExtra"] = true;
      builder["skipBom"] = false;
      // {"id": 3, "id": 4} could be read as either call.
      builder["rejectDupKeys"] = true;
    }
    reader.reset(builder.newCharReader());
  }
  Json::Value value;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
      return std::nullopt;
  } catch (const std::exception&) {
    reader.reset();  // not trusted again after it threw
    return std::nullopt;
  }
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `number` is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view number) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < number.size() && IsDigit(number[i])) ++i;
    return i > start;
  };
  if (i < number.size() && number[i] == '-') ++i;
  if (i < number.size() && number[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < number.size() && number[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == number.size();
}

bool IsNumberChar(char c) {
  return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether what lies outside the strings of `text` is as JSON has it: no
// '/' (the reader skips some comments even when told to allow none) and
// every number in JSON's form (the reader takes a lone '-' and leading
// zeros).
bool OutsideStringsIsStrict(std::string_view text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '/') {
      return false;
    } else if (c == '-' || IsDigit(c)) {
      std::size_t end = i;
      while (end < text.size() && IsNumberChar(text[end])) ++end;
      if (!IsJsonNumber(text.substr(i, end - i))) return false;
      i = end - 1;
    }
  }
  return true;
}

}  // namespace

std::optional<Json::Value> ParseJson(std::string_view text) { return Parse(text, false); }

std::optional<Json::Value> ParseMessage(std::string_view text, MessageFault* fault) {
  MessageFault ignored;
  if (fault == nullptr) fault = &ignored;
  switch (tools::JsonTextCost(text, {kMaxMessageValues, kMaxMessageDepth})) {
    case tools::JsonCost::kWithin:
      break;
    case tools::JsonCost::kTooManyValues:
      *fault = MessageFault::kTooManyValues;
      return std::nullopt;
    default:
      *fault = MessageFault::kNotJson;
      return std::nullopt;
  }
  std::optional<Json::Value> value =
      OutsideStringsIsStrict(text) ? Parse(text, true) : std::nullopt;
  *fault = value ? MessageFault::kNone : MessageFault::kNotJson;
  return value;
}

bool HoldsNulText(const Json::Value& value) {
  if (value.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    return value.getString(&begin, &end) && std::find(begin, end, '\0') != end;
  }
  for (const Json::Value& member : value) {
    if (HoldsNulText(member)) return true;
  }
  return false;
}

}  // namespace ferrowyn

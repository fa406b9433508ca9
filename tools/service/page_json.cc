#include "tools/service/page_json.h"

#include <exception>
#include <memory>

#include <json/reader.h>

namespace ferrowyn {

namespace {

// Making a reader costs more than reading a page message, so one of each
// kind is made per thread and kept (a session runs on the main thread
// only).  The reader throws on a text nested deeper than its limit.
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

// Whether `text` has a '/' outside its strings, where JSON has none: the
// reader skips some comments even when told to allow none.
bool HasSlashOutsideStrings(std::string_view text) {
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
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Json::Value> ParseJson(std::string_view text) { return Parse(text, false); }

std::optional<Json::Value> ParseMessage(std::string_view text) {
  if (HasSlashOutsideStrings(text)) return std::nullopt;
  return Parse(text, true);
}

}  // namespace ferrowyn

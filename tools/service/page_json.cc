#include "tools/service/page_json.h"

#include <exception>
#include <memory>

#include <json/reader.h>

namespace ferrowyn {

// Making a reader costs more than reading a page message, so one is made
// per thread and kept (a session runs on the main thread only).  The reader
// throws on a text nested deeper than its limit.
std::optional<Json::Value> ParseJson(std::string_view text) {
  thread_local std::unique_ptr<Json::CharReader> reader;
  if (!reader) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 200;
    builder["collectComments"] = false;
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

}  // namespace ferrowyn

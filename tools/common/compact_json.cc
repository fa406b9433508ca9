#include "tools/common/compact_json.h"

#include <memory>
#include <sstream>

#include <json/writer.h>

namespace tools {
namespace {

// JsonCpp's own compact text of `value`.  Making a writer costs more than
// writing a short message, so each thread makes one and keeps it.
std::string JsonCppCompact(const Json::Value& value) {
  thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
  }();
  std::ostringstream text;
  writer->write(value, &text);
  return text.str();
}

// Printable ASCII without quote or backslash stands in JSON as it is.
bool Plain(const char* begin, const char* end) {
  for (const char* c = begin; c != end; ++c) {
    if (*c < 0x20 || *c > 0x7e || *c == '"' || *c == '\\') return false;
  }
  return true;
}

void PutString(const char* begin, const char* end, std::string* out) {
  if (Plain(begin, end)) {
    out->push_back('"');
    out->append(begin, end);
    out->push_back('"');
  } else {
    // Escapes and the \u form of other characters exactly as JsonCpp does.
    out->append(JsonCppCompact(Json::Value(begin, end)));
  }
}

void Put(const Json::Value& value, std::string* out) {
  switch (value.type()) {
    case Json::nullValue:
      out->append("null");
      break;
    case Json::intValue:
      out->append(Json::valueToString(value.asLargestInt()));
      break;
    case Json::uintValue:
      out->append(Json::valueToString(value.asLargestUInt()));
      break;
    case Json::realValue:
      out->append(Json::valueToString(value.asDouble()));
      break;
    case Json::booleanValue:
      out->append(value.asBool() ? "true" : "false");
      break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      value.getString(&begin, &end);
      PutString(begin, end, out);
      break;
    }
    case Json::arrayValue: {
      out->push_back('[');
      for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
        if (i > 0) out->push_back(',');
        Put(value[i], out);
      }
      out->push_back(']');
      break;
    }
    case Json::objectValue: {
      out->push_back('{');
      bool first = true;
      for (auto member = value.begin(); member != value.end(); ++member) {
        if (!first) out->push_back(',');
        first = false;
        const char* name_end = nullptr;
        const char* name = member.memberName(&name_end);
        PutString(name, name_end, out);
        out->push_back(':');
        Put(*member, out);
      }
      out->push_back('}');
      break;
    }
  }
}

}  // namespace

std::string CompactJson(const Json::Value& value) {
  std::string text;
  text.reserve(64);
  Put(value, &text);
  return text;
}

}  // namespace tools

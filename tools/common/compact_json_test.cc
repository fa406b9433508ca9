/*
 * Checks CompactJson against JsonCpp's own writer with indentation off: each sample value, from
 * extreme integers, NaN and strings holding a NUL to nested objects, must come out as the same
 * bytes, and comments the parser accepted must not show in the text.
 */
#include "tools/common/compact_json.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

namespace tools {
namespace {

// Uses JsonCpp's default reader settings, which accept comments; a text that fails to parse fails
// the test, and the value is returned anyway.
Json::Value Parsed(const std::string& text) {
  Json::Value value;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
      << text << errors;
  return value;
}

// The text must be JsonCpp's own compact text, byte for byte: pages and the
// plug-in have always read that.
TEST(CompactJsonTest, WritesWhatJsonCppWrites) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  // The samples reach every branch of Put, and the strings with control, non-ASCII or escaped
  // characters take the path that hands over to JsonCpp.
  const Json::Value values[] = {
      Json::Value(),
      Json::Value(true),
      Json::Value(-7),
      Json::Value(Json::Value::maxLargestUInt),
      Json::Value(Json::Value::minLargestInt),
      Json::Value(0.1 + 0.2),
      Json::Value(2.0),
      Json::Value(1e300),
      Json::Value(std::numeric_limits<double>::quiet_NaN()),
      Json::Value(-std::numeric_limits<double>::infinity()),
      Json::Value(std::string("nul \0 inside", 12)),
      Json::Value(Json::arrayValue),
      Json::Value(Json::objectValue),
      Parsed(R"({"b": [1, 2.5, "x"], "a": {"": null, "c/d": []}, "q\"uote": "back\\slash"})"),
      Parsed(
          R"(["tab\t", "line\n", "\u0001", "\u007f", "caf\u00e9", "\ud83d\ude00", "</script>"])"),
      Parsed(R"({"é": {"deep": [[[{"x": -0.0}]]]}})"),
  };
  for (const Json::Value& value : values) {
    EXPECT_EQ(CompactJson(value), Json::writeString(builder, value));
  }
}

TEST(CompactJsonTest, LeavesOutCommentsAPageSent) {
  Json::Value value = Parsed(R"({"a": 1 /* note */, "b": [2] // end
  })");
  // Members keep the parsed order, a before b.
  EXPECT_EQ(CompactJson(value), R"({"a":1,"b":[2]})");
}

}  // namespace
}  // namespace tools

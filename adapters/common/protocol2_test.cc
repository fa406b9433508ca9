// The held type of a reply's "result" decides which casts of the page
// methods succeed, and no script shows it directly.
#include "adapters/common/protocol2.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace Shimwell {
namespace {

// One input text paired with the type its parsed Any should hold.
struct ReplyCase {
  const char* reply;
  const Foundation::TypeIdentity* held;  // null: the Any is empty
};

TEST(ParseReply, HeldTypeFollowsTheJsonTypeOfResult) {
  // The integer rows sit on each edge of the int and unsigned int ranges and one past it, so every
  // cut-over in the conversion is checked. 2.0 and 1e3 stay double because their JSON type is
  // real. An object without a result, a bare number and an array all hold a null Json::Value,
  // while empty, truncated or non-JSON text gives an empty Any.
  const ReplyCase cases[] = {
      {R"({"result": true})", &Foundation::TypeOf<bool>()},
      {R"({"result": 7})", &Foundation::TypeOf<int>()},
      {R"({"result": -2147483648})", &Foundation::TypeOf<int>()},
      {R"({"result": 2147483648})", &Foundation::TypeOf<unsigned int>()},
      {R"({"result": 4294967295})", &Foundation::TypeOf<unsigned int>()},
      {R"({"result": 4294967296})", &Foundation::TypeOf<double>()},
      {R"({"result": -2147483649})", &Foundation::TypeOf<double>()},
      {R"({"result": 1.5})", &Foundation::TypeOf<double>()},
      {R"({"result": 2.0})", &Foundation::TypeOf<double>()},
      {R"({"result": 1e3})", &Foundation::TypeOf<double>()},
      {R"({"result": "abc"})", &Foundation::TypeOf<std::string>()},
      {R"({"result": [1]})", &Foundation::TypeOf<Json::Value>()},
      {R"({"result": null})", &Foundation::TypeOf<Json::Value>()},
      {R"({})", &Foundation::TypeOf<Json::Value>()},
      {R"(5)", &Foundation::TypeOf<Json::Value>()},
      {R"(["result", 1])", &Foundation::TypeOf<Json::Value>()},
      {"", nullptr},
      {"{\"result\": ", nullptr},
      {"not json", nullptr},
  };
  for (const ReplyCase& c : cases) {
    const Foundation::Any value = ParseReply(c.reply);
    if (c.held == nullptr) {
      EXPECT_TRUE(value.empty()) << c.reply;
    } else {
      // Types are compared by their decorated names as strings, and the reply text is streamed out
      // so a failing row can be told apart.
      EXPECT_STREQ(value.type().decorated_name(), c.held->decorated_name()) << c.reply;
    }
  }
}

TEST(ParseReply, ValuesSurviveTheConversion) {
  // 4294967295 is the top of the unsigned range and must come back unchanged.
  EXPECT_EQ(Foundation::AnyCast<unsigned int>(ParseReply(R"({"result": 4294967295})")),
            4294967295U);
  // The escaped slash checks that JSON escapes are decoded on the way through.
  EXPECT_EQ(Foundation::AnyCast<std::string>(ParseReply(R"({"result": "a\/b"})")), "a/b");
  EXPECT_EQ(Foundation::AnyCast<Json::Value>(ParseReply(R"({"result": [1, {"a": 2}]})"))[1]["a"],
            2);
  // A top-level array parses but is not an object, so its result is a null Json::Value.
  EXPECT_EQ(Foundation::AnyCast<Json::Value>(ParseReply("[1]")), Json::Value());
}

TEST(ParseReply, HostileNestingIsAReplyThatDoesNotParse) {
  // This builds 100000 nested brackets, which the reader must refuse as a parse failure giving an
  // empty Any, without throwing.
  const std::string deep =
      R"({"result": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  Foundation::Any value;
  EXPECT_NO_THROW(value = ParseReply(deep));
  EXPECT_TRUE(value.empty());
}

}  // namespace
}  // namespace Shimwell

#include "tools/common/json_cost.h"

#include <string>

#include <gtest/gtest.h>

namespace tools {
namespace {

std::string Repeated(const std::string& part, std::size_t times, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += (i == 0 ? "" : between) + part;
  return text;
}

TEST(JsonCostTest, AWholeValueIsCountedAsItIsScanned) {
  const JsonCostBounds bounds{8, 3, 10};
  struct Case {
    std::string text;
    JsonCost cost;
  } const cases[] = {
      {"7", JsonCost::kWithin},
      {R"({"a": [1, 2], "b": {"c": "text"}})", JsonCost::kWithin},  // 6 values, depth 3
      {"[" + Repeated("0", 7, ",") + "]", JsonCost::kWithin},
      {"[" + Repeated("0", 8, ",") + "]", JsonCost::kTooManyValues},
      {"[[[]]]", JsonCost::kWithin},
      {"[[[[]]]]", JsonCost::kTooDeep},
      {R"(["0123456789"])", JsonCost::kWithin},
      {R"(["0123456789a"])", JsonCost::kTooMuchText},
      {R"({"names": 1, "counts": 2})", JsonCost::kTooMuchText},
      // Escapes count as the bytes they stand for.
      {R"(["\u00e9\u00e9\u00e9\u00e9\u00e9"])", JsonCost::kWithin},
      {R"(["\u20ac\u20ac\u20ac\u20ac"])", JsonCost::kTooMuchText},
      {R"(["\"\"\"\"\"\"\"\"\"\""])", JsonCost::kWithin},
      {R"(["a,]}{[:"])", JsonCost::kWithin},  // brackets inside a text are text
      {"[1, 2}", JsonCost::kMalformed},
      {"]", JsonCost::kMalformed},
      {R"(["unended)", JsonCost::kMalformed},
      // Only the first value is read; what follows is the parser's to refuse.
      {"[1] " + Repeated("[0]", 20, ","), JsonCost::kWithin},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonTextCost(c.text, bounds), c.cost) << c.text;
}

TEST(JsonCostTest, TheScanStopsAtTheFirstExcess) {
  // A text that would only be found malformed at its end is refused for
  // its count long before.
  const std::string text = "[" + Repeated("0", 1000000, ",");
  EXPECT_EQ(JsonTextCost(text, {100, 10, 100}), JsonCost::kTooManyValues);
  EXPECT_EQ(JsonTextCost(std::string(1000000, '['), {100, 10, 100}), JsonCost::kTooDeep);
}

TEST(JsonCostTest, EachMemberOfAnObjectIsBoundOnItsOwn) {
  const JsonCostBounds each{3, 2, 4};
  struct Case {
    std::string text;
    JsonCost cost;
  } const cases[] = {
      {"{}", JsonCost::kWithin},
      // Three members of three values each; the names at the top are free.
      {R"({"a long name": [1, 2], "another one": ["abcd"], "c": {"d": 1}})", JsonCost::kWithin},
      {R"({"a": [1, 2, 3]})", JsonCost::kTooManyValues},
      {R"({"a": [[1]]})", JsonCost::kTooDeep},
      {R"({"a": ["abcde"]})", JsonCost::kTooMuchText},
      {R"({"a": {"bcdef": 1}})", JsonCost::kTooMuchText},
      {R"({"a": 1, "b": 2, "c": 3, "d": 4})", JsonCost::kTooManyValues},
      {"[1]", JsonCost::kMalformed},
      {"1", JsonCost::kMalformed},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonMembersCost(c.text, 3, each), c.cost) << c.text;
}

}  // namespace
}  // namespace tools

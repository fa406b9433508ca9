#include "tools/service/view_state_change.h"

#include <gtest/gtest.h>

#include "testing/json_object.h"

namespace ferrowyn {
namespace {

using tools::test::JsonObject;

// The whole state goes out once; after it only parts whose text moved, and
// members that went away as removed.
TEST(ViewStateChangeTest, SendsWhatMovedAfterTheWhole) {
  ViewStateChange change;
  change.Compare({"split"}, 1);
  change.CompareMembers({"shapes"}, JsonObject({{"clip", 1}, {"line", 2}}));
  change.Moved({"analysis", "shapes", "7"}, JsonObject({{"view", 0}}));
  EXPECT_EQ(
      change.TakeWhole(JsonObject({{"shapes", Json::Value(Json::objectValue)}})),
      R"({"viewState":{"analysis":{"shapes":{"7":{"view":0}}},"shapes":{"clip":1,"line":2},"split":1}})");

  change.Compare({"split"}, 1);
  change.CompareMembers({"shapes"}, JsonObject({{"clip", 1}, {"line", 2}}));
  EXPECT_TRUE(change.empty()) << "nothing moved";

  change.Compare({"split"}, 4);
  change.CompareMembers({"shapes"}, JsonObject({{"clip", 3}}));
  change.Moved({"analysis", "shapes", "7"}, Json::Value());
  EXPECT_EQ(change.TakeChange(),
            R"({"viewChange":{"removed":[["shapes","line"],["analysis","shapes","7"]],)"
            R"("set":[{"path":["split"],"value":4},{"path":["shapes","clip"],"value":3}]}})");
  EXPECT_TRUE(change.empty());
}

// Within one change a part goes out once, as it is at the end; a part made
// and removed again before the page heard of it is not sent at all.
TEST(ViewStateChangeTest, APartMovedTwiceGoesOutOnce) {
  ViewStateChange change;
  change.TakeWhole(Json::Value(Json::objectValue));
  change.Moved({"analysis", "shapes", "1"}, 1);
  change.Moved({"analysis", "shapes", "1"}, 2);
  change.Moved({"analysis", "shapes", "2"}, 1);
  change.Moved({"analysis", "shapes", "2"}, Json::Value());
  EXPECT_EQ(
      change.TakeChange(),
      R"({"viewChange":{"removed":[],"set":[{"path":["analysis","shapes","1"],"value":2}]}})");
}

}  // namespace
}  // namespace ferrowyn

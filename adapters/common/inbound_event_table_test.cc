// The table the companions share: whose entry a removal takes, and what a
// handler throws.
#include "adapters/common/inbound_event_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <json/value.h>

namespace Shimwell {
namespace {

// Stands in for an adapter that adds its events to the table.
class OtherAdapter {
 public:
  void First(const Json::Value& params) { calls.push_back("first " + params["n"].asString()); }
  void Second(const Json::Value& params) { calls.push_back("second " + params["n"].asString()); }
  std::vector<std::string> calls;
};

TEST(InboundEventTable, RemovingTakesOnlyTheOwnersEntry) {
  InboundEventTable table;
  OtherAdapter owner;
  OtherAdapter stranger;
  table.Add("DownLoadError", InboundEventHandler(&owner, &OtherAdapter::First));
  // Another object does not own the entry, nor does the entry of another name.
  table.Remove("DownLoadError", &stranger);
  table.Remove("OtherEvent", &owner);
  table.Dispatch(R"({"event": "DownLoadError", "params": {"n": "1"}})");

  table.Remove("DownLoadError", &owner);
  table.Dispatch(R"({"event": "DownLoadError", "params": {"n": "2"}})");
  EXPECT_EQ(owner.calls, std::vector<std::string>{"first 1"});
  EXPECT_TRUE(stranger.calls.empty());

  // The name is free again for whoever comes next.
  table.Add("DownLoadError", InboundEventHandler(&stranger, &OtherAdapter::Second));
  table.Dispatch(R"({"event": "DownLoadError", "params": {"n": "3"}})");
  EXPECT_EQ(stranger.calls, std::vector<std::string>{"second 3"});
}

TEST(InboundEventTable, HandlerExceptionsStayInsideThePlugIn) {
  InboundEventTable table;
  struct Thrower {
    void Throw(const Json::Value&) { throw std::runtime_error("handler failed"); }
  } thrower;
  table.Add("Boom", InboundEventHandler(&thrower, &Thrower::Throw));
  EXPECT_NO_THROW(table.Dispatch(R"({"event": "Boom"})"));
}

}  // namespace
}  // namespace Shimwell

// The envelope every adapter fires page events with: the records the host
// sees during the call, and the null array of an event without arguments.
#include "adapters/common/page_event.h"

#include "adapters/common/json_members.h"
#include "adapters/common/protocol2.h"
#include "testing/fake_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Shimwell {
namespace {

// One event with an argument from every factory, so the host's view of each record's kind and
// value can be checked in order.
TEST(FirePageEvent, HostSeesEveryKindInOrder) {
  FakeHost host;
  FirePageEvent(&host.context, "Mixed",
                {EventArg::Int(-7), EventArg::Real(1.5), EventArg::Bool(true),
                 EventArg::Text("abc"), EventArg::Text("")});
  ASSERT_EQ(host.events.size(), 1U);
  EXPECT_EQ(host.events[0].name, "Mixed");
  // Both text arguments carry the same kind; the empty one reaches the host as a null pointer.
  EXPECT_EQ(host.events[0].kinds, (std::vector<std::uint32_t>{5, 10, 11, 12, 12}));
  EXPECT_EQ(host.events[0].values,
            (std::vector<std::string>{"-7", "1.500000", "true", "abc", "<null>"}));
}

// An empty list goes out as a null array rather than a pointer to unused stack records.
TEST(FirePageEvent, NoArgumentsGoOutAsANullArray) {
  FakeHost host;
  FirePageEvent(&host.context, "RecordDiskFull", {});
  ASSERT_EQ(host.events.size(), 1U);
  EXPECT_TRUE(host.events[0].null_array);
  EXPECT_TRUE(host.events[0].kinds.empty());
}

TEST(FirePageEvent, MoreArgumentsThanRecordsAreRefused) {
  // Eight arguments, one more than the records hold; the length check throws before anything is
  // written, so the host sees no event.
  const std::vector<EventArg> eight(kMaxEventArgs + 1, EventArg::Int(0));
  FakeHost host;
  EXPECT_THROW(FirePageEvent(&host.context, "TooLong", eight), std::length_error);
  EXPECT_TRUE(host.events.empty());
}

// JsonCpp writes object members in name order; the styled layout indents three spaces per level
// and the compact one keeps everything on one line, both ending in a newline.
TEST(Messages, StyledAndCompactLayouts) {
  EXPECT_EQ(
      StyledMessage("CatchPicture", Members({{"name", ""}})),
      "{\n   \"event\" : \"CatchPicture\",\n   \"params\" : {\n      \"name\" : \"\"\n   }\n}\n");
  EXPECT_EQ(
      CompactMessage(
          "configFileExport",
          Members({{"code", 200}, {"errorCode", 200}, {"reqURL", ""}, {"statueCode", ""}})),
      "{ \"event\" : \"configFileExport\", \"params\" : { \"code\" : 200, \"errorCode\" : 200, "
      "\"reqURL\" : \"\", \"statueCode\" : \"\" } }\n");
}

}  // namespace
}  // namespace Shimwell

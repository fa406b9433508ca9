// The envelope every adapter fires page events with: the records the host
// sees during the call, and the null array of an event without arguments.
#include "adapters/live/page_event.h"

#include "adapters/live/protocol2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Shimwell {
namespace {

using Foundation::EventVariant;

// What the host saw of one event call, copied during the call.
struct Seen {
  std::string name;
  // True when the host got a null records pointer. FirePageEvent sends that for an event with no
  // arguments, as the second test checks.
  bool null_array = false;
  // The raw kind() codes, one per record and in record order, so a test can compare them as plain
  // numbers.
  std::vector<std::uint32_t> kinds;
  std::vector<std::string> values;
};

// Points context.FirePageEvent at its own Fire through a delegate bound to this, so the object
// must stay at one address while the context is in use.
class RecordingHost {
 public:
  RecordingHost() {
    context.FirePageEvent =
        fastdelegate::MakeDelegate<&RecordingHost::Fire>(this);
  }
  // Reads exactly count records. With a null array the count is expected to be zero, so the loop
  // never touches records.
  void Fire(const char* name, EventVariant* records, int count) {
    Seen event{name, records == nullptr, {}, {}};
    for (int i = 0; i < count; ++i) {
      const EventVariant& r = records[i];
      event.kinds.push_back(r.kind());
      switch (r.kind()) {
        // std::to_string prints doubles with six decimals, so Real(1.5) is recorded as "1.500000".
        case EventVariant::kInt: event.values.push_back(std::to_string(r.AsInt())); break;
        case EventVariant::kReal: event.values.push_back(std::to_string(r.AsReal())); break;
        case EventVariant::kBool: event.values.push_back(r.AsBool() ? "true" : "false"); break;
        // Every kind other than int, real and bool is read as text. A null text pointer is
        // recorded as "<null>", which is how the empty Text("") in the first test reaches the
        // host.
        default: event.values.push_back(r.AsText() == nullptr ? "<null>" : r.AsText()); break;
      }
    }
    seen.push_back(event);
  }
  OrvikComponentInterface::HostContext context;
  std::vector<Seen> seen;
};

TEST(FirePageEvent, HostSeesEveryKindInOrder) {
  RecordingHost host;
  FirePageEvent(&host.context, "Mixed",
                {EventArg::Int(-7), EventArg::Real(1.5), EventArg::Bool(true), EventArg::Text("abc"),
                 EventArg::Text("")});
  ASSERT_EQ(host.seen.size(), 1U);
  EXPECT_EQ(host.seen[0].name, "Mixed");
  // Pins the raw kind codes the host sees. Both texts, the empty one included, carry the same
  // kind.
  EXPECT_EQ(host.seen[0].kinds, (std::vector<std::uint32_t>{5, 10, 11, 12, 12}));
  EXPECT_EQ(host.seen[0].values,
            (std::vector<std::string>{"-7", "1.500000", "true", "abc", "<null>"}));
}

TEST(FirePageEvent, NoArgumentsGoOutAsANullArray) {
  RecordingHost host;
  // An empty argument list must still produce exactly one call, with a null array.
  FirePageEvent(&host.context, "RecordDiskFull", {});
  ASSERT_EQ(host.seen.size(), 1U);
  EXPECT_TRUE(host.seen[0].null_array);
  EXPECT_TRUE(host.seen[0].kinds.empty());
}

TEST(FirePageEvent, MoreArgumentsThanRecordsAreRefused) {
  // One argument more than kMaxEventArgs.
  const std::vector<EventArg> eight(kMaxEventArgs + 1, EventArg::Int(0));
  RecordingHost host;
  EXPECT_THROW(FirePageEvent(&host.context, "TooLong", eight), std::length_error);
  // The refusal happens before the host is called, so nothing is recorded.
  EXPECT_TRUE(host.seen.empty());
}

TEST(Messages, StyledAndCompactLayouts) {
  // The styled layout indents by three spaces per level and ends with a newline. The compact
  // layout keeps the whole message on one line, with spaces inside the braces.
  EXPECT_EQ(StyledMessage("CatchPicture", Members({{"name", ""}})),
            "{\n   \"event\" : \"CatchPicture\",\n   \"params\" : {\n      \"name\" : \"\"\n   }\n}\n");
  EXPECT_EQ(CompactMessage("configFileExport", Members({{"code", 200},
                                                        {"errorCode", 200},
                                                        {"reqURL", ""},
                                                        {"statueCode", ""}})),
            "{ \"event\" : \"configFileExport\", \"params\" : { \"code\" : 200, \"errorCode\" : 200, "
            "\"reqURL\" : \"\", \"statueCode\" : \"\" } }\n");
}

}  // namespace
}  // namespace Shimwell

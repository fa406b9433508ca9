// What scripts through the host cannot see: the adapter's entry in the live
// view adapter's inbound table once the adapter is gone.
#include "adapters/analysis/video_analyse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/any.h"
#include "runtime/shared_ptr.h"
#include "testing/fake_host.h"

namespace Shimwell {
namespace {

using Foundation::Any;
using Foundation::CSharedPtr;
using namespace OrvikComponentInterface;

constexpr char kShapeEvent[] =
    R"({"event": "VideoAnalyzeConfig", "params": {"markedName": "Polygon"}})";

class AnalysisTest : public ::testing::Test {
 protected:
  // The sets are held empty.
  AnalysisTest() : live(Owned(new CShimwell(&host.context))) {
    host.objects[kDisplayMgrSetName] = CSharedPtr<IMultiNodeDisplayMgrSet>();
    host.objects[kPlayerMgrSetName] = CSharedPtr<IPlayerMgrSet>();
    host.objects[kDeviceManagerSetName] = CSharedPtr<IDeviceManagerSet>();
    host.objects[kCustomerInfoSetName] = CSharedPtr<ICustomerInfoSet>();
    host.objects[CShimwell::kTypeName] = live;
  }

  FakeHost host;
  CSharedPtr<CShimwell> live;
};

TEST_F(AnalysisTest, DestroyedAdapterTakesItsEntryOutOfTheTable) {
  auto* analysis = new CVideoAnalyse(&host.context);
  analysis->OnInterfaceInstantiation();
  live->HandleInboundText(kShapeEvent);
  EXPECT_EQ(host.fired, std::vector<std::string>{"VideoAnalyzeConfig"});

  delete analysis;
  live->HandleInboundText(kShapeEvent);
  EXPECT_EQ(host.fired.size(), 1U) << "the event has no handler any more";
}

// Stands in for another adapter that took the name first.
struct OtherHandler {
  void Handle(const Json::Value&) { ++calls; }
  int calls = 0;
};

TEST_F(AnalysisTest, DestroyedAdapterLeavesAnotherHandlersEntry) {
  OtherHandler other;
  live->inbound_events()->Add("VideoAnalyzeConfig",
                              InboundEventHandler(&other, &OtherHandler::Handle));
  auto* analysis = new CVideoAnalyse(&host.context);
  analysis->OnInterfaceInstantiation();
  delete analysis;

  live->HandleInboundText(kShapeEvent);
  EXPECT_EQ(other.calls, 1);
  EXPECT_TRUE(host.fired.empty());
}

TEST_F(AnalysisTest, EntryStaysInEveryJoinedTableUntilTheAdapterGoes) {
  auto* analysis = new CVideoAnalyse(&host.context);
  analysis->OnInterfaceInstantiation();
  CSharedPtr<CShimwell> next = Owned(new CShimwell(&host.context));
  host.objects[CShimwell::kTypeName] = next;
  analysis->OnInterfaceInstantiation();

  live->HandleInboundText(kShapeEvent);
  next->HandleInboundText(kShapeEvent);
  EXPECT_EQ(host.fired, (std::vector<std::string>{"VideoAnalyzeConfig", "VideoAnalyzeConfig"}));

  // Both live-view adapters outlive the analysis adapter.
  delete analysis;
  live->HandleInboundText(kShapeEvent);
  next->HandleInboundText(kShapeEvent);
  EXPECT_EQ(host.fired.size(), 2U) << "neither table holds the entry any more";
}

int live_adapters_deleted = 0;

TEST_F(AnalysisTest, AdapterOutlivingTheHostsLiveReferenceStillCleansUp) {
  live_adapters_deleted = 0;
  CSharedPtr<CShimwell> counted(new CShimwell(&host.context), [](CShimwell* p) {
    ++live_adapters_deleted;
    delete p;
  });
  CShimwell* raw = counted.get();
  host.objects[CShimwell::kTypeName] = counted;
  auto* analysis = new CVideoAnalyse(&host.context);
  analysis->OnInterfaceInstantiation();

  // The host lets go of the live-view adapter first; the analysis adapter's
  // reference keeps it, and its table, until the analysis adapter goes.
  host.objects.clear();
  counted.reset();
  raw->HandleInboundText(kShapeEvent);
  EXPECT_EQ(host.fired, std::vector<std::string>{"VideoAnalyzeConfig"});

  delete analysis;
  EXPECT_EQ(live_adapters_deleted, 1) << "the last reference went with the analysis adapter";
}

}  // namespace
}  // namespace Shimwell

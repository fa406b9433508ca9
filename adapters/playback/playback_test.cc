// What scripts through the host cannot show: the playback adapter going
// before the live-view adapter whose inbound table holds its handler.
#include "adapters/playback/playback.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/any_cast.h"
#include "testing/fake_host.h"

namespace Shimwell {
namespace {

using Foundation::Any;
using Foundation::CSharedPtr;
using namespace OrvikComponentInterface;

// A host with every set the playback adapter looks up, a "web3.0" page and a
// live-view adapter it can swap.
class PlaybackHost : public FakeHost {
 public:
  PlaybackHost() {
    auto customer = Owned(new ICustomerInfoSet());
    AnswerWeb30(customer.get());
    objects[kDisplayMgrSetName] = Owned(new IMultiNodeDisplayMgrSet());
    objects[kPlayerMgrSetName] = Owned(new IPlayerMgrSet());
    objects[kDeviceManagerSetName] = Owned(new IDeviceManagerSet());
    objects[kCustomerInfoSetName] = customer;
    NewLiveAdapter();
  }

  // Registers a new live-view adapter; look-ups find it from now on.
  CShimwell* NewLiveAdapter() {
    auto live = Owned(new CShimwell(&context));
    objects[CShimwell::kTypeName] = live;
    return live.get();
  }
  CShimwell* live() {
    return Foundation::AnyCast<CSharedPtr<CShimwell>>(objects[CShimwell::kTypeName]).get();
  }
};

constexpr char kDownLoadError[] = R"({"event": "DownLoadError", "params": {"code": 3}})";

// A playback adapter that has looked its sets up and added its handler.
CPlayback* PublishedPlayback(PlaybackHost* host) {
  auto* playback = new CPlayback(&host->context);
  playback->OnInterfaceInstantiation();
  playback->OnWebType();
  return playback;
}

TEST(PlaybackLifetimeTest, DestroyedAdapterNoLongerReceivesDownLoadError) {
  PlaybackHost host;
  CPlayback* playback = PublishedPlayback(&host);
  host.live()->HandleInboundText(kDownLoadError);
  ASSERT_EQ(host.fired, std::vector<std::string>{"DownLoadError"});
  EXPECT_EQ(host.events[0].kinds.size(), 2U);

  delete playback;
  host.live()->HandleInboundText(kDownLoadError);
  EXPECT_EQ(host.fired, std::vector<std::string>{"DownLoadError"});
}

TEST(PlaybackLifetimeTest, AnotherHandlersEntryStaysWhenTheAdapterGoes) {
  PlaybackHost host;
  struct Other {
    void Handle(const Json::Value&) { ++calls; }
    int calls = 0;
  } other;
  host.live()->inbound_events()->Add("DownLoadError", InboundEventHandler(&other, &Other::Handle));
  delete PublishedPlayback(&host);
  host.live()->HandleInboundText(kDownLoadError);
  EXPECT_EQ(other.calls, 1);
  EXPECT_TRUE(host.fired.empty());
}

TEST(PlaybackLifetimeTest, AdapterLeavesTheTableOfALiveAdapterItLetsGo) {
  PlaybackHost host;
  CPlayback* playback = PublishedPlayback(&host);
  // Keep the first live-view adapter alive beyond the playback adapter.
  const Any first = host.objects[CShimwell::kTypeName];
  CShimwell* second = host.NewLiveAdapter();
  playback->OnInterfaceInstantiation();
  playback->OnWebType();
  delete playback;

  Foundation::AnyCast<CSharedPtr<CShimwell>>(first)->HandleInboundText(kDownLoadError);
  second->HandleInboundText(kDownLoadError);
  EXPECT_TRUE(host.fired.empty());
}

}  // namespace
}  // namespace Shimwell

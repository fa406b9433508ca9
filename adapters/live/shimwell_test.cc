// What scripts through the host cannot see: when the adapter lets go of the
// host's interface sets, which handler the shared inbound table keeps, and
// the wiring of a page announced before the sets were looked up.
#include "adapters/live/shimwell.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/host_exception.h"
#include "runtime/any_cast.h"
#include "runtime/shared_ptr.h"
#include "testing/fake_host.h"

namespace Shimwell {
namespace {

using Foundation::Any;
using Foundation::CSharedPtr;
using namespace OrvikComponentInterface;

// The names of the sets whose last reference went, in that order.
std::vector<std::string>* g_released = nullptr;

template <class Set>
CSharedPtr<Set> TrackedSet(const char* name) {
  static std::map<const Set*, std::string> names;
  Set* set = new Set();
  names[set] = name;
  return CSharedPtr<Set>(set, [](Set* released) {
    if (g_released != nullptr) g_released->push_back(names[released]);
    names.erase(released);
    delete released;
  });
}

using Signal0 = fastdelegate::FastDelegate0<void>;

class AdapterTest : public ::testing::Test {
 protected:
  AdapterTest() { g_released = &released; }
  ~AdapterTest() override { g_released = nullptr; }

  // Gives every set a fresh object and ICustomerInfoSet the "web3.0" type.
  void OfferAllSets() {
    auto customer = TrackedSet<ICustomerInfoSet>("customerInfo");
    host.AnswerWeb30(customer.get());
    host.objects[kDisplayMgrSetName] = TrackedSet<IMultiNodeDisplayMgrSet>("displayMgr");
    host.objects[kPlayerMgrSetName] = TrackedSet<IPlayerMgrSet>("playerMgr");
    host.objects[kDeviceManagerSetName] = TrackedSet<IDeviceManagerSet>("deviceManager");
    host.objects[kAdaptorSetName] = TrackedSet<IAdaptorSet>("adaptor");
    host.objects[kCustomerInfoSetName] = customer;
    host.objects[kPTZLocateSetName] = TrackedSet<IPTZLocateSet>("ptzLocate");
    host.objects[kTimerSetName] = TrackedSet<ITimerSet>("timer");
  }

  std::vector<std::string> released;
  FakeHost host;
};

TEST_F(AdapterTest, DestructionReleasesTheSetsLastAcquiredFirst) {
  auto* adapter = new CShimwell(&host.context);
  OfferAllSets();
  host.Signal<Signal0>("InterfaceInstantiationSignal");
  host.objects.clear();  // the adapter now holds the only references
  EXPECT_TRUE(released.empty());

  delete adapter;
  EXPECT_EQ(released, (std::vector<std::string>{"timer", "ptzLocate", "customerInfo", "adaptor",
                                                "deviceManager", "playerMgr", "displayMgr"}));
}

TEST_F(AdapterTest, RepeatedInstantiationReplacesEachSetOnce) {
  CShimwell adapter(&host.context);
  OfferAllSets();
  host.Signal<Signal0>("InterfaceInstantiationSignal");
  OfferAllSets();  // the first sets are now held by the adapter alone
  host.Signal<Signal0>("InterfaceInstantiationSignal");
  EXPECT_EQ(released, (std::vector<std::string>{"displayMgr", "playerMgr", "deviceManager",
                                                "adaptor", "customerInfo", "ptzLocate", "timer"}));
  released.clear();
  host.objects.clear();
  EXPECT_TRUE(released.empty()) << "the adapter holds the new sets";
}

TEST_F(AdapterTest, FailedLookupKeepsTheSetsBeforeIt) {
  CShimwell adapter(&host.context);
  OfferAllSets();
  host.objects.erase(kAdaptorSetName);
  EXPECT_EQ(OrvikComponentInterface::CatchHostException(
                [&] { host.Signal<Signal0>("InterfaceInstantiationSignal"); }),
            "bad cast");
  const auto device =
      Foundation::AnyCast<CSharedPtr<IDeviceManagerSet>>(host.objects[kDeviceManagerSetName]);
  const auto customer =
      Foundation::AnyCast<CSharedPtr<ICustomerInfoSet>>(host.objects[kCustomerInfoSetName]);
  EXPECT_EQ(device.use_count(), 3) << "held by the host, the adapter and this test";
  EXPECT_EQ(customer.use_count(), 2) << "never looked up";
}

TEST_F(AdapterTest, WiringWithoutAdaptorRecordStillFillsTheTableAndConnects) {
  CShimwell adapter(&host.context);
  OfferAllSets();
  host.objects[kAdaptorSetName] = CSharedPtr<IAdaptorSet>();  // held, but empty
  host.Signal<Signal0>("InterfaceInstantiationSignal");
  host.Signal<Signal0>("ImplComLoaded");
  host.Signal<Signal0>("WebTypeSignal");

  EXPECT_EQ(host.registered.size(), 41U);
  EXPECT_EQ(std::vector<std::string>(host.connected.end() - 3, host.connected.end()),
            (std::vector<std::string>{"CatchOnePicture", "videoPlayWinRegionChangeSignal",
                                      "ModeChangedSignal"}));
  adapter.HandleInboundText(R"({"event": "RecordDiskFull"})");
  EXPECT_EQ(host.fired, std::vector<std::string>{"RecordDiskFull"});
}

// Stands in for another adapter that adds its events to the shared table.
class OtherAdapter {
 public:
  void First(const Json::Value& params) { calls.push_back("first " + params["n"].asString()); }
  void Second(const Json::Value& params) { calls.push_back("second " + params["n"].asString()); }
  std::vector<std::string> calls;
};

TEST_F(AdapterTest, InboundTableKeepsTheFirstHandlerOfAName) {
  CShimwell adapter(&host.context);
  OtherAdapter other;
  adapter.inbound_events()->Add("DownLoadError", InboundEventHandler(&other, &OtherAdapter::First));
  adapter.inbound_events()->Add("DownLoadError",
                                InboundEventHandler(&other, &OtherAdapter::Second));
  // A name the adapter fills in itself later keeps the entry made before.
  adapter.inbound_events()->Add("RecordDiskFull",
                                InboundEventHandler(&other, &OtherAdapter::Second));
  OfferAllSets();
  host.Signal<Signal0>("InterfaceInstantiationSignal");
  host.Signal<Signal0>("ImplComLoaded");
  host.Signal<Signal0>("WebTypeSignal");

  adapter.HandleInboundText(R"({"event": "DownLoadError", "params": {"n": "1"}})");
  adapter.HandleInboundText(R"({"event": "RecordDiskFull", "params": {"n": "2"}})");
  EXPECT_EQ(other.calls, (std::vector<std::string>{"first 1", "second 2"}));
  EXPECT_TRUE(host.fired.empty());
}

}  // namespace
}  // namespace Shimwell

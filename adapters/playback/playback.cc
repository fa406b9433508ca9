// The playback adapter's life: factory, look-ups, signals, publishing, and
// its place in the live-view adapter's inbound table.
#include "adapters/playback/playback.h"

#include "adapters/common/host_calls.h"
#include "adapters/common/page_method_publisher.h"
#include "runtime/module_registry.h"

namespace Shimwell {

using fastdelegate::MakeDelegate;
using OrvikComponentInterface::HostContext;

// Connects only the start signals; the playback adapter fills no inbound rows in its constructor.
CPlayback::CPlayback(HostContext* host_context) : hostContext(host_context) {
  ConnectStartSignals(hostContext, this);
}

void CPlayback::Create(HostContext* host_context, void* /*unused*/) {
  RegisterAdapter<CPlayback>(host_context);
}

void CPlayback::OnInterfaceInstantiation() {
  // Fills four interface sets and finds the live adapter under the type name that adapter
  // registers with.
  LookUpCompanionObjects(hostContext, &displayMgrSet, &playerMgrSet, &deviceManagerSet,
                         &customerInfoSet, CShimwell::kTypeName, &liveAdapter);
}

void CPlayback::OnImplComLoaded() {
  ConnectSignal(hostContext, "WebTypeSignal", MakeDelegate<&CPlayback::OnWebType>(this));
}

// On a web3.0 page, publishes seven methods and then calls Join on the live adapter. Any other
// page gets neither.
void CPlayback::OnWebType() {
  if (!IsWeb30Page(customerInfoSet)) return;
  using C = CPlayback;
  // The publisher binds each method to this playback adapter.
  const PageMethodPublisher<C> publish(hostContext, this);
  // clang-format off
  publish("DownloadByTimeEx", &C::DownloadByTimeEx, {"nRecordFileType", "beginTime", "endTime", "savedFileName", "format", "fileInfo"});
  publish("GetPlaybackMsg", &C::GetPlaybackMsg, {"lcmd"});
  publish("DownloadByRecordFile", &C::DownloadByRecordFile, {"fileInfo", "saveName", "format"});
  publish("StopDownload", &C::StopDownload, {"requestID"});
  publish("DownloadByRecordFileEx", &C::DownloadByRecordFileEx, {"fileInfo", "saveName", "format"});
  publish("SingleFramePlayBack", &C::SingleFramePlayBack, {});
  publish("PlaySetVolume", &C::PlaySetVolume, {"volume"});
  // clang-format on
  liveAdapter.Join();
}

}  // namespace Shimwell

// Registers the factory with the playback order.
SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(Shimwell::CPlayback::Create, Foundation::kPlaybackOrder);

// The video analysis adapter's life: factory, look-ups, signals, publishing.
#include "adapters/analysis/video_analyse.h"

#include "adapters/common/host_calls.h"
#include "adapters/common/page_method_publisher.h"
#include "runtime/module_registry.h"

namespace Shimwell {

using fastdelegate::MakeDelegate;
using OrvikComponentInterface::HostContext;

// Only the start signals are connected here. The look-ups and publishing wait for the signals that
// follow.
CVideoAnalyse::CVideoAnalyse(HostContext* host_context) : hostContext(host_context) {
  ConnectStartSignals(hostContext, this);
}

// The second argument is ignored. The adapter exists only through what RegisterAdapter keeps.
void CVideoAnalyse::Create(HostContext* host_context, void* /*unused*/) {
  RegisterAdapter<CVideoAnalyse>(host_context);
}

void CVideoAnalyse::OnInterfaceInstantiation() {
  // Each call repeats both the look-up and the join, so a second call works with whatever
  // live-view adapter the host holds at that time.
  LookUpCompanionObjects(hostContext, &displayMgrSet, &playerMgrSet, &deviceManagerSet,
                         &customerInfoSet, CShimwell::kTypeName, &liveAdapter);
  // Whatever the page type; the table keeps the first entry of a name.
  liveAdapter.Join();
}

void CVideoAnalyse::OnImplComLoaded() {
  // The page-type signal is connected only after the implementation component has loaded, so
  // OnWebType runs no earlier than that.
  ConnectSignal(hostContext, "WebTypeSignal", MakeDelegate<&CVideoAnalyse::OnWebType>(this));
}

void CVideoAnalyse::OnWebType() {
  // The inbound shape event is joined in OnInterfaceInstantiation whatever the page type. Only the
  // page methods wait for this check.
  if (IsWeb30Page(customerInfoSet)) PublishPageMethods();
}

void CVideoAnalyse::PublishPageMethods() {
  using C = CVideoAnalyse;
  // Each call names a page method, the member that serves it, and the page's names for that
  // member's parameters in order. The list length matches the member's parameter count, so an
  // ignored parameter still gets a name.
  const PageMethodPublisher<C> publish(hostContext, this);
  // clang-format off
  publish("EnableVideoAnalyseModule", &C::EnableVideoAnalyseModule, {"flag"});
  // "winID" names the ignored win_id, and "makedName" keeps the spelling of the member's own
  // parameter.
  publish("CreateMainVideoAnalyseShape", &C::CreateMainVideoAnalyseShape, {"winID", "eventName", "shapeType", "makedName", "data", "param"});
  publish("DeleteVideoAnalyseShape", &C::DeleteVideoAnalyseShape, {"shapeID"});
  publish("SelectVideoAnalyseShape", &C::SelectVideoAnalyseShape, {"shapeID", "flag"});
  publish("AddSubVideoAnalyseShape", &C::AddSubVideoAnalyseShape, {"mainShapeID", "markedName", "data", "param"});
  publish("GetVideoAnalyseShapeConfigData", &C::GetVideoAnalyseShapeConfigData, {"shapeID"});
  // An empty list is used for a member that takes no parameters.
  publish("DeleteAllVideoAnalyseShape", &C::DeleteAllVideoAnalyseShape, {});
  publish("EnableVideoAnalyseShape", &C::EnableVideoAnalyseShape, {"shapeID", "flag"});
  publish("RedrawVideoAnalyseShape", &C::RedrawVideoAnalyseShape, {"shapeID"});
  publish("SetVideoAnalyseShapeShowName", &C::SetVideoAnalyseShapeShowName, {"shapeID", "name"});
  publish("SetVideoAnalyseShapeMaxPtNum", &C::SetVideoAnalyseShapeMaxPtNum, {"shapeID", "maxPtNum", "minPtNum"});
  publish("ShowVideoAnalyseShape", &C::ShowVideoAnalyseShape, {"shapeID", "flag"});
  publish("GetSelectedVideoAnalyseShapeID", &C::GetSelectedVideoAnalyseShapeID, {});
  publish("SelectCurVideoAnalyseShape", &C::SelectCurVideoAnalyseShape, {"shapeID", "flag"});
  publish("SetVideoAnalyseShapeDirection", &C::SetVideoAnalyseShapeDirection, {"shapeID", "direction"});
  // "winID" is published even though the member does not send it.
  publish("SetVideoAnalyseContainerTip", &C::SetVideoAnalyseContainerTip, {"winID", "tip"});
  publish("SetAdjustBoxbShow", &C::SetAdjustBoxbShow, {"shapeID", "flag"});
  publish("SetVideoAnalyseShapeColor", &C::SetVideoAnalyseShapeColor, {"shapeID", "red", "green", "blue", "sel"});
  // clang-format on
}

}  // namespace Shimwell

// The factory is registered with kVideoAnalysisOrder as its order value.
SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(Shimwell::CVideoAnalyse::Create,
                                      Foundation::kVideoAnalysisOrder);

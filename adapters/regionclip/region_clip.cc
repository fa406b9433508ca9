/*
 * Draws and replaces one clip region on the current view for the page. Construction connects the
 * "ImplComLoaded" signal, which looks up the shape factory, display and player sets, and publishes
 * the "RegionClip" method. Each call releases the previous shape and then asks for the current
 * view and that view's player. It creates a new analysis shape and configures it with a JSON
 * document of three coordinate pairs. The destructor releases the last shape, so nothing the
 * adapter drew outlives it.
 */
#include "adapters/regionclip/region_clip.h"

#include <string>

#include <json/value.h>

#include "adapters/common/host_calls.h"
#include "adapters/common/page_method_publisher.h"
#include "runtime/json_text.h"
#include "runtime/module_registry.h"

namespace Shimwell {

using namespace OrvikComponentInterface;
using fastdelegate::MakeDelegate;

namespace {

// The value the page receives for every failure of "RegionClip".
constexpr int kFailed = -1;

Json::Value Point(int x, int y) {
  Json::Value point(Json::arrayValue);
  point.append(x);
  point.append(y);
  return point;
}

// {"clipShape": [[width, height], [left, top], [right, buttom]]}, styled.
std::string ClipDocument(int width, int height, int left, int top, int right, int buttom) {
  // For example, (100, 50, 1, 2, 3, 4) becomes {"clipShape": [[100, 50], [1, 2], [3, 4]]}.
  Json::Value pairs(Json::arrayValue);
  pairs.append(Point(width, height));
  pairs.append(Point(left, top));
  pairs.append(Point(right, buttom));
  Json::Value document(Json::objectValue);
  document["clipShape"] = pairs;
  return Foundation::WriteStyled(document);
}

}  // namespace

CRegionClip::CRegionClip(HostContext* host_context) : hostContext(host_context) {
  ConnectSignal(hostContext, "ImplComLoaded", MakeDelegate<&CRegionClip::OnImplComLoaded>(this));
  // clang-format off
  const PageMethodPublisher<CRegionClip> publish(hostContext, this);
  publish("RegionClip", &CRegionClip::RegionClip, {"width", "height", "left", "top", "right", "buttom"});
  // clang-format on
}

CRegionClip::~CRegionClip() { ReleaseClipShape(); }

void CRegionClip::Create(HostContext* host_context, void* /*unused*/) {
  RegisterAdapter<CRegionClip>(host_context);
}

// Each signal replaces the held sets.
void CRegionClip::OnImplComLoaded() {
  shapeFactorySet = QueryShared<IVideoAnalysisShapeFactorySet>(hostContext, kShapeFactorySetName);
  displayMgrSet = QueryShared<IMultiNodeDisplayMgrSet>(hostContext, kDisplayMgrSetName);
  playerMgrSet = QueryShared<IPlayerMgrSet>(hostContext, kPlayerMgrSetName);
}

void CRegionClip::ReleaseClipShape() {
  // Returning early makes a repeated release harmless, for example from the destructor after a
  // failed call.
  if (currentClipShape == nullptr) return;
  currentClipShape->ReleaseShape();
  // Clearing the pointer keeps a shape from being released twice.
  currentClipShape = nullptr;
}

int CRegionClip::RegionClip(int width, int height, int left, int top, int right, int buttom) {
  // Releasing first means even a failing call leaves no region drawn, so (0, 0, ...) only clears
  // and returns -1.
  ReleaseClipShape();
  // The call stops only when both sizes are 0; width 0 with height 5 goes on.
  if (width == 0 && height == 0) return kFailed;
  const int view = CallSet(displayMgrSet, &IMultiNodeDisplayMgrSet::GetCurrentView);
  const int player = CallSet(playerMgrSet, &IPlayerMgrSet::GetViewPlayer, view);
  // GetViewPlayer is called even for a negative view; both results are checked only afterwards.
  if (view < 0 || player < 0) return kFailed;
  currentClipShape = CallSet(shapeFactorySet, &IVideoAnalysisShapeFactorySet::CreateAnalysisShape,
                             "RegionClip", view, player, hostContext);
  if (currentClipShape == nullptr) return kFailed;
  const std::string document = ClipDocument(width, height, left, top, right, buttom);
  // The document string lives until this call returns, so its text stays valid; the configure
  // result is not checked.
  currentClipShape->ConfigureShape("clipShape", document.c_str(), "");
  return 0;
}

}  // namespace Shimwell

SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(Shimwell::CRegionClip::Create, Foundation::kRegionClipOrder);

/*
 * Each host-object method turns its call into a typed operation and hands it to the reporter.
 * Reserved slots report the object's name and the slot number instead. HostObjects keeps one view
 * object per index and appends every new image or analysis shape without ever removing it, so each
 * pointer it returns stays valid while HostObjects lives.
 */
#include "tools/hostsim/host_objects.h"

namespace hostsim {
namespace {

void ReportUnnamed(Reporter* reporter, const char* object, int slot) {
  reporter->Operated(operation::UnnamedSlot{object, slot});
}

}  // namespace

void ImageShape::Unnamed(int slot) { ReportUnnamed(reporter_, "ImageShape", slot); }

void ImageShape::SetGeometry(float x, float y, float width, float height) {
  reporter_->Operated(operation::SetGeometry{x, y, width, height});
}

void ImageShape::SetVisible(bool visible) { reporter_->Operated(operation::SetVisible{visible}); }

void ImageShape::SetImage(int a, int b, int c, int d, const char* path, int display_value) {
  reporter_->Operated(operation::SetImage{a, b, c, d, path, display_value});
}

void AnalysisShape::Unnamed(int slot) { ReportUnnamed(reporter_, "AnalysisShape", slot); }

void AnalysisShape::ConfigureShape(const char* key, const char* text, const char* extra) {
  reporter_->Operated(operation::ConfigureShape{key, text, extra});
}

void AnalysisShape::ReleaseShape() { reporter_->Operated(operation::ReleaseShape{}); }

void ViewObject::Unnamed(int slot) { ReportUnnamed(reporter_, "ViewObject", slot); }

OrvikComponentInterface::IImageShape* ViewObject::CreateShape(const char* kind) {
  reporter_->Operated(operation::CreateShape{kind});
  // The owning HostObjects makes the shape, so the shape lives as long as HostObjects rather than
  // this view object.
  return owner_->NewImageShape();
}

ViewObject* HostObjects::View(int index) {
  // operator[] inserts an empty pointer for a new index, and the next line fills it. Later calls
  // with the same index return the same object.
  std::unique_ptr<ViewObject>& view = views_[index];
  if (!view) view = std::make_unique<ViewObject>(reporter_, this);
  return view.get();
}

ImageShape* HostObjects::NewImageShape() {
  image_shapes_.push_back(std::make_unique<ImageShape>(reporter_, answers_));
  return image_shapes_.back().get();
}

AnalysisShape* HostObjects::NewAnalysisShape() {
  analysis_shapes_.push_back(std::make_unique<AnalysisShape>(reporter_));
  return analysis_shapes_.back().get();
}

}  // namespace hostsim

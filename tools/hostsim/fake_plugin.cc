/*
 * Implements a plug-in compiled into the test programs. Exports gives the host four entry points,
 * of which only LoadImplObjects does work: it builds a FakeAdapter around the host context,
 * registers it as an Any under "class Fake::CAdapter", then runs the function stored by OnLoad on
 * it. Method and FakeAdapter count their live instances in `alive`. Int, Real, Bool and Text build
 * the event records that FakeAdapter::Fire hands to the host.
 */
#include "tools/hostsim/fake_plugin.h"

#include <string_view>

namespace hostsim {
namespace test {

int Method::alive = 0;
int FakeAdapter::alive = 0;

namespace {

// A function-local static, so the setup stored by OnLoad applies to every later load until it is
// replaced.
std::function<void(FakeAdapter&)>& Setup() {
  static std::function<void(FakeAdapter&)> setup;
  return setup;
}

void DeleteAdapter(FakeAdapter* adapter) { delete adapter; }

void CheckModule() {}
void InitModule(void*) {}
void ClearModule(void*) {}

bool LoadImplObjects(OrvikComponentInterface::HostContext* context, void*) {
  // Deleting through DeleteAdapter means the adapter lives until the last shared copy, including
  // any the host kept from the Any, is dropped.
  Foundation::CSharedPtr<FakeAdapter> adapter(new FakeAdapter(context), &DeleteAdapter);
  {
    // The Any lives only inside this block, so it is destroyed right after registration and before
    // setup runs.
    Foundation::Any any(adapter);
    if (!context->RegisterImplObject.empty())
      context->RegisterImplObject("", "class Fake::CAdapter", &any);
  }
  if (Setup()) Setup()(*adapter);
  return true;
}

}  // namespace

Record Int(std::int32_t value) {
  return Record::Of(Foundation::EventVariant::kInt, &value, sizeof value);
}
Record Real(double value) {
  return Record::Of(Foundation::EventVariant::kReal, &value, sizeof value);
}
Record Bool(bool value) {
  // A bool record carries one byte, 1 or 0, and the other value bytes stay zero.
  const unsigned char byte = value ? 1 : 0;
  return Record::Of(Foundation::EventVariant::kBool, &byte, 1);
}
// The record holds the pointer value, not the characters, so `text` must outlive the event call.
Record Text(const char* text, std::uint32_t kind) { return Record::Of(kind, &text, sizeof text); }

Method::Method(std::vector<std::string> names, InvokeFunction invoke)
    : names_(std::move(names)), invoke_(std::move(invoke)) {
  ++alive;
}

Method::~Method() { --alive; }

bool Method::GetParamNames(char* buffer, int count) {
  // A count other than the number of names is refused before anything is written into `buffer`.
  if (count != GetParamCount()) return false;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // Each name is copied without a terminator into its own kParamNameSlot-wide slot; the
    // terminator comes from the caller's zero-filled buffer.
    std::memcpy(buffer + i * Foundation::kParamNameSlot, names_[i].data(), names_[i].size());
  }
  return true;
}

bool Method::CheckParams(int count, const char* text) {
  // Fits only when the count matches and the text contains "ok" anywhere.
  return count == GetParamCount() && std::string_view(text).find("ok") != std::string_view::npos;
}

void FakeAdapter::Publish(const char* name, std::vector<std::string> names,
                          Method::InvokeFunction invoke) {
  auto* method = new Method(std::move(names), std::move(invoke));
  // With no RegisterPageMethod bound, nothing would take the method, so it is destroyed here
  // through its slot-0 destructor.
  if (context->RegisterPageMethod.empty()) {
    Foundation::DeleteThroughSlot0(method);
    return;
  }
  context->RegisterPageMethod(name, 0, method);
}

void FakeAdapter::Fire(const char* name, std::vector<Record> records) {
  if (context->FirePageEvent.empty()) return;
  auto* first =
      records.empty() ? nullptr : reinterpret_cast<Foundation::EventVariant*>(records.data());
  context->FirePageEvent(name, first, static_cast<int>(records.size()));
}

void OnLoad(std::function<void(FakeAdapter&)> setup) { Setup() = std::move(setup); }

PluginExports Exports() {
  PluginExports exports;
  exports.CheckModule = &CheckModule;
  exports.InitModule = &InitModule;
  exports.LoadImplObjects = &LoadImplObjects;
  exports.ClearModule = &ClearModule;
  return exports;
}

}  // namespace test
}  // namespace hostsim

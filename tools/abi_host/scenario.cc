// The scenario: load the plug-in, let it register its adapters, start them
// with the host's signals, run the page-method, event and signal steps, then
// free and release everything the host holds.
#include "tools/abi_host/scenario.h"

#include "platform/exit_status.h"
#include "tools/abi_host/check.h"
#include "tools/abi_host/host.h"
#include "tools/abi_host/steps.h"

using fastdelegate::FastDelegate0;
using fastdelegate::FastDelegate1;
using Foundation::Any;
using Foundation::CSharedPtr;
using OrvikComponentInterface::HostContext;

namespace {

// The plug-in's four entry points, typed as the host calls them. They are filled by LoadExports.
struct Exports {
  void (*check_module)();
  void (*init_module)(void*);
  bool (*load_impl_objects)(HostContext*, void*);
  void (*clear_module)(void*);
};

// Resolves one export by name and casts the address to the member's function pointer type. A
// missing export prints FAIL and ends the process.
template <typename Function>
void LoadExport(Handle module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(GetProcAddress(module, name));
  if (*function == nullptr) {
    Print("FAIL the plug-in does not export ");
    Print(name);
    Print("\n");
    ExitProcess(Platform::kExitFailure);
  }
}

Exports LoadExports(Handle module) {
  Exports exports;
  LoadExport(module, "CheckModule", &exports.check_module);
  LoadExport(module, "InitModule", &exports.init_module);
  LoadExport(module, "LoadImplObjects", &exports.load_impl_objects);
  LoadExport(module, "ClearModule", &exports.clear_module);
  // This line is reached only when all four lookups succeeded, since LoadExport ends the process
  // otherwise.
  Check(true, "the four exports are there");
  return exports;
}

// After LoadImplObjects only the host's copy keeps each adapter alive.
template <typename Adapter>
void CheckRegistered(const Host& host, const char* name, const char* what) {
  const Any* object = host.RegisteredObject(name);
  Check(object != nullptr, what);
  // Get returns null unless the holder's Type() equals the host's typeid(CSharedPtr<Adapter>). So
  // a mismatch between the plug-in's type records and the host's shows up here.
  const CSharedPtr<Adapter>* adapter = object->Get<CSharedPtr<Adapter>>();
  Check(adapter != nullptr && adapter->get() != nullptr,
        "  its holder's Type() == the host's typeid");
  // A count of 1 means the plug-in kept no copy of its own after registering the adapter.
  CheckInt(adapter->use_count(), 1, "  the host's copy is its only reference");
}

void CheckStartUp(Host& host) {
  CheckInt(host.registered_count(), 4, "LoadImplObjects registered four adapters");
  CheckRegistered<Shimwell::CShimwell>(host, "class Shimwell::CShimwell", "CShimwell registered");
  CheckRegistered<Shimwell::CPlayback>(host, "class Shimwell::CPlayback", "CPlayback registered");
  CheckRegistered<Shimwell::CRegionClip>(host, "class Shimwell::CRegionClip",
                                         "CRegionClip registered");
  CheckRegistered<Shimwell::CVideoAnalyse>(host, "class Shimwell::CVideoAnalyse",
                                           "CVideoAnalyse registered");
  Check(host.FindMethod("RegionClip") != nullptr,
        "CRegionClip published RegionClip at construction");

  using Signal0 = FastDelegate0<void>;
  // The signals fire in a fixed order: InterfaceInstantiationSignal, then ImplComLoaded, then
  // WebTypeSignal. The web3.0 methods are checked only after WebTypeSignal.
  CheckInt(host.FireSignal<Signal0>("InterfaceInstantiationSignal"), 3,
           "InterfaceInstantiationSignal reached three adapters");
  // Each set other than the shape factory set must be held at least twice: once by the host and
  // once or more by the plug-in.
  for (int i = 0; i < host.set_count(); ++i) {
    const char* name;
    const long count = host.SetUseCount(i, &name);
    // The region clip adapter's sets are looked up on ImplComLoaded; the
    // shape factory set only there.
    if (TextEquals(name, "struct OrvikComponentInterface::IVideoAnalysisShapeFactorySet")) continue;
    Check(count >= 2, WithSubject(name, "the plug-in holds a reference"));
  }
  CheckInt(host.FireSignal<Signal0>("ImplComLoaded"), 4, "ImplComLoaded reached four adapters");
  CheckInt(host.FireSignal<Signal0>("WebTypeSignal"), 3, "WebTypeSignal reached three adapters");
  Check(host.FindMethod("LoginDeviceEx") != nullptr, "web3.0: LoginDeviceEx published");
  // The index 1 asks for a second publication under the same name.
  Check(host.FindMethod("ControlTalking", 1) != nullptr, "web3.0: ControlTalking published twice");
  // Both spellings of the heat map method must be published, differing only in the case of "AI".
  Check(host.FindMethod("CreateAiHeatMap") && host.FindMethod("CreateAIHeatMap"),
        "web3.0: CreateAiHeatMap and CreateAIHeatMap published");
  Check(host.FindMethod("DownloadByTimeEx") != nullptr, "web3.0: the playback adapter's methods");
  Check(!host.adaptor_set().InboundText.empty(), "IAdaptorSet pair 0 holds the inbound entry");

  // Clearing first makes protocol and request checks see only what pluginViewCreate caused.
  host.ClearRecords();
  HWND window = reinterpret_cast<HWND>(static_cast<SizeT>(0x1234));
  CheckInt(host.FireSignal<FastDelegate1<HWND, void>>("pluginViewCreate", window), 1,
           "pluginViewCreate (HWND) reached the live-view adapter");
  CheckText(host.protocol(), "Protocol2",
            "  it selected Protocol2 through ICustomerInfoSet pair 4");
  CheckInt(host.request_count(), 1, "  it sent one request");
  CheckText(host.request(0),
            "{\n"
            "   \"method\" : \"NoticeInitializedSignal\",\n"
            "   \"params\" : null\n"
            "}\n",
            "  the request is NoticeInitializedSignal");
}

// The teardown order is: free the method objects, call ClearModule, confirm signals still arrive,
// release signal handlers, then release adapters. The last step brings every set's count back to
// 1, meaning only the host holds it.
void CheckEndOfLife(Host& host, const Exports& exports) {
  host.FreeMethods();
  Check(true, "every method object freed through its slot 0");

  // ClearModule runs while the host still holds the adapters and their handlers. The next signal
  // shows that ClearModule alone does not disconnect them.
  exports.clear_module(nullptr);
  host.ClearRecords();
  CheckInt(host.FireSignal<FastDelegate1<int, void>>("ModeChangedSignal", 1), 1,
           "after ClearModule the adapters still receive signals");
  CheckInt(host.request_count(), 1, "  ModeChangedSignal sent its request");

  host.ReleaseSignals();
  host.ReleaseObjects();
  Check(true, "released every handler and adapter the host held");
  // After the host released its handlers and adapters, a count of 1 means no adapter kept a
  // reference to any set.
  for (int i = 0; i < host.set_count(); ++i) {
    const char* name;
    const long count = host.SetUseCount(i, &name);
    CheckInt(count, 1, WithSubject(name, "the adapters released every reference"));
  }
}

}  // namespace

// Returns 1 only when the library fails to load. Every other failure ends the process inside a
// check.
int RunScenario(const char* plugin_path) {
  Handle module = LoadLibraryA(plugin_path);
  if (module == nullptr) {
    Print("FAIL LoadLibrary ");
    Print(plugin_path);
    Print(": error ");
    PrintInt(static_cast<long>(GetLastError()));
    Print("\n");
    return 1;
  }
  Check(true, "the plug-in loaded");
  const Exports exports = LoadExports(module);
  // On the heap: the host's records are larger than a page of stack.
  Host* host = new Host;
  // The entry points are called in this order: CheckModule, InitModule, then LoadImplObjects with
  // the host's context. All three run before any step touches the host's records.
  exports.check_module();
  exports.init_module(nullptr);
  Check(exports.load_impl_objects(host->context(), nullptr), "LoadImplObjects returned true");
  CheckStartUp(*host);
  CheckPageMethods(*host);
  CheckInboundEvents(*host);
  CheckSignalsWithArguments(*host);
  CheckEndOfLife(*host, exports);
  // The host is deleted while the plug-in module is still loaded. Only after that is the library
  // freed.
  delete host;
  FreeLibrary(module);
  Print("all checks passed\n");
  return 0;
}

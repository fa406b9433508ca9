// Loads built copies of the plug-in as the host does and drives their four
// exports.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_context.h"
#include "platform/platform.h"

namespace Shimwell {
namespace {

using OrvikComponentInterface::HostContext;

using CheckModuleFunction = void (*)();
using InitModuleFunction = void (*)(void*);
using LoadImplObjectsFunction = bool (*)(HostContext*, void*);
using ClearModuleFunction = void (*)(void*);

// Owns one opened copy of the plug-in, and the destructor closes it only when opening succeeded;
// copying is deleted so that the handle is closed once.
class Plugin {
 public:
  explicit Plugin(const char* file) : handle_(Platform::OpenModule(file)) {}
  ~Plugin() {
    if (handle_ != nullptr) Platform::CloseModule(handle_);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  void* Symbol(const char* name) const { return Platform::ModuleExport(handle_, name); }
  template <typename F>
  F Export(const char* name) const {
    // Casts the raw export to the caller's function type. The template argument must match the
    // export's real signature, since the cast checks nothing.
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  Platform::ModuleHandle handle_;
};

// The host side of RegisterImplObject: keeps the names, in call order.
class Registrations {
 public:
  // Stands in for the host's registration callback: only the type name is kept, in call order, so
  // the tests can compare whole sequences.
  void RegisterImplObject(const char*, const char* type_name, Foundation::Any*) {
    names.push_back(type_name);
  }
  std::vector<std::string> names;
};

// The four entry points must be found, and one further symbol name must not be.
TEST(PluginExports, ShimwellExportsTheFourEntryPointsOnly) {
  Plugin plugin(SHIMWELL_PLUGIN_FILE);
  ASSERT_TRUE(plugin.loaded()) << SHIMWELL_PLUGIN_FILE;
  for (const char* name : {"CheckModule", "InitModule", "LoadImplObjects", "ClearModule"}) {
    EXPECT_NE(plugin.Symbol(name), nullptr) << name;
  }
  EXPECT_EQ(plugin.Symbol("_ZN10Foundation14ModuleRegistry8InstanceEv"), nullptr);
}

class OrderTestPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion in SetUp stops the test before the body runs, so no test calls an export of a
    // module that did not load.
    ASSERT_TRUE(plugin_.loaded()) << SHIMWELL_ORDER_TEST_PLUGIN_FILE;
    // Binds the host callback to this fixture's recorder; a context left unbound keeps its
    // zero-initialised pairs.
    context_.RegisterImplObject =
        fastdelegate::MakeDelegate<&Registrations::RegisterImplObject>(&registrations_);
  }

  // Declared before the context so that the module is open before anything is bound.
  Plugin plugin_{SHIMWELL_ORDER_TEST_PLUGIN_FILE};
  HostContext context_{};
  Registrations registrations_;
};

TEST_F(OrderTestPlugin, LoadImplObjectsRunsFactoriesInTheirPlacesOnEveryCall) {
  auto load = plugin_.Export<LoadImplObjectsFunction>("LoadImplObjects");
  ASSERT_NE(load, nullptr);
  EXPECT_TRUE(load(&context_, nullptr));
  EXPECT_TRUE(load(&context_, nullptr));
  // Each load runs every factory again in registry order, so two loads give Early, Late, Unplaced
  // twice: six names.
  const std::vector<std::string> once = {"class Test::Early", "class Test::Late",
                                         "class Test::Unplaced"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(registrations_.names, twice);
}

TEST_F(OrderTestPlugin, UnboundRegistrationIsSkipped) {
  // The plug-in still reports success when the registration pair is empty.
  HostContext unbound{};
  EXPECT_TRUE(plugin_.Export<LoadImplObjectsFunction>("LoadImplObjects")(&unbound, nullptr));
  EXPECT_TRUE(registrations_.names.empty());
}

TEST_F(OrderTestPlugin, InitModuleRunsInitialisationOnce) {
  auto init = plugin_.Export<InitModuleFunction>("InitModule");
  int count = 0;
  int ignored = 0;
  // Only the first InitModule call touches its argument: the first counter becomes 1 and the
  // second stays 0.
  init(&count);
  init(&ignored);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ignored, 0);
  // Initialising first does not change what a load registers: still three names.
  EXPECT_TRUE(plugin_.Export<LoadImplObjectsFunction>("LoadImplObjects")(&context_, nullptr));
  EXPECT_EQ(registrations_.names.size(), 3u);
}

TEST_F(OrderTestPlugin, CheckAndClearModuleChangeNothing) {
  plugin_.Export<CheckModuleFunction>("CheckModule")();
  plugin_.Export<ClearModuleFunction>("ClearModule")(nullptr);
  EXPECT_TRUE(registrations_.names.empty());
  plugin_.Export<LoadImplObjectsFunction>("LoadImplObjects")(&context_, nullptr);
  // Clearing between two loads does not stop the second load from registering again, so the total
  // is 3 + 3 = 6.
  plugin_.Export<ClearModuleFunction>("ClearModule")(&context_);
  plugin_.Export<LoadImplObjectsFunction>("LoadImplObjects")(&context_, nullptr);
  EXPECT_EQ(registrations_.names.size(), 6u);
}

}  // namespace
}  // namespace Shimwell

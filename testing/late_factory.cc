// Linked first, but runs second.
#include "runtime/module_registry.h"
#include "testing/test_factory.h"

namespace Shimwell::Testing {
namespace {

// Registers "class Test::Late", so the test host sees when this factory ran.
void CreateLate(OrvikComponentInterface::HostContext* context, void*) {
  RegisterTestObject(context, "class Test::Late");
}

void CreateUnplaced(OrvikComponentInterface::HostContext* context, void*) {
  RegisterTestObject(context, "class Test::Unplaced");
}

// Registered before CreateLate in this file; the order constant, not this position, decides when
// each one runs.
SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(CreateUnplaced, Foundation::kLastOrder);
SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(CreateLate, Foundation::kPlaybackOrder);

}  // namespace
}  // namespace Shimwell::Testing

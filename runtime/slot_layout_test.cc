// The host calls the plug-in's objects by slot number and compares type
// identities by decorated name.  These tests call the slots by number, as the
// host does, so that a compiler-made slot (a virtual destructor) or a
// reordering shows up here rather than in the host.
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <json/value.h>

#include "runtime/any.h"
#include "runtime/com_method.h"
#include "runtime/member_call.h"
#include "runtime/shared_ptr.h"

SHIMWELL_MEMBER_CALL_DECLARATIONS_BEGIN

namespace Foundation {
namespace {

// Slot `slot` of `object`'s table, as a function of the host's member form.
template <typename R, typename... Args>
auto Slot(const void* object, int slot) {
  using Function = R(SHIMWELL_MEMBER_CALL*)(const void*, Args...);
  return (*static_cast<Function* const*>(object))[slot];
}

TEST(SlotLayout, HolderSlotsAreDeleteTypeClone) {
  Any value(std::string("abc"));
  const Any::PlaceHolder* holder = value.content;
  const TypeIdentity* type = Slot<const TypeIdentity*>(holder, 1)(holder);
  EXPECT_EQ(*type, TypeOf<std::string>());
  auto* clone = Slot<Any::PlaceHolder*>(holder, 2)(holder);
  EXPECT_EQ(static_cast<Any::Holder<std::string>*>(clone)->held, "abc");
  void* freed = Slot<void*, unsigned int>(clone, 0)(clone, kFreeMemory);
  EXPECT_EQ(freed, static_cast<void*>(clone));
}

int disposed = 0;
void CountDisposal(int*) { ++disposed; }

TEST(SlotLayout, ControlBlockSlotsAreDeleteDisposeDestroy) {
  int object = 0;
  disposed = 0;
  const Detail::CSPCountedBase* block =
      new Detail::CSPCountedImp_pd<int, void (*)(int*)>(&object, &CountDisposal);
  Slot<void>(block, 1)(block);
  EXPECT_EQ(disposed, 1);
  Slot<void>(block, 2)(block);  // frees the block through slot 0
  EXPECT_EQ(disposed, 1);
}

class Adapter {
 public:
  bool Run(int, const char*) { return true; }
};

TEST(SlotLayout, MethodSlotsAreDeleteThenTheFiveOperations) {
  Adapter adapter;
  IComInterface* method = MakeComMethod(&adapter, &Adapter::Run, {"channel", "name"});
  EXPECT_EQ(Slot<int>(method, 1)(method), 2);
  EXPECT_STREQ(Slot<const char*>(method, 2)(method), method->GetParamsTemplate());
  char names[200] = {};
  EXPECT_TRUE((Slot<bool, char*, int>(method, 3)(method, names, 2)));
  EXPECT_STREQ(names + 100, "name");
  EXPECT_TRUE((Slot<bool, int, const char*>(method, 4)(
      method, 2, R"({"params": {"channel": 1, "name": "x"}})")));
  Slot<void*, unsigned int>(method, 0)(method, kFreeMemory);
}

// A record as the host's runtime makes one: same layout, other address.
struct HostRecord {
  const void* table;
  void* spare;
  char name[16];
};

TEST(TypeIdentity, ComparesByDecoratedName) {
  EXPECT_STREQ(TypeOf<int>().decorated_name(), ".H");
  EXPECT_STREQ(TypeOf<Json::Value>().decorated_name(), ".?AVValue@Json@@");
  HostRecord host_int{nullptr, nullptr, ".H"};
  EXPECT_EQ(*reinterpret_cast<const TypeIdentity*>(&host_int), TypeOf<int>());
  EXPECT_NE(TypeOf<int>(), TypeOf<unsigned int>());
  // Types outside the list get names of their own, unlike any listed one.
  struct Local {};
  EXPECT_NE(TypeOf<Local>(), TypeOf<int>());
  EXPECT_NE(TypeOf<Local>(), TypeOf<Adapter>());
  EXPECT_EQ(TypeOf<Local>(), TypeOf<Local>());
  EXPECT_NE(std::strstr(TypeOf<Local>().decorated_name(), "?native:"), nullptr);
}

}  // namespace
}  // namespace Foundation

SHIMWELL_MEMBER_CALL_DECLARATIONS_END

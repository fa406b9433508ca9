// The plug-in's exceptions in the host's form: the Windows compiler's C++
// exceptions (runtime/host_exception_record.h).
//
// The throw information lists the types a handler may catch the object as
// (std::bad_cast and std::exception) by their type records; on 64-bit
// Windows the records refer to each other by offsets from the image base.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "runtime/host_entry.h"
#include "runtime/host_exception_record.h"
#include "runtime/member_call.h"
#include "runtime/type_identity.h"

SHIMWELL_MEMBER_CALL_DECLARATIONS_BEGIN

namespace Foundation {
namespace Detail {

namespace {

// What left the last call on this thread, until it is raised: "bad cast",
// or another exception's text, kept here because the exception itself is
// gone by then.  The host reads the text while it handles the exception.
struct Escaped {
  bool bad_cast = false;
  char text[256] = {};
};
thread_local Escaped escaped;

void Keep(bool bad_cast, const char* text) {
  escaped.bad_cast = bad_cast;
  std::strncpy(escaped.text, text != nullptr ? text : "", sizeof escaped.text - 1);
  escaped.text[sizeof escaped.text - 1] = '\0';
}

}  // namespace

bool RunCatchingExceptions(void (*call)(void*), void* context) {
  try {
    call(context);
    return true;
  } catch (const std::bad_cast&) {
    Keep(true, "bad cast");
  } catch (const std::exception& error) {
    Keep(false, error.what());
  } catch (...) {
    Keep(false, "unknown exception");
  }
  return false;
}

}  // namespace Detail

namespace {

// A catchable type that a handler catching it by value may copy byte by byte.
constexpr unsigned int kSimpleType = 1;

// The text is not the object's and the object lives in the raising frame, so
// the deleting destructor has nothing to free.
void* SHIMWELL_MEMBER_CALL ExceptionDeletingDestructor(HostExceptionObject* self, unsigned int) {
  return self;
}
const char* SHIMWELL_MEMBER_CALL ExceptionWhat(const HostExceptionObject* self) {
  return self->what;
}

#ifdef _WIN64
// References between throw records: offsets from the image base.
using Ref = std::int32_t;
#else
using Ref = const void*;
#endif

struct Displacement {
  int member;
  int vbtable;
  int vbase;
};

struct CatchableType {
  unsigned int properties;
  Ref type;
  Displacement this_displacement;
  int size;
  Ref copy;
};

template <std::size_t N>
struct CatchableTypeArray {
  int count;
  Ref types[N];
};

struct ThrowInfo {
  unsigned int attributes;
  Ref unwind;
  Ref forward_compat;
  Ref catchables;
};

// Everything a raise refers to, made once, inside this module's image.
struct ThrowRecords {
  const void* table[3];  // the object locator (none), then the two slots
  CatchableType bad_cast;
  CatchableType exception;
  CatchableTypeArray<2> bad_cast_catchables;  // std::bad_cast, std::exception
  CatchableTypeArray<1> other_catchables;
  ThrowInfo bad_cast_info;
  ThrowInfo other_info;
  std::uintptr_t image_base;

  ThrowRecords() {
    HMODULE module = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&ExceptionWhat), &module);
    image_base = reinterpret_cast<std::uintptr_t>(module);
    table[0] = nullptr;
    table[1] = reinterpret_cast<const void*>(&ExceptionDeletingDestructor);
    table[2] = reinterpret_cast<const void*>(&ExceptionWhat);
    bad_cast = Catchable(TypeOf<std::bad_cast>());
    exception = Catchable(TypeOf<std::exception>());
    bad_cast_catchables = {2, {ToRef(&bad_cast), ToRef(&exception)}};
    other_catchables = {1, {ToRef(&exception)}};
    bad_cast_info = {0, ToRef(nullptr), ToRef(nullptr), ToRef(&bad_cast_catchables)};
    other_info = {0, ToRef(nullptr), ToRef(nullptr), ToRef(&other_catchables)};
  }

  CatchableType Catchable(const TypeIdentity& type) const {
    return {kSimpleType,
            ToRef(&type),
            {0, -1, 0},
            static_cast<int>(sizeof(HostExceptionObject)),
            ToRef(nullptr)};
  }

  Ref ToRef(const void* record) const {
#ifdef _WIN64
    if (record == nullptr) return 0;
    return static_cast<Ref>(reinterpret_cast<std::uintptr_t>(record) - image_base);
#else
    return record;
#endif
  }
};

}  // namespace

void RaiseToHost() {
  static const ThrowRecords records;
  const Detail::Escaped& what = Detail::escaped;
  HostExceptionObject exception{&records.table[1], what.text, false};
  const ThrowInfo& info = what.bad_cast ? records.bad_cast_info : records.other_info;
  const ULONG_PTR arguments[] = {kHostExceptionMagic, reinterpret_cast<ULONG_PTR>(&exception),
                                 reinterpret_cast<ULONG_PTR>(&info), records.image_base};
  RaiseException(kHostExceptionCode, EXCEPTION_NONCONTINUABLE, kHostExceptionParameterCount,
                 arguments);
  std::abort();  // a host that continues a non-continuable exception
}

}  // namespace Foundation

SHIMWELL_MEMBER_CALL_DECLARATIONS_END

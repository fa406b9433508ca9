#include "host/host_exception.h"

#include <exception>

#ifdef _WIN32
#include <windows.h>

#include "runtime/host_exception_record.h"
#endif

namespace OrvikComponentInterface {

#ifdef _WIN32
namespace {

using Foundation::HostExceptionObject;
using Foundation::kHostExceptionCode;
using Foundation::kHostExceptionMagic;
using Foundation::kHostExceptionParameterCount;

// The jump buffer of the innermost call being watched on this thread, and
// the text of what it caught.
thread_local void** armed = nullptr;
thread_local const char* caught = nullptr;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (armed == nullptr || record->ExceptionCode != kHostExceptionCode ||
      record->NumberParameters < kHostExceptionParameterCount ||
      record->ExceptionInformation[0] != kHostExceptionMagic) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto* thrown =
      reinterpret_cast<const HostExceptionObject*>(record->ExceptionInformation[1]);
  caught = thrown != nullptr && thrown->what != nullptr ? thrown->what : "unknown exception";
  __builtin_longjmp(armed, 1);
}

void WatchForHostExceptions() {
  static const PVOID handler = AddVectoredExceptionHandler(1, &OnException);
  (void)handler;
}

// Runs the call under a jump buffer; true when the call returned.
__attribute__((noinline)) bool RunWatched(void (*call)(void*), void* context) {
  void** const outer = armed;
#ifndef _WIN64
  // The dispatcher may have put records on the thread's handler chain.
  auto* tib = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
  EXCEPTION_REGISTRATION_RECORD* const chain = tib->ExceptionList;
#endif
  void* buffer[5];
  if (__builtin_setjmp(buffer) != 0) {
    armed = outer;
#ifndef _WIN64
    tib->ExceptionList = chain;
#endif
    return false;
  }
  armed = buffer;
  call(context);
  armed = outer;
  return true;
}

}  // namespace
#endif

std::optional<std::string> CallCatchingHostException(void (*call)(void*), void* context) {
  try {
#ifdef _WIN32
    WatchForHostExceptions();
    if (!RunWatched(call, context)) return std::string(caught);
#else
    call(context);
#endif
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (...) {
    return std::string("unknown exception");
  }
  return std::nullopt;
}

}  // namespace OrvikComponentInterface

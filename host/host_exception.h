// Catching what the plug-in raises towards the host.
//
// The plug-in's one exception, "bad cast", reaches the host in the host's own
// form.  On Linux that is an ordinary C++ exception.  On Windows it is the
// Windows compiler's C++ exception, a structured exception that code built
// by GCC cannot catch with `catch`; the simulator watches for it and leaves
// the call by a jump instead.  So a call handed to these functions must hold
// nothing that needs destroying between here and the plug-in: a jump runs no
// destructors on the way.
#ifndef SHIMWELL_HOST_HOST_EXCEPTION_H_
#define SHIMWELL_HOST_HOST_EXCEPTION_H_

#include <optional>
#include <string>
#include <type_traits>

namespace OrvikComponentInterface {

// Runs call(context).  Nothing when it returned; else the text of what left
// it ("unknown exception" when there is none).
std::optional<std::string> CallCatchingHostException(void (*call)(void*), void* context);

template <typename F>
std::optional<std::string> CatchHostException(F&& call) {
  using Call = std::remove_reference_t<F>;
  return CallCatchingHostException([](void* f) { (*static_cast<Call*>(f))(); }, &call);
}

}  // namespace OrvikComponentInterface

#endif  // SHIMWELL_HOST_HOST_EXCEPTION_H_

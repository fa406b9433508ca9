// HostEntry: the outermost frame of every function the host calls.
//
// The only exception the plug-in raises is "bad cast", and it must reach the
// host.  The host is built with the Windows compiler, whose exceptions are
// structured exceptions that a GCC exception cannot pass as.  So on Windows
// the plug-in's own exception is caught here, after every destructor and
// lock of the plug-in on the way has run, and raised again in the host's form
// (that compiler's std::bad_cast, what() "bad cast") from this frame, which
// holds nothing that needs destroying.  Any other exception that would leave
// (none should) reaches the host the same way as that compiler's
// std::exception with the same text, rather than ending the process.
// Elsewhere host and plug-in share one exception model and an exception
// passes as it is.
#ifndef SHIMWELL_RUNTIME_HOST_ENTRY_H_
#define SHIMWELL_RUNTIME_HOST_ENTRY_H_

#include <type_traits>

namespace Foundation {

#ifdef _WIN32
namespace Detail {

// Runs call(context) and tells whether it returned normally; false when an
// exception left it, which RaiseToHost then raises in the host's form.
[[nodiscard]] bool RunCatchingExceptions(void (*call)(void*), void* context);

template <typename F>
void CallBody(void* body) {
  (*static_cast<F*>(body))();
}

}  // namespace Detail

// Raises what RunCatchingExceptions caught last on this thread as the host's
// compiler raises it: std::bad_cast ("bad cast") or std::exception.
[[noreturn]] void RaiseToHost();
#endif

template <typename F>
decltype(auto) HostEntry(F&& body) {
#ifdef _WIN32
  using R = decltype(body());
  if constexpr (std::is_void<R>::value) {
    if (!Detail::RunCatchingExceptions(&Detail::CallBody<std::remove_reference_t<F>>, &body)) {
      RaiseToHost();
    }
  } else {
    static_assert(std::is_trivially_destructible<R>::value,
                  "the host's frame holds nothing to destroy");
    R result{};
    auto store = [&] { result = body(); };
    if (!Detail::RunCatchingExceptions(&Detail::CallBody<decltype(store)>, &store)) {
      RaiseToHost();
    }
    return result;
  }
#else
  return body();
#endif
}

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_HOST_ENTRY_H_

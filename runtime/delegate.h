// Delegates: an object pointer bound to one of its member functions.
//
// The host and the plug-in exchange callbacks as (object, function) pairs of
// exactly this layout: the host context, the interface sets, the reply channel
// of a page method and every signal handler.  The host is built with the
// Windows compiler, whose pointer to a member function of a class without
// bases is one code address, so a pair is two words: the object, then the
// address of a function called as that compiler calls a member function
// (32-bit: `thiscall`, the object in ECX, the arguments on the stack, popped
// by the callee; a class result is written through a hidden pointer passed
// first on the stack and returned in EAX).  The same form is used on every
// platform, so that the simulator and the tests exercise the host's layout.
//
// Binding names the member function at compile time and makes one small
// function of that form for it:
//
//   fastdelegate::MakeDelegate<&CShimwell::OnWebType>(this)
//
// An empty delegate has a null object; callers test `empty()` before calling.
#ifndef SHIMWELL_RUNTIME_DELEGATE_H_
#define SHIMWELL_RUNTIME_DELEGATE_H_

#include <new>
#include <type_traits>
#include <utility>

#include "runtime/host_entry.h"
#include "runtime/member_call.h"

SHIMWELL_MEMBER_CALL_DECLARATIONS_BEGIN

namespace fastdelegate {
namespace detail {

// The Windows compiler returns every class from a member function through a
// hidden result pointer, whatever its size.
template <typename R>
constexpr bool kResultThroughPointer = std::is_class<R>::value || std::is_union<R>::value;

// The code address of a pair, whatever its signature.
using Code = void (*)();

// The function a pair's code address points to, for result R.
template <typename R, typename... Args>
struct CodeType {
  using type = R(SHIMWELL_MEMBER_CALL*)(void* object, Args...);
};

template <typename R, typename... Args>
struct ResultPointerCodeType {
  using type = R*(SHIMWELL_MEMBER_CALL*)(void* object, R* result, Args...);
};

// The function of that form for member function `F` of class C.  A "bad
// cast" that leaves F reaches the caller in the host's form.
template <typename F, F f>
struct Thunk;

template <class C, typename R, typename... Args, R (C::*f)(Args...)>
struct Thunk<R (C::*)(Args...), f> {
  static R SHIMWELL_MEMBER_CALL Call(void* object, Args... args) {
    return Foundation::HostEntry([&]() -> R { return (static_cast<C*>(object)->*f)(args...); });
  }
  static R* SHIMWELL_MEMBER_CALL CallWithResultPointer(void* object, R* result, Args... args) {
    Foundation::HostEntry(
        [&] { ::new (static_cast<void*>(result)) R((static_cast<C*>(object)->*f)(args...)); });
    return result;
  }
  using Result = R;
};

template <class C, typename R, typename... Args, R (C::*f)(Args...) const>
struct Thunk<R (C::*)(Args...) const, f> {
  static R SHIMWELL_MEMBER_CALL Call(void* object, Args... args) {
    return Foundation::HostEntry(
        [&]() -> R { return (static_cast<const C*>(object)->*f)(args...); });
  }
  static R* SHIMWELL_MEMBER_CALL CallWithResultPointer(void* object, R* result, Args... args) {
    Foundation::HostEntry([&] {
      ::new (static_cast<void*>(result)) R((static_cast<const C*>(object)->*f)(args...));
    });
    return result;
  }
  using Result = R;
};

template <typename F>
struct MemberTraits;
template <class C, typename R, typename... Args>
struct MemberTraits<R (C::*)(Args...)> {
  using Class = C;
};
template <class C, typename R, typename... Args>
struct MemberTraits<R (C::*)(Args...) const> {
  using Class = const C;
};

}  // namespace detail

template <typename R, typename... Args>
class Delegate {
 public:
  Delegate() = default;

  // Binds `object` to the function `code` of the pair form; MakeDelegate
  // makes both from a member function.
  Delegate(void* object, detail::Code code) : object_(object), code_(code) {}

  [[nodiscard]] bool empty() const { return object_ == nullptr; }
  void clear() {
    object_ = nullptr;
    code_ = nullptr;
  }

  R operator()(Args... args) const {
    if constexpr (detail::kResultThroughPointer<R>) {
      using Function = typename detail::ResultPointerCodeType<R, Args...>::type;
      alignas(R) unsigned char storage[sizeof(R)];
      R* result = reinterpret_cast<Function>(code_)(object_, reinterpret_cast<R*>(storage),
                                                    std::forward<Args>(args)...);
      R value(std::move(*result));
      result->~R();
      return value;
    } else {
      using Function = typename detail::CodeType<R, Args...>::type;
      return reinterpret_cast<Function>(code_)(object_, std::forward<Args>(args)...);
    }
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.object_ == b.object_ && a.code_ == b.code_;
  }
  friend bool operator!=(const Delegate& a, const Delegate& b) { return !(a == b); }

 private:
  void* object_ = nullptr;
  detail::Code code_ = nullptr;
};

// The traditional names: the argument types first, the result last.
template <typename R>
using FastDelegate0 = Delegate<R>;
template <typename A1, typename R>
using FastDelegate1 = Delegate<R, A1>;
template <typename A1, typename A2, typename R>
using FastDelegate2 = Delegate<R, A1, A2>;
template <typename A1, typename A2, typename A3, typename R>
using FastDelegate3 = Delegate<R, A1, A2, A3>;
template <typename A1, typename A2, typename A3, typename A4, typename R>
using FastDelegate4 = Delegate<R, A1, A2, A3, A4>;

// The delegate that calls member function `f` on `object`, of the delegate
// type that fits f's signature.
template <auto f, typename R, typename... Args>
Delegate<R, Args...> MakeDelegateOf(void* object) {
  using Thunk = detail::Thunk<decltype(f), f>;
  if constexpr (detail::kResultThroughPointer<R>) {
    return Delegate<R, Args...>(object,
                                reinterpret_cast<detail::Code>(&Thunk::CallWithResultPointer));
  } else {
    return Delegate<R, Args...>(object, reinterpret_cast<detail::Code>(&Thunk::Call));
  }
}

namespace detail {
template <auto f, typename F>
struct Binder;
template <auto f, class C, typename R, typename... Args>
struct Binder<f, R (C::*)(Args...)> {
  static Delegate<R, Args...> Bind(C* object) { return MakeDelegateOf<f, R, Args...>(object); }
};
template <auto f, class C, typename R, typename... Args>
struct Binder<f, R (C::*)(Args...) const> {
  static Delegate<R, Args...> Bind(const C* object) {
    return MakeDelegateOf<f, R, Args...>(const_cast<C*>(object));
  }
};
}  // namespace detail

// Binds member function `f` to `object`:  MakeDelegate<&C::Run>(this).
template <auto f>
auto MakeDelegate(typename detail::MemberTraits<decltype(f)>::Class* object) {
  return detail::Binder<f, decltype(f)>::Bind(object);
}

}  // namespace fastdelegate

SHIMWELL_MEMBER_CALL_DECLARATIONS_END

#endif  // SHIMWELL_RUNTIME_DELEGATE_H_

// SHIMWELL_MEMBER_CALL: the calling convention of a function that the host
// calls as a member function, with the object as its first parameter.  On
// 32-bit Windows that is `thiscall` (the object in ECX, the callee pops the
// arguments); everywhere else a member function is called like a plain
// function with the object first.
#ifndef SHIMWELL_RUNTIME_MEMBER_CALL_H_
#define SHIMWELL_RUNTIME_MEMBER_CALL_H_

#if defined(_WIN32) && defined(__i386__)
#define SHIMWELL_MEMBER_CALL __attribute__((thiscall))
#else
#define SHIMWELL_MEMBER_CALL
#endif

// GCC calls `thiscall` on a plain function an extension and warns about it
// under -Wpedantic; declarations of that form sit between these two.
#define SHIMWELL_MEMBER_CALL_DECLARATIONS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wattributes\"")
#define SHIMWELL_MEMBER_CALL_DECLARATIONS_END _Pragma("GCC diagnostic pop")

#endif  // SHIMWELL_RUNTIME_MEMBER_CALL_H_

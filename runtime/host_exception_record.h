// How the host's compiler (the Windows compiler) raises a C++ exception: the
// structured exception 0xE06D7363 whose parameters are a magic number, the
// thrown object and its throw information, and on 64-bit Windows the image
// base that the throw records' offsets count from.  The plug-in raises its
// exceptions towards the host in this form; a host written with GCC (the
// simulator) recognises them by it.
#ifndef SHIMWELL_RUNTIME_HOST_EXCEPTION_RECORD_H_
#define SHIMWELL_RUNTIME_HOST_EXCEPTION_RECORD_H_

#include <cstdint>

namespace Foundation {

constexpr std::uint32_t kHostExceptionCode = 0xE06D7363;
constexpr std::uintptr_t kHostExceptionMagic = 0x19930520;
#ifdef _WIN64
constexpr std::uint32_t kHostExceptionParameterCount = 4;
#else
constexpr std::uint32_t kHostExceptionParameterCount = 3;
#endif

// Parameter 1: the thrown object, laid out as that compiler's std::exception:
// its table (slot 0 the deleting destructor, slot 1 what()), the text, and
// whether the object owns the text.
struct HostExceptionObject {
  const void* const* table;
  const char* what;
  bool owns_what;
};

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_HOST_EXCEPTION_RECORD_H_

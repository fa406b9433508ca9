// The Win32 functions the test host calls, declared without <windows.h>
// (there is no SDK here); the import libraries are mingw-w64's.
#ifndef SHIMWELL_TOOLS_ABI_HOST_WIN32_H_
#define SHIMWELL_TOOLS_ABI_HOST_WIN32_H_

using SizeT = decltype(sizeof(0));
using Handle = void*;

// Declares each function with C linkage as imported from a DLL. With __stdcall, calls go through
// import entries that mingw-w64's import libraries resolve.
#define ABI_HOST_WINAPI extern "C" __declspec(dllimport)

// The process heap, which backs operator new and delete in the runtime shims.
ABI_HOST_WINAPI Handle __stdcall GetProcessHeap();
ABI_HOST_WINAPI void* __stdcall HeapAlloc(Handle heap, unsigned long flags, SizeT bytes);
ABI_HOST_WINAPI int __stdcall HeapFree(Handle heap, unsigned long flags, void* block);

// Called with kStdOutputHandle to get the handle that Print writes to.
ABI_HOST_WINAPI Handle __stdcall GetStdHandle(unsigned long which);
ABI_HOST_WINAPI int __stdcall WriteFile(Handle file, const void* data, unsigned long size,
                                        unsigned long* written, void* overlapped);
ABI_HOST_WINAPI int __stdcall ReadFile(Handle file, void* data, unsigned long size,
                                       unsigned long* read, void* overlapped);
// Meant to be opened with kGenericRead, kFileShareRead and kOpenExisting. On failure it returns
// InvalidHandle().
ABI_HOST_WINAPI Handle __stdcall CreateFileA(const char* path, unsigned long access,
                                             unsigned long share, void* security,
                                             unsigned long disposition, unsigned long flags,
                                             Handle template_file);
// Returns kInvalidFileSize on failure.
ABI_HOST_WINAPI unsigned long __stdcall GetFileSize(Handle file, unsigned long* high);
ABI_HOST_WINAPI int __stdcall CloseHandle(Handle object);
ABI_HOST_WINAPI unsigned long __stdcall GetLastError();

ABI_HOST_WINAPI const char* __stdcall GetCommandLineA();
// noreturn lets Fail and MethodOrFail end in ExitProcess without a return after it.
ABI_HOST_WINAPI __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);

ABI_HOST_WINAPI Handle __stdcall LoadLibraryA(const char* path);
ABI_HOST_WINAPI void* __stdcall GetProcAddress(Handle module, const char* name);
ABI_HOST_WINAPI int __stdcall FreeLibrary(Handle module);

// -11 converted to unsigned, which is the value Win32 defines for standard output.
constexpr unsigned long kStdOutputHandle = static_cast<unsigned long>(-11);
constexpr unsigned long kGenericRead = 0x80000000ul;
constexpr unsigned long kFileShareRead = 1;
constexpr unsigned long kOpenExisting = 3;
constexpr unsigned long kInvalidFileSize = 0xFFFFFFFFul;
// All bits set, which is Win32's invalid handle value. It is a function because a reinterpret_cast
// cannot appear in a constexpr.
inline Handle InvalidHandle() { return reinterpret_cast<Handle>(static_cast<SizeT>(-1)); }

// The compiler's intrinsics behind InterlockedIncrement and
// InterlockedDecrement.
extern "C" long _InterlockedIncrement(long volatile* value);
// Returns the new value. CSPCountedBase::Release disposes and destroys only when this returns 0.
extern "C" long _InterlockedDecrement(long volatile* value);

#endif  // SHIMWELL_TOOLS_ABI_HOST_WIN32_H_

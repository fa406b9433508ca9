// Output, failure and the few text helpers of the test host, which has no C
// library.
#ifndef SHIMWELL_TOOLS_ABI_HOST_RUNTIME_SHIMS_H_
#define SHIMWELL_TOOLS_ABI_HOST_RUNTIME_SHIMS_H_

#include "tools/abi_host/win32.h"

extern "C" SizeT strlen(const char* text);
extern "C" int strcmp(const char* a, const char* b);
extern "C" void* memcpy(void* target, const void* source, SizeT size);
extern "C" void* memset(void* target, int value, SizeT size);

void Print(const char* text);
void PrintInt(long value);
// Prints "FAIL <what>" and ends the process with exit code 1.
[[noreturn]] void Fail(const char* what);

// Null equals only null.
[[nodiscard]] bool TextEquals(const char* a, const char* b);
[[nodiscard]] bool StartsWith(const char* text, const char* prefix);
// A copy on the heap (delete[] frees it); null stays null.
char* CopyText(const char* text);

#endif  // SHIMWELL_TOOLS_ABI_HOST_RUNTIME_SHIMS_H_

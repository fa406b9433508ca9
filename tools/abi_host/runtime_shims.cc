// What a C and C++ runtime would give the test host: the heap behind new and
// delete, the memory and string functions the compiler may call, and the
// symbols its type records and pure virtual tables refer to.
#include "tools/abi_host/runtime_shims.h"

#include "platform/exit_status.h"
#include "tools/abi_host/win32.h"

void* operator new(SizeT size) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
  if (block == nullptr) Fail("out of memory");
  return block;
}
void operator delete(void* block) noexcept {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
void operator delete(void* block, SizeT) noexcept { operator delete(block); }
void* operator new[](SizeT size) { return operator new(size); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete[](void* block, SizeT) noexcept { operator delete(block); }

// volatile keeps the compiler from turning these loops into calls to
// themselves.
extern "C" void* memcpy(void* target, const void* source, SizeT size) {
  volatile unsigned char* to = static_cast<unsigned char*>(target);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (SizeT i = 0; i < size; ++i) to[i] = from[i];
  return target;
}
extern "C" void* memset(void* target, int value, SizeT size) {
  volatile unsigned char* to = static_cast<unsigned char*>(target);
  for (SizeT i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
  return target;
}
extern "C" SizeT strlen(const char* text) {
  SizeT length = 0;
  while (text[length] != '\0') ++length;
  return length;
}
extern "C" int strcmp(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

extern "C" int _purecall() { Fail("pure virtual function called"); }

// Called when an exception leaves a function that may not throw.
extern "C" void __std_terminate() { Fail("an exception left a noexcept function"); }

// Code that uses floating point refers to this symbol.
extern "C" int _fltused = 0;

// The compiler's type records point at type_info's table, which wine's
// runtime DLLs do not export.  Nothing calls through it: type records are
// compared by decorated name.
extern "C" const void* const kTypeInfoTable[2] __asm__("??_7type_info@@6B@") = {nullptr, nullptr};

void Print(const char* text) {
  unsigned long written = 0;
  WriteFile(GetStdHandle(kStdOutputHandle), text, static_cast<unsigned long>(strlen(text)),
            &written, nullptr);
}

// 32-bit arithmetic only: 64-bit division would need helpers from a C
// runtime on i686.
void PrintInt(long value) {
  char digits[16];
  int at = sizeof(digits) - 1;
  digits[at] = '\0';
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  Print(digits + at);
}

void Fail(const char* what) {
  Print("FAIL ");
  Print(what);
  Print("\n");
  ExitProcess(Platform::kExitFailure);
}

bool TextEquals(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(a, b) == 0;
}

bool StartsWith(const char* text, const char* prefix) {
  while (*prefix != '\0') {
    if (*text++ != *prefix++) return false;
  }
  return true;
}

char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  SizeT size = strlen(text) + 1;
  char* copy = new char[size];
  memcpy(copy, text, size);
  return copy;
}

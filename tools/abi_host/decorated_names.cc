// The decorated-name check: the names the plug-in's runtime lists must be
// the names this compiler gives the same types, and every class name the
// plug-in's file carries must be one of them.
#include "runtime/decorated_names.h"

#include "tools/abi_host/check.h"
#include "tools/abi_host/host_records.h"
#include "tools/abi_host/runtime_shims.h"
#include "tools/abi_host/scenario.h"

// The library types in the list, declared as the Windows compiler's C++
// library and JsonCpp declare them; only their names matter here.
namespace std {
template <class C>
struct char_traits {};
template <class T>
class allocator {};
template <class C, class Traits, class Alloc>
class basic_string {};
using string = basic_string<char, char_traits<char>, allocator<char>>;
}  // namespace std

namespace Json {
class Value {};
}  // namespace Json

namespace {

struct ListedName {
  const char* listed;
  const type_info& type;
  const char* spelled;  // the type as the list writes it
};

#define ABI_HOST_LISTED(name, ...) {name, typeid(__VA_ARGS__), #__VA_ARGS__},

void CompareListWithCompiler(const ListedName* names, int count) {
  for (int i = 0; i < count; ++i) {
    CheckText(StoredDecoratedName(names[i].type), names[i].listed,
              WithSubject(names[i].spelled, "the listed name is clang's"));
  }
}

// The file's bytes, or null when it cannot be read.
char* ReadWholeFile(const char* path, unsigned long* size) {
  Handle file = CreateFileA(path, kGenericRead, kFileShareRead, nullptr, kOpenExisting, 0, nullptr);
  if (file == InvalidHandle()) return nullptr;
  *size = GetFileSize(file, nullptr);
  char* bytes = nullptr;
  if (*size != kInvalidFileSize) {
    bytes = new char[*size + 1];
    unsigned long read = 0;
    if (!ReadFile(file, bytes, *size, &read, nullptr) || read != *size) {
      delete[] bytes;
      bytes = nullptr;
    } else {
      bytes[*size] = '\0';
    }
  }
  CloseHandle(file);
  return bytes;
}

bool IsListed(const char* name, const ListedName* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (TextEquals(name, names[i].listed)) return true;
  }
  return false;
}

// Every NUL-terminated string in the file that starts with ".?A" must be
// listed.  Returns how many there were.
int CheckCarriedNames(const char* bytes, unsigned long size, const ListedName* names, int count) {
  int carried = 0;
  for (unsigned long at = 0; at + 3 <= size; ++at) {
    if (!StartsWith(bytes + at, ".?A")) continue;
    const char* name = bytes + at;
    Check(IsListed(name, names, count),
          WithSubject(name, "the plug-in carries this name; it is listed"));
    ++carried;
    at += strlen(name);
  }
  return carried;
}

}  // namespace

int CheckDecoratedNames(const char* plugin_path) {
  const ListedName names[] = {SHIMWELL_DECORATED_NAMES(ABI_HOST_LISTED)};
  const int count = sizeof(names) / sizeof(names[0]);
  CompareListWithCompiler(names, count);

  unsigned long size = 0;
  char* bytes = ReadWholeFile(plugin_path, &size);
  if (bytes == nullptr) {
    Print("FAIL cannot read ");
    Print(plugin_path);
    Print("\n");
    return 1;
  }
  const int carried = CheckCarriedNames(bytes, size, names, count);
  delete[] bytes;
  Check(carried > 0, "the plug-in carries decorated names");
  Print("all checks passed\n");
  return 0;
}

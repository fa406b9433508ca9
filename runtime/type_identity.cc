/*
 * Makes the identity of a type outside the decorated-name list: one malloc'd block holding the
 * identity, then ".?native:" and the compiler's native name, right where decorated_name() reads.
 */
#include "runtime/type_identity.h"

#include <cstdlib>
#include <new>

namespace Foundation {
namespace Detail {

const void* const kTypeRecordTable[1] = {nullptr};

const TypeIdentity& MakeUnlistedTypeRecord(const char* native_name) {
  // "?native:" cannot begin a decorated name, so no listed type matches.
  static constexpr char kPrefix[] = ".?native:";
  const std::size_t prefix = sizeof(kPrefix) - 1;
  const std::size_t length = std::strlen(native_name);
  // The prefix is 9 bytes, so a native name "i" on 64 bits needs 16 + 9 + 1 + 1 = 27 bytes.
  void* block = std::malloc(sizeof(TypeIdentity) + prefix + length + 1);
  if (block == nullptr) throw std::bad_alloc();
  auto* identity = new (block) TypeIdentity{kTypeRecordTable, nullptr};
  char* name = static_cast<char*>(block) + sizeof(TypeIdentity);
  std::memcpy(name, kPrefix, prefix);
  std::memcpy(name + prefix, native_name, length + 1);
  return *identity;
}

}  // namespace Detail
}  // namespace Foundation

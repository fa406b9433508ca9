// Foundation::TypeIdentity: the run-time identity of a held type, as the
// host's runtime keeps and compares it.
//
// The host is built with the Windows compiler, so an identity is that
// compiler's type record: a table pointer, a word the host's runtime may
// write (it caches the readable name there), then the decorated name.  Two
// identities name the same type when their decorated names are equal past
// the leading '.', which is how the host compares them; so a holder made on
// either side of the boundary compares equal to the other side's identity of
// the same type.  The types that cross the boundary carry the decorated names
// of runtime/decorated_names.h; any other type (tests and tools put their own
// into an Any) gets a name of its own that no such type can have.
#ifndef SHIMWELL_RUNTIME_TYPE_IDENTITY_H_
#define SHIMWELL_RUNTIME_TYPE_IDENTITY_H_

#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <json/forwards.h>

#include "runtime/decorated_names.h"
#include "runtime/delegate.h"

#ifdef _WIN32
#include <windows.h>
#else
struct HWND__;
using HWND = HWND__*;
#endif

// The types of the decorated-name list, declared for it.
struct wpRect;
namespace Shimwell {
class CShimwell;
class CPlayback;
class CRegionClip;
class CVideoAnalyse;
}  // namespace Shimwell
namespace OrvikComponentInterface {
struct IMultiNodeDisplayMgrSet;
struct IPlayerMgrSet;
struct IDeviceManagerSet;
struct IAdaptorSet;
struct ICustomerInfoSet;
struct IPTZLocateSet;
struct ITimerSet;
struct IVideoAnalysisShapeFactorySet;
}  // namespace OrvikComponentInterface
namespace Foundation {
template <typename T>
class CSharedPtr;
}  // namespace Foundation

namespace Foundation {

class TypeIdentity {
 public:
  // The decorated name, e.g. ".H" for int.
  const char* decorated_name() const {
    return reinterpret_cast<const char*>(this) + sizeof(TypeIdentity);
  }

  friend bool operator==(const TypeIdentity& a, const TypeIdentity& b) {
    return &a == &b || std::strcmp(a.decorated_name() + 1, b.decorated_name() + 1) == 0;
  }
  friend bool operator!=(const TypeIdentity& a, const TypeIdentity& b) { return !(a == b); }

  // Public so that records are built by constant initialisation.
  const void* table;
  void* spare;
};
static_assert(sizeof(TypeIdentity) == 2 * sizeof(void*), "a table pointer and a spare word");

namespace Detail {

// The table a type record points at.  Nothing calls through it.
extern const void* const kTypeRecordTable[1];

// A type record: the identity with its decorated name right behind it.
// Records are writable, as the host's runtime expects.
template <std::size_t N>
struct TypeRecord {
  TypeIdentity identity;
  char name[N];
};

template <typename T>
struct DecoratedName {};

#define SHIMWELL_DECORATED_NAME_OF(decorated, ...) \
  template <>                                      \
  struct DecoratedName<__VA_ARGS__> {              \
    static constexpr char value[] = decorated;     \
  };
SHIMWELL_DECORATED_NAMES(SHIMWELL_DECORATED_NAME_OF)
#undef SHIMWELL_DECORATED_NAME_OF

template <typename T, typename = void>
struct HasDecoratedName : std::false_type {};
template <typename T>
struct HasDecoratedName<T, std::void_t<decltype(DecoratedName<T>::value)>> : std::true_type {};

template <typename T, std::size_t... I>
constexpr TypeRecord<sizeof...(I)> MakeTypeRecord(std::index_sequence<I...>) {
  return {{kTypeRecordTable, nullptr}, {DecoratedName<T>::value[I]...}};
}

template <typename T>
inline TypeRecord<sizeof(DecoratedName<T>::value)> kListedTypeRecord =
    MakeTypeRecord<T>(std::make_index_sequence<sizeof(DecoratedName<T>::value)>());

// A record for a type outside the list, named after the compiler's own
// name of it; made once and kept for the life of the process.
const TypeIdentity& MakeUnlistedTypeRecord(const char* native_name);

template <typename T>
const TypeIdentity& UnlistedTypeRecord() {
  static const TypeIdentity& record = MakeUnlistedTypeRecord(typeid(T).name());
  return record;
}

}  // namespace Detail

// The identity of T.
template <typename T>
const TypeIdentity& TypeOf() {
  if constexpr (Detail::HasDecoratedName<T>::value) {
    return Detail::kListedTypeRecord<T>.identity;
  } else {
    return Detail::UnlistedTypeRecord<T>();
  }
}

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_TYPE_IDENTITY_H_

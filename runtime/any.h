// Foundation::Any: a value of any copyable type in a heap holder.
//
// The host keeps copies of the values the plug-in hands it and returns values
// whose holders it made itself, so the holder layout (a table of virtual
// operations: deleting destructor, Type, Clone) is shared by both sides, and
// the held type's identity is one both sides compare alike.
#ifndef SHIMWELL_RUNTIME_ANY_H_
#define SHIMWELL_RUNTIME_ANY_H_

#include <type_traits>
#include <utility>

#include "runtime/deleting_destructor.h"
#include "runtime/type_identity.h"

namespace Foundation {

class Any {
 public:
  class PlaceHolder {
   public:
    virtual void* DeletingDestructor(unsigned int flags) = 0;  // slot 0
    virtual const TypeIdentity& Type() const = 0;              // slot 1
    virtual PlaceHolder* Clone() const = 0;                    // slot 2

   protected:
    ~PlaceHolder() = default;
  };

  template <typename T>
  class Holder final : public PlaceHolder {
   public:
    explicit Holder(const T& value) : held(value) {}
    void* DeletingDestructor(unsigned int flags) override { return DestroyObject(this, flags); }
    const TypeIdentity& Type() const override { return TypeOf<T>(); }
    PlaceHolder* Clone() const override { return new Holder(held); }
    T held;
  };

  Any() = default;
  template <typename T, typename = std::enable_if_t<!std::is_same<std::decay_t<T>, Any>::value>>
  Any(const T& value) : content(new Holder<T>(value)) {}  // NOLINT: implicit by design
  Any(const Any& other) : content(other.content ? other.content->Clone() : nullptr) {}
  Any(Any&& other) noexcept : content(std::exchange(other.content, nullptr)) {}
  Any& operator=(const Any& other) {
    if (this != &other) Any(other).Swap(*this);
    return *this;
  }
  Any& operator=(Any&& other) noexcept {
    Any(std::move(other)).Swap(*this);
    return *this;
  }
  ~Any() { DeleteThroughSlot0(content); }

  [[nodiscard]] bool empty() const { return content == nullptr; }
  const TypeIdentity& type() const { return content ? content->Type() : TypeOf<void>(); }
  void Swap(Any& other) noexcept { std::swap(content, other.content); }

  PlaceHolder* content = nullptr;
};

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_ANY_H_

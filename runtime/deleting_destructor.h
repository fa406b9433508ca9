// The deleting destructor in the host's form.
//
// Objects that one side of the host boundary made are destroyed by the other
// through slot 0 of their table of virtual operations.  The host is built
// with the Windows compiler, whose virtual destructor is that one slot: a
// function taking unsigned flags that destroys the object, frees it when bit
// 0 is set, and returns its address.  A compiler-made virtual destructor
// would take two slots with GCC, so the types the host sees declare this
// operation instead, as `DeletingDestructor`, and keep their destructors
// non-virtual.
#ifndef SHIMWELL_RUNTIME_DELETING_DESTRUCTOR_H_
#define SHIMWELL_RUNTIME_DELETING_DESTRUCTOR_H_

#include <new>

namespace Foundation {

// Bit 0 of the flags: free the memory after destroying the object.
constexpr unsigned int kFreeMemory = 1;

// Slot 0 for a class T whose objects were made with `new T`.
template <class T>
void* DestroyObject(T* object, unsigned int flags) {
  object->~T();
  if (flags & kFreeMemory) ::operator delete(static_cast<void*>(object));
  return object;
}

// Destroys and frees `object` through its slot 0; null is ignored.
template <class T>
void DeleteThroughSlot0(T* object) {
  if (object != nullptr) object->DeletingDestructor(kFreeMemory);
}

// For owners that keep such objects in a std::unique_ptr.
struct SlotZeroDeleter {
  template <class T>
  void operator()(T* object) const {
    DeleteThroughSlot0(object);
  }
};

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_DELETING_DESTRUCTOR_H_

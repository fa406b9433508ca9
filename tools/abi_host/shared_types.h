// The types the host shares with the plug-in, declared as the host's own
// source declares them.  The compiler lays them out and decorates their
// names; nothing here fixes an offset or a slot by hand.
#ifndef SHIMWELL_TOOLS_ABI_HOST_SHARED_TYPES_H_
#define SHIMWELL_TOOLS_ABI_HOST_SHARED_TYPES_H_

#include "tools/abi_host/cxx_runtime.h"
#include "tools/abi_host/win32.h"

struct HWND__ {
  int unused;
};
using HWND = HWND__*;

// The host's rectangle record.
struct wpRect {
  float left;
  float top;
  float right;
  float bottom;
};

namespace fastdelegate {
namespace detail {

// Every bound object is seen as this class: complete, without bases, so a
// pointer to one of its member functions is one code address.
class GenericClass {};

// The two fields every delegate has: the object, then the member function.
template <typename R, typename... Args>
class DelegateFields {
 public:
  using Function = R (GenericClass::*)(Args...);

  DelegateFields() = default;
  template <class C>
  DelegateFields(C* object, R (C::*function)(Args...))
      : object_(reinterpret_cast<GenericClass*>(object)),
        function_(reinterpret_cast<Function>(function)) {}

  bool empty() const { return object_ == nullptr; }
  const void* object() const { return object_; }
  R operator()(Args... args) const { return (object_->*function_)(args...); }

 private:
  GenericClass* object_ = nullptr;
  Function function_ = nullptr;
};

}  // namespace detail

// The argument types first, the result last.
template <typename R>
class FastDelegate0 : public detail::DelegateFields<R> {
 public:
  using detail::DelegateFields<R>::DelegateFields;
};
template <typename A1, typename R>
class FastDelegate1 : public detail::DelegateFields<R, A1> {
 public:
  using detail::DelegateFields<R, A1>::DelegateFields;
};
template <typename A1, typename A2, typename R>
class FastDelegate2 : public detail::DelegateFields<R, A1, A2> {
 public:
  using detail::DelegateFields<R, A1, A2>::DelegateFields;
};
template <typename A1, typename A2, typename A3, typename R>
class FastDelegate3 : public detail::DelegateFields<R, A1, A2, A3> {
 public:
  using detail::DelegateFields<R, A1, A2, A3>::DelegateFields;
};
template <typename A1, typename A2, typename A3, typename A4, typename R>
class FastDelegate4 : public detail::DelegateFields<R, A1, A2, A3, A4> {
 public:
  using detail::DelegateFields<R, A1, A2, A3, A4>::DelegateFields;
};

}  // namespace fastdelegate

namespace Foundation {

class Any {
 public:
  class PlaceHolder {
   public:
    virtual ~PlaceHolder() {}
    virtual const type_info& Type() const = 0;
    virtual PlaceHolder* Clone() const = 0;
  };

  template <typename T>
  class Holder : public PlaceHolder {
   public:
    explicit Holder(const T& value) : held(value) {}
    const type_info& Type() const override { return typeid(T); }
    PlaceHolder* Clone() const override { return new Holder(held); }

    T held;
  };

  Any() = default;
  template <typename T>
  explicit Any(const T& value) : content_(new Holder<T>(value)) {}
  Any(const Any& other) : content_(other.content_ ? other.content_->Clone() : nullptr) {}
  Any& operator=(const Any& other) {
    PlaceHolder* copy = other.content_ ? other.content_->Clone() : nullptr;
    delete content_;
    content_ = copy;
    return *this;
  }
  ~Any() { delete content_; }

  bool empty() const { return content_ == nullptr; }
  const PlaceHolder* content() const { return content_; }

  // The held value when the holder says it holds a T, else null.
  template <typename T>
  const T* Get() const {
    if (content_ == nullptr || !(content_->Type() == typeid(T))) return nullptr;
    return &static_cast<const Holder<T>*>(content_)->held;
  }

 private:
  PlaceHolder* content_ = nullptr;
};

namespace Detail {

class CSPCountedBase {
 public:
  CSPCountedBase() = default;
  CSPCountedBase(const CSPCountedBase&) = delete;
  CSPCountedBase& operator=(const CSPCountedBase&) = delete;
  virtual ~CSPCountedBase() {}
  virtual void Dispose() = 0;
  virtual void Destroy() { delete this; }

  void AddRef() { _InterlockedIncrement(&use_count_); }
  void Release() {
    if (_InterlockedDecrement(&use_count_) == 0) {
      Dispose();
      Destroy();
    }
  }
  long use_count() const { return use_count_; }

 private:
  long use_count_ = 1;
};

template <typename T, typename D>
class CSPCountedImp_pd : public CSPCountedBase {
 public:
  CSPCountedImp_pd(T* pointer, D deleter) : pointer_(pointer), deleter_(deleter) {}
  void Dispose() override {
    if (deleter_) deleter_(pointer_);
  }

 private:
  T* pointer_;
  D deleter_;
};

}  // namespace Detail

template <typename T>
class CSharedPtr {
 public:
  using Deleter = void (*)(T*);

  CSharedPtr() = default;
  CSharedPtr(T* pointer, Deleter deleter)
      : pointer_(pointer), count_(new Detail::CSPCountedImp_pd<T, Deleter>(pointer, deleter)) {}
  CSharedPtr(const CSharedPtr& other) : pointer_(other.pointer_), count_(other.count_) {
    if (count_) count_->AddRef();
  }
  CSharedPtr& operator=(const CSharedPtr& other) {
    if (other.count_) other.count_->AddRef();
    if (count_) count_->Release();
    pointer_ = other.pointer_;
    count_ = other.count_;
    return *this;
  }
  ~CSharedPtr() { reset(); }

  void reset() {
    if (count_) count_->Release();
    pointer_ = nullptr;
    count_ = nullptr;
  }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  long use_count() const { return count_ ? count_->use_count() : 0; }

 private:
  T* pointer_ = nullptr;
  Detail::CSPCountedBase* count_ = nullptr;
};

// Receives the reply text of a page call, valid only during the call.
using ReplyDelegate = fastdelegate::FastDelegate1<const char*, void>;

class IComInterface {
 public:
  virtual ~IComInterface() {}
  virtual int GetParamCount() = 0;
  virtual const char* GetParamsTemplate() = 0;
  virtual bool GetParamNames(char* buffer, int count) = 0;
  virtual bool CheckParams(int count, const char* call_text) = 0;
  virtual bool Invoke(int call_id, const char* call_text, const ReplyDelegate& reply) = 0;
};

constexpr int kParamNameSlot = 100;

// A page-event argument: value bytes, kind code, four reserved bytes.
struct EventVariant {
  enum Kind : unsigned int { kEmpty = 0, kInt = 5, kReal = 10, kBool = 11, kText = 12 };
  alignas(8) unsigned char value[8];
  unsigned int kind;
  unsigned int reserved;
};
static_assert(sizeof(EventVariant) == 16, "EventVariant is 16 bytes");

}  // namespace Foundation

#endif  // SHIMWELL_TOOLS_ABI_HOST_SHARED_TYPES_H_

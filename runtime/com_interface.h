// Foundation::IComInterface: a page method as the host sees it.
//
// The host owns every method object it was given and frees it through the
// object's own deleting destructor, slot 0.  The slot order is fixed:
// deleting destructor, GetParamCount, GetParamsTemplate, GetParamNames,
// CheckParams, Invoke.
#ifndef SHIMWELL_RUNTIME_COM_INTERFACE_H_
#define SHIMWELL_RUNTIME_COM_INTERFACE_H_

#include "runtime/delegate.h"
#include "runtime/deleting_destructor.h"

namespace Foundation {

// Receives the reply text {"id", "result"} of a page call.  The text is valid
// only during the call.
using ReplyDelegate = fastdelegate::FastDelegate1<const char*, void>;

class IComInterface {
 public:
  virtual void* DeletingDestructor(unsigned int flags) = 0;
  virtual int GetParamCount() = 0;
  virtual const char* GetParamsTemplate() = 0;
  // Copies name i to buffer + 100 * i; the caller gives count zeroed slots.
  [[nodiscard]] virtual bool GetParamNames(char* buffer, int count) = 0;
  [[nodiscard]] virtual bool CheckParams(int count, const char* call_text) = 0;
  [[nodiscard]] virtual bool Invoke(int call_id, const char* call_text,
                                    const ReplyDelegate& reply) = 0;

 protected:
  ~IComInterface() = default;
};

// Slot width of GetParamNames.
constexpr int kParamNameSlot = 100;

}  // namespace Foundation

#endif  // SHIMWELL_RUNTIME_COM_INTERFACE_H_

// The stand-in component host: the host context's bound member functions,
// the interface sets it hands out, and what the plug-in gave it (objects,
// signal handlers, page methods, requests, page events and replies), kept
// for the scenario to check.
#ifndef SHIMWELL_TOOLS_ABI_HOST_HOST_H_
#define SHIMWELL_TOOLS_ABI_HOST_HOST_H_

#include "platform/exit_status.h"
#include "tools/abi_host/host_records.h"
#include "tools/abi_host/runtime_shims.h"

// One page-event argument as the host copied it during the event call.
struct RecordedArg {
  unsigned int kind;
  unsigned int reserved;
  unsigned char value[8];
  char* text;  // a copy of a text argument; null for a null pointer
};

struct RecordedEvent {
  char* name;
  int count;
  bool null_array;
  RecordedArg args[8];
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  OrvikComponentInterface::HostContext* context() { return &context_; }
  OrvikComponentInterface::IAdaptorSet& adaptor_set() { return adaptor_set_; }
  Foundation::ReplyDelegate reply_delegate() {
    return Foundation::ReplyDelegate(this, &Host::Reply);
  }

  // The reply SendRequest gives to a Protocol2 method; others get "".
  void SetAnswer(const char* method, const char* reply);

  int request_count() const { return request_count_; }
  const char* request(int i) const { return requests_[i]; }
  int event_count() const { return event_count_; }
  const RecordedEvent& event(int i) const { return events_[i]; }
  int reply_count() const { return reply_count_; }
  const char* last_reply() const { return last_reply_; }
  const char* protocol() const { return protocol_; }
  // Forgets requests, events and replies.
  void ClearRecords();

  // Calls every handler connected under `name`, after checking that its Any
  // holds a Delegate; returns how many ran.  A handler's exception fails.
  template <typename Delegate, typename... Args>
  int FireSignal(const char* name, Args... args);

  const Foundation::Any* RegisteredObject(const char* type_name) const;
  int registered_count() const { return object_count_; }

  int method_count() const { return method_count_; }
  const char* method_name(int i) const { return methods_[i].name; }
  // The `occurrence`th method registered under `name` (0 first), or null.
  Foundation::IComInterface* FindMethod(const char* name, int occurrence = 0) const;

  // Frees the method objects through their own destructors.
  void FreeMethods();
  // Drops the host's copies of the handlers and of the registered objects.
  void ReleaseSignals();
  void ReleaseObjects();
  // The use count of each interface set's shared pointer; `name` receives
  // the set's type name.
  int set_count() const { return set_count_; }
  long SetUseCount(int i, const char** name) const;

  // The pairs of the host context and of the customer-info set.
  void ConnectSignal(const char* name, Foundation::Any* handler);
  void RegisterImplObject(const char* unused, const char* type_name, Foundation::Any* object);
  Foundation::Any QueryObject(const char* unused, const char* type_name);
  void RegisterPageMethod(const char* name, int zero, Foundation::IComInterface* method);
  const char* SendRequest(const char* request);
  void FirePageEvent(const char* name, Foundation::EventVariant* args, int count);
  const char* GetWebType();
  void SetProtocol(const char* name);
  // The reply delegate's target.
  void Reply(const char* text);

 private:
  struct Named {
    char* name;
    Foundation::Any value;
  };
  struct Method {
    char* name;
    Foundation::IComInterface* object;
  };
  struct Set {
    const type_info* type;
    Foundation::Any value;
    long (*use_count)(const Foundation::Any& value);
  };
  struct Answer {
    char* method;
    char* reply;
  };

  template <typename S>
  void AddSet(S* set);
  static void ReleaseNamed(Named* entries, int* count);

  OrvikComponentInterface::HostContext context_ = {};
  OrvikComponentInterface::IMultiNodeDisplayMgrSet display_set_ = {};
  OrvikComponentInterface::IPlayerMgrSet player_set_ = {};
  OrvikComponentInterface::IDeviceManagerSet device_set_ = {};
  OrvikComponentInterface::IAdaptorSet adaptor_set_ = {};
  OrvikComponentInterface::ICustomerInfoSet customer_set_ = {};
  OrvikComponentInterface::IPTZLocateSet ptz_set_ = {};
  OrvikComponentInterface::ITimerSet timer_set_ = {};
  OrvikComponentInterface::IVideoAnalysisShapeFactorySet shape_factory_set_ = {};

  Set sets_[8];
  int set_count_ = 0;
  Named objects_[16];
  int object_count_ = 0;
  Named signals_[64];
  int signal_count_ = 0;
  Method methods_[128];
  int method_count_ = 0;
  Answer answers_[16];
  int answer_count_ = 0;
  char* requests_[64] = {};
  int request_count_ = 0;
  RecordedEvent events_[16] = {};
  int event_count_ = 0;
  char* last_reply_ = nullptr;
  int reply_count_ = 0;
  char* protocol_ = nullptr;
};

template <typename Delegate, typename... Args>
int Host::FireSignal(const char* name, Args... args) {
  int fired = 0;
  // Handlers may connect further signals; those are not fired now.
  const int connected = signal_count_;
  for (int i = 0; i < connected; ++i) {
    if (!TextEquals(signals_[i].name, name)) continue;
    const Delegate* handler = signals_[i].value.Get<Delegate>();
    if (handler == nullptr) {
      Print("FAIL signal ");
      Print(name);
      Print(": the handler's Any does not hold the delegate type the host fires\n");
      ExitProcess(Platform::kExitFailure);
    }
    if (handler->empty()) continue;
    try {
      (*handler)(args...);
    } catch (const std::exception& error) {
      Print("FAIL signal ");
      Print(name);
      Print(": the handler threw \"");
      Print(error.what());
      Print("\"\n");
      ExitProcess(Platform::kExitFailure);
    }
    ++fired;
  }
  return fired;
}

#endif  // SHIMWELL_TOOLS_ABI_HOST_HOST_H_

/*
 * Implements the host side that the plug-in calls through. The constructor binds the host
 * context's pairs and the customer-info set's pairs to Host members, and wraps each interface set
 * in an Any that holds a non-owning shared pointer. Each call from the plug-in is validated and
 * copied into a fixed-size array of objects, signals, page methods, requests or events. A full
 * array or a bad argument ends the process with a failure. The scenario reads these records and
 * clears them between steps with ClearRecords, and the destructor releases whatever is still held.
 */
#include "tools/abi_host/host.h"

#include "platform/exit_status.h"
#include "tools/abi_host/check.h"

using Foundation::Any;
using Foundation::CSharedPtr;
using Foundation::EventVariant;
using Foundation::IComInterface;
using namespace OrvikComponentInterface;

namespace {

// Instantiated once per set type, so that Set can keep a plain function pointer that reads the Any
// back as the same CSharedPtr<S> that AddSet stored.
template <typename S>
long UseCountOf(const Any& value) {
  return value.Get<CSharedPtr<S>>()->use_count();
}

// The adapters the plug-in registers: the name it gives and the type its
// Any must hold.
struct AdapterKind {
  const char* name;
  const type_info& held;
};

// Maps the type name passed to RegisterImplObject to the typeid the host expects that Any to hold.
// Any other name gives null, which RegisterImplObject treats as a failure.
const AdapterKind* FindAdapterKind(const char* name) {
  static const AdapterKind kinds[] = {
      {"class Shimwell::CShimwell", typeid(CSharedPtr<Shimwell::CShimwell>)},
      {"class Shimwell::CPlayback", typeid(CSharedPtr<Shimwell::CPlayback>)},
      {"class Shimwell::CRegionClip", typeid(CSharedPtr<Shimwell::CRegionClip>)},
      {"class Shimwell::CVideoAnalyse", typeid(CSharedPtr<Shimwell::CVideoAnalyse>)},
  };
  for (const AdapterKind& kind : kinds) {
    if (TextEquals(kind.name, name)) return &kind;
  }
  return nullptr;
}

// The value of "method" in a styled request text, into `method` (at most
// `size` - 1 characters); the empty text when there is none.
void ReadMethodName(const char* request, char* method, int size) {
  const char kKey[] = "\"method\" : \"";
  method[0] = '\0';
  // Only the styled spacing is matched, so a compact "method":"X" yields the empty name. For
  // example, in "method" : "ShowToolbar" the copy stops at the closing quote and gives
  // ShowToolbar. In SendRequest's 64-byte buffer, longer names are cut to 63 characters.
  for (const char* at = request; *at != '\0'; ++at) {
    if (!StartsWith(at, kKey)) continue;
    // Skips the key, but not its terminating NUL, which is why 1 is subtracted.
    at += sizeof(kKey) - 1;
    int length = 0;
    while (at[length] != '\0' && at[length] != '"' && length < size - 1) {
      method[length] = at[length];
      ++length;
    }
    method[length] = '\0';
    return;
  }
}

[[noreturn]] void FailWithName(const char* what, const char* name) {
  Print("FAIL ");
  Print(what);
  Print(" \"");
  Print(name == nullptr ? "(null)" : name);
  Print("\"\n");
  ExitProcess(Platform::kExitFailure);
}

}  // namespace

// Each pair holds this pointer, so the object must stay where it is while the plug-in holds the
// context.
Host::Host() {
  context_.ConnectSignal = {this, &Host::ConnectSignal};
  context_.RegisterImplObject = {this, &Host::RegisterImplObject};
  context_.QueryObject = {this, &Host::QueryObject};
  context_.RegisterPageMethod = {this, &Host::RegisterPageMethod};
  context_.SendRequest = {this, &Host::SendRequest};
  context_.FirePageEvent = {this, &Host::FirePageEvent};
  customer_set_.GetWebType = {this, &Host::GetWebType};
  customer_set_.SetProtocol = {this, &Host::SetProtocol};

  // This order fixes each set's index as SetUseCount reports it, and the order in which
  // QueryObject searches. The eight calls exactly fill sets_.
  AddSet(&display_set_);
  AddSet(&player_set_);
  AddSet(&device_set_);
  AddSet(&adaptor_set_);
  AddSet(&customer_set_);
  AddSet(&ptz_set_);
  AddSet(&timer_set_);
  AddSet(&shape_factory_set_);
}

Host::~Host() {
  FreeMethods();
  ReleaseSignals();
  ReleaseObjects();
  ClearRecords();
  // ClearRecords leaves answers and the protocol text alone, so they are freed only here.
  for (int i = 0; i < answer_count_; ++i) {
    delete[] answers_[i].method;
    delete[] answers_[i].reply;
  }
  delete[] protocol_;
}

template <typename S>
void Host::AddSet(S* set) {
  // The sets are the host's own fields: their shared pointers delete nothing.
  Set& entry = sets_[set_count_++];
  entry.type = &typeid(S);
  entry.value = Any(CSharedPtr<S>(set, nullptr));
  entry.use_count = &UseCountOf<S>;
}

long Host::SetUseCount(int i, const char** name) const {
  *name = sets_[i].type->name();
  return sets_[i].use_count(sets_[i].value);
}

// A later answer for the same method replaces the reply in place, so only a new method takes a
// slot. The seventeenth distinct method fails.
void Host::SetAnswer(const char* method, const char* reply) {
  for (int i = 0; i < answer_count_; ++i) {
    if (!TextEquals(answers_[i].method, method)) continue;
    delete[] answers_[i].reply;
    answers_[i].reply = CopyText(reply);
    return;
  }
  if (answer_count_ == 16) Fail("too many answers");
  answers_[answer_count_++] = {CopyText(method), CopyText(reply)};
}

// Only the per-step records are dropped; answers, objects, signals and methods remain. Each event
// is reset to zeros, so a later event with fewer arguments leaves null texts in its unused slots,
// and a later clear frees those safely.
void Host::ClearRecords() {
  for (int i = 0; i < request_count_; ++i) delete[] requests_[i];
  request_count_ = 0;
  for (int i = 0; i < event_count_; ++i) {
    delete[] events_[i].name;
    for (RecordedArg& arg : events_[i].args) delete[] arg.text;
    events_[i] = RecordedEvent();
  }
  event_count_ = 0;
  delete[] last_reply_;
  last_reply_ = nullptr;
  reply_count_ = 0;
}

const Any* Host::RegisteredObject(const char* type_name) const {
  for (int i = 0; i < object_count_; ++i) {
    if (TextEquals(objects_[i].name, type_name)) return &objects_[i].value;
  }
  return nullptr;
}

// occurrence counts down at each name match, and the match at which it reaches zero is returned.
// For example, occurrence 1 gives the second method registered under that name.
IComInterface* Host::FindMethod(const char* name, int occurrence) const {
  for (int i = 0; i < method_count_; ++i) {
    if (TextEquals(methods_[i].name, name) && occurrence-- == 0) return methods_[i].object;
  }
  return nullptr;
}

void Host::FreeMethods() {
  for (int i = 0; i < method_count_; ++i) {
    delete methods_[i].object;  // slot 0: the method object's deleting destructor
    delete[] methods_[i].name;
  }
  method_count_ = 0;
}

// Assigning an empty Any drops the host's copy. Resetting the count lets the slots be reused.
void Host::ReleaseNamed(Named* entries, int* count) {
  for (int i = 0; i < *count; ++i) {
    entries[i].value = Any();
    delete[] entries[i].name;
    entries[i].name = nullptr;
  }
  *count = 0;
}

void Host::ReleaseSignals() { ReleaseNamed(signals_, &signal_count_); }
void Host::ReleaseObjects() { ReleaseNamed(objects_, &object_count_); }

void Host::ConnectSignal(const char* name, Any* handler) {
  if (name == nullptr || handler == nullptr || handler->empty()) {
    FailWithName("ConnectSignal: no handler for", name);
  }
  if (signal_count_ == 64) Fail("ConnectSignal: too many connections");
  Named& entry = signals_[signal_count_++];
  entry.name = CopyText(name);
  entry.value = *handler;  // the host's own copy, made by the holder's Clone
}

// The Any's stored type must equal the typeid this host computes for the matching CSharedPtr.
// type_info's equality here compares decorated names, so records made in the plug-in can match the
// host's.
void Host::RegisterImplObject(const char* unused, const char* type_name, Any* object) {
  if (!TextEquals(unused, ""))
    FailWithName("RegisterImplObject: first argument is not \"\" for", type_name);
  const AdapterKind* kind = FindAdapterKind(type_name);
  if (kind == nullptr) FailWithName("RegisterImplObject: unknown type name", type_name);
  if (object == nullptr || object->empty() || !(object->content()->Type() == kind->held)) {
    FailWithName(
        "RegisterImplObject: the Any's Type() is not the host's typeid of the shared pointer for",
        type_name);
  }
  if (object_count_ == 16) Fail("RegisterImplObject: too many objects");
  Named& entry = objects_[object_count_++];
  entry.name = CopyText(type_name);
  entry.value = *object;
}

// Interface sets are searched before registered objects, so a name found in both gives the set. An
// unknown name prints a note and returns an empty Any rather than failing.
Any Host::QueryObject(const char* unused, const char* type_name) {
  if (!TextEquals(unused, ""))
    FailWithName("QueryObject: first argument is not \"\" for", type_name);
  for (int i = 0; i < set_count_; ++i) {
    if (TextEquals(sets_[i].type->name(), type_name)) return sets_[i].value;
  }
  if (const Any* object = RegisteredObject(type_name)) return *object;
  Print("note QueryObject of an unknown name: ");
  Print(type_name);
  Print("\n");
  return Any();
}

// From here on the host owns the method object, and FreeMethods deletes it.
void Host::RegisterPageMethod(const char* name, int zero, IComInterface* method) {
  if (zero != 0 || method == nullptr) FailWithName("RegisterPageMethod: bad arguments for", name);
  if (method_count_ == 128) Fail("RegisterPageMethod: too many methods");
  methods_[method_count_++] = {CopyText(name), method};
}

// Every request is recorded first, even when no answer matches. The returned reply points into
// answers_ and stays valid until SetAnswer replaces it. An unmatched method, or a request without
// the styled key, gets the empty text.
const char* Host::SendRequest(const char* request) {
  if (request_count_ == 64) Fail("SendRequest: too many requests");
  requests_[request_count_++] = CopyText(request);
  char method[64];
  ReadMethodName(request, method, sizeof(method));
  for (int i = 0; i < answer_count_; ++i) {
    if (TextEquals(answers_[i].method, method)) return answers_[i].reply;
  }
  return "";
}

// Arguments are copied during the call because the caller's array is only read then. For kText and
// kind 13, the pointer in the first bytes of value is read and its text is copied. When the array
// is null, the count is kept but no argument is recorded.
void Host::FirePageEvent(const char* name, EventVariant* args, int count) {
  if (event_count_ == 16) Fail("FirePageEvent: too many events");
  if (count < 0 || count > 8) FailWithName("FirePageEvent: argument count out of range for", name);
  RecordedEvent& event = events_[event_count_++];
  event.name = CopyText(name);
  event.count = count;
  event.null_array = args == nullptr;
  for (int i = 0; i < count && args != nullptr; ++i) {
    RecordedArg& arg = event.args[i];
    arg.kind = args[i].kind;
    arg.reserved = args[i].reserved;
    memcpy(arg.value, args[i].value, sizeof(arg.value));
    if (arg.kind == EventVariant::kText || arg.kind == 13) {
      const char* text;
      memcpy(&text, args[i].value, sizeof(text));
      arg.text = CopyText(text);
    }
  }
}

const char* Host::GetWebType() { return "web3.0"; }

void Host::SetProtocol(const char* name) {
  delete[] protocol_;
  protocol_ = CopyText(name);
}

// Only the latest reply is kept, while reply_count_ counts every reply since the last
// ClearRecords.
void Host::Reply(const char* text) {
  delete[] last_reply_;
  last_reply_ = CopyText(text);
  ++reply_count_;
}

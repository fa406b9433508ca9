#include "tools/fuzz/fuzz_session.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host_exception.h"
#include "host/interface_sets.h"
#include "runtime/any_cast.h"
#include "runtime/shared_ptr.h"

// The plug-in's entry points, linked into the fuzzer itself so that the
// adapters' code is instrumented like the rest.
extern "C" {
void CheckModule();
void InitModule(void* argument);
bool LoadImplObjects(OrvikComponentInterface::HostContext* context, void* reserved);
void ClearModule(void* argument);
}

namespace fuzz {

namespace host_interface = OrvikComponentInterface;

namespace {

hostsim::PluginExports InProcessExports() {
  hostsim::PluginExports exports;
  exports.CheckModule = &CheckModule;
  exports.InitModule = &InitModule;
  exports.LoadImplObjects = &LoadImplObjects;
  exports.ClearModule = &ClearModule;
  return exports;
}

// The first line of `section`; `rest` is what follows its line feed.
std::string_view FirstLine(std::string_view section, std::string_view* rest) {
  const std::string_view::size_type end = section.find('\n');
  if (end == std::string_view::npos) {
    *rest = std::string_view();
    return section;
  }
  *rest = section.substr(end + 1);
  return section.substr(0, end);
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next word of `text` after any white space; `text` keeps what follows.
std::string_view NextWord(std::string_view* text) {
  std::size_t begin = 0;
  while (begin < text->size() && IsSpace((*text)[begin])) ++begin;
  std::size_t end = begin;
  while (end < text->size() && !IsSpace((*text)[end])) ++end;
  const std::string_view word = text->substr(begin, end - begin);
  text->remove_prefix(end);
  return word;
}

// The host for the next input: the one in use, or a fresh one once it has
// served its inputs.  It lives to the end of the process.
FuzzHost& HostForInput() {
  static const bool fresh_every_input = std::getenv("SHIMWELL_FUZZ_FRESH_HOST") != nullptr;
  static std::unique_ptr<FuzzHost> host;
  static int served = 0;
  if (!host || fresh_every_input || served == kInputsPerHost) {
    host.reset();  // the old plug-in objects go before the new ones come
    host = std::make_unique<FuzzHost>();
    served = 0;
  }
  ++served;
  host->ClearReplies();
  return *host;
}

}  // namespace

void Registrations::MethodRegistered(const char* name, const std::vector<std::string>* /*params*/) {
  if (name == nullptr) return;
  std::size_t nth = 0;
  for (const MethodRef& method : methods) nth += method.name == name ? 1u : 0u;
  methods.push_back({name, nth, nullptr});
}

FuzzHost::FuzzHost() : host_(InProcessExports(), &registrations_) {
  host_.context()->SendRequest = fastdelegate::MakeDelegate<&FuzzHost::Answer>(this);
  host_.Start();
  // Every input calls methods: finding them by name each time would cost
  // more than many of the calls.
  for (MethodRef& method : registrations_.methods)
    method.object = host_.FindMethod(method.name, method.nth);
}

const char* FuzzHost::Answer(const char* /*request*/) {
  last_reply_.clear();
  if (!replies_.empty()) {
    last_reply_ = std::move(replies_.front());
    replies_.pop_front();
  }
  return last_reply_.c_str();
}

const MethodRef& FuzzHost::Resolve(std::string_view header) const {
  const std::vector<MethodRef>& methods = registrations_.methods;
  std::string_view words = header;
  const std::string_view name = NextWord(&words);
  const std::string_view number = NextWord(&words);
  std::size_t nth = 0;
  std::from_chars(number.data(), number.data() + number.size(), nth);
  for (const MethodRef& method : methods) {
    if (method.name == name && method.nth == nth) return method;
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : header) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return methods[hash % methods.size()];
}

void FuzzHost::CallPageMethod(const MethodRef& method, const std::string& call_text) {
  // A method registered after the start is looked up when called.
  Foundation::IComInterface* object =
      method.object != nullptr ? method.object : host_.FindMethod(method.name, method.nth);
  if (object == nullptr) return;
  const Foundation::ReplyDelegate reply = fastdelegate::MakeDelegate<&FuzzHost::IgnoreReply>(this);
  const std::optional<std::string> what = OrvikComponentInterface::CatchHostException([&] {
    // Both run whatever the check says: the fuzzer looks for faults, not answers.
    static_cast<void>(object->CheckParams(object->GetParamCount(), call_text.c_str()));
    static_cast<void>(object->Invoke(1, call_text.c_str(), reply));
  });
  // The page sees "bad cast", its answer to a bad reply: not a finding.
  if (what && *what != "bad cast") {
    std::fprintf(stderr, "a page method raised: %s\n", what->c_str());
    std::abort();
  }
}

void FuzzHost::Inbound(const std::string& text) {
  const Foundation::Any found =
      host_interface::CallPair(host_.context()->QueryObject, "", host_interface::kAdaptorSetName);
  const auto adaptor =
      Foundation::AnyCast<Foundation::CSharedPtr<host_interface::IAdaptorSet>>(found);
  const host_interface::Pair<void, const char*> entry = adaptor.get()->InboundText;
  if (!entry.empty()) entry(text.c_str());
}

void RunSession(const std::uint8_t* data, std::size_t size, Lead lead) {
  const std::vector<std::string_view> sections = SplitSections(data, size);
  // (header, body) of the calls and events
  std::vector<std::pair<std::string_view, std::string>> steps;
  FuzzHost& host = HostForInput();
  for (std::size_t i = 1; i < sections.size(); ++i) {
    std::string_view body;
    const std::string_view header = FirstLine(sections[i], &body);
    if (header.substr(0, 5) == "call " || header == "inbound") {
      if (steps.size() < kMaxStepsPerInput) steps.emplace_back(header, body);
    } else {
      host.QueueReply(std::string(sections[i]));
    }
  }
  if (lead == Lead::kCall) {
    std::string_view body;
    const std::string_view header = FirstLine(sections[0], &body);
    host.CallPageMethod(host.Resolve(header), std::string(body));
  } else {
    host.Inbound(std::string(sections[0]));
  }
  for (const auto& [header, body] : steps) {
    if (header == "inbound") {
      host.Inbound(body);
    } else {
      host.CallPageMethod(host.Resolve(header.substr(5)), body);
    }
  }
}

}  // namespace fuzz

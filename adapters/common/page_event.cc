/*
 * Builds typed page-event arguments, copies them into EventVariant records on the stack and fires
 * those through the host's FirePageEvent pair; it also wraps an event and its params as styled or
 * compact message text. Each EventArg factory sets one kind with its value, and WriteTo later
 * picks the record setter by that kind, so reading every argument finishes before any record is
 * written.
 */
#include "adapters/common/page_event.h"

#include <stdexcept>
#include <utility>

#include "runtime/json_text.h"

namespace Shimwell {

using Foundation::EventVariant;

EventArg EventArg::Int(std::int32_t value) {
  EventArg arg;
  arg.kind_ = EventVariant::kInt;
  arg.int_ = value;
  return arg;
}

EventArg EventArg::Real(double value) {
  EventArg arg;
  arg.kind_ = EventVariant::kReal;
  arg.real_ = value;
  return arg;
}

EventArg EventArg::Bool(bool value) {
  EventArg arg;
  arg.kind_ = EventVariant::kBool;
  arg.bool_ = value;
  return arg;
}

EventArg EventArg::Text(std::string value) {
  EventArg arg;
  arg.kind_ = EventVariant::kText;
  arg.text_ = std::move(value);
  return arg;
}

// text_ stays empty here; WriteTo prefers borrowed_, so the pointer must stay valid until the
// firing returns.
EventArg EventArg::BorrowedText(const char* text) {
  EventArg arg;
  arg.kind_ = EventVariant::kText;
  arg.borrowed_ = text;
  return arg;
}

void EventArg::WriteTo(EventVariant* record) const {
  switch (kind_) {
    case EventVariant::kInt:
      record->SetInt(int_);
      break;
    case EventVariant::kReal:
      record->SetReal(real_);
      break;
    case EventVariant::kBool:
      record->SetBool(bool_);
      break;
    case EventVariant::kText:
    case EventVariant::kText2:
      record->SetText(borrowed_ != nullptr ? borrowed_ : text_.c_str());
      break;
    // A default-made EventArg keeps kEmpty and writes nothing, leaving its record empty.
    case EventVariant::kEmpty:
      break;
  }
}

namespace {

Json::Value Message(const char* event, const Json::Value& params) {
  Json::Value message(Json::objectValue);
  message["event"] = event;
  message["params"] = params;
  return message;
}

}  // namespace

void FirePageEvent(const OrvikComponentInterface::HostContext* host, const char* name,
                   const EventArg* args, std::size_t count) {
  // Checked before any record is touched, so a call that is too long fires nothing: with
  // kMaxEventArgs at 7, eight arguments throw.
  if (count > kMaxEventArgs) throw std::length_error("too many page-event arguments");
  // On the stack, made empty; destroyed (released) last element first.
  EventVariant records[kMaxEventArgs];
  for (std::size_t i = 0; i < count; ++i) args[i].WriteTo(&records[i]);
  // A null host still has the records written and released, but nothing is fired.
  if (host == nullptr) return;
  OrvikComponentInterface::CallPair(host->FirePageEvent, name, count == 0 ? nullptr : records,
                                    static_cast<int>(count));
}

void FirePageEvent(const OrvikComponentInterface::HostContext* host, const char* name,
                   const std::vector<EventArg>& args) {
  FirePageEvent(host, name, args.data(), args.size());
}

void FirePageEvent(const OrvikComponentInterface::HostContext* host, const char* name,
                   std::initializer_list<EventArg> args) {
  FirePageEvent(host, name, args.begin(), args.size());
}

std::string StyledMessage(const char* event, const Json::Value& params) {
  return Foundation::WriteStyled(Message(event, params));
}

std::string CompactMessage(const char* event, const Json::Value& params) {
  return Foundation::WriteCompactSpaced(Message(event, params));
}

}  // namespace Shimwell

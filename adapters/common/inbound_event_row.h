// Inbound Protocol2 events described as data: the event's name, the page
// event it fires and where each argument comes from.  Most of an adapter's
// events are nothing more than that; the few that compute their arguments
// name a member function of the adapter instead.
#ifndef SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_ROW_H_
#define SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_ROW_H_

#include <cstdint>
#include <vector>

#include <json/value.h>

#include "adapters/common/page_event.h"
#include "host/host_context.h"

namespace Shimwell {

// Where one argument of a page event comes from.
struct ArgSpec {
  enum From {
    kInt,                 // member `name` as an integer
    kReal,                // member `name` as a real
    kBool,                // member `name` as a boolean
    kText,                // member `name` as a text
    kTextOrEmpty,         // member `name` if it is a string, else the empty text
    kAfterLastBackslash,  // member `name` as a text, cut after its last backslash
    kStyled,              // member `name`, whatever its type, in the styled layout
    kConstInt,            // the integer `value`
    kEmptyText,           // the empty text
    kConstText,           // the text `name`
  };
  From from;
  const char* name;
  std::int32_t value;

  // Reads this argument from an event's "params"; throws as event_params.h says.
  EventArg Read(const Json::Value& params) const;
};

// One inbound event of `Adapter`.
template <class Adapter>
struct InboundEventRow {
  const char* inbound;     // the Protocol2 event name
  const char* page_event;  // the page event fired from `args`
  std::vector<ArgSpec> args;
  // Set for rows whose page event needs more than `args` can say.
  void (Adapter::*handler)(const Json::Value& params);
};

// Binds one data row's page event to the host it fires into, so the row can
// sit in the inbound-event table as an (object, member function) handler.
// The row must outlive the binding.
class InboundEventRowHandler {
 public:
  InboundEventRowHandler() = default;
  template <class Adapter>
  InboundEventRowHandler(const OrvikComponentInterface::HostContext* host,
                         const InboundEventRow<Adapter>* row)
      : host_(host), page_event_(row->page_event), args_(&row->args) {}

  // Reads every argument first, then fires the row's page event.
  void Fire(const Json::Value& params);

 private:
  const OrvikComponentInterface::HostContext* host_ = nullptr;
  const char* page_event_ = nullptr;
  const std::vector<ArgSpec>* args_ = nullptr;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_ROW_H_

// Building the JSON objects of requests and messages in one expression.
#ifndef SHIMWELL_ADAPTERS_COMMON_JSON_MEMBERS_H_
#define SHIMWELL_ADAPTERS_COMMON_JSON_MEMBERS_H_

#include <initializer_list>
#include <utility>

#include <json/value.h>

namespace Shimwell {

// A JSON object from (name, value) pairs: Members({{"channel", 1}, {"open", true}}).
Json::Value Members(std::initializer_list<std::pair<const char*, Json::Value>> members);

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_JSON_MEMBERS_H_

// A JSON object written in one expression, for tests that build requests
// and expected states: JsonObject({{"view", 0}, {"open", true}}).
#ifndef SHIMWELL_TESTING_JSON_OBJECT_H_
#define SHIMWELL_TESTING_JSON_OBJECT_H_

#include <initializer_list>
#include <utility>

#include <json/value.h>

namespace tools::test {

inline Json::Value JsonObject(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value object(Json::objectValue);
  for (const auto& [name, value] : members) object[name] = value;
  return object;
}

}  // namespace tools::test

#endif  // SHIMWELL_TESTING_JSON_OBJECT_H_

/*
 * Builds a JSON object from name-value pairs; a repeated name keeps its last value.
 */
#include "adapters/common/json_members.h"

namespace Shimwell {

Json::Value Members(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value object(Json::objectValue);
  for (const auto& member : members) object[member.first] = member.second;
  return object;
}

}  // namespace Shimwell

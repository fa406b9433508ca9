/*
 * Builds the two answers the service sends a page, as compact JSON: the call's id echoed back with
 * either the result or an error object holding the numeric code and the message.
 */
#include "tools/service/call_answer.h"

#include "tools/common/compact_json.h"

namespace ferrowyn {

std::string ResultAnswer(const Json::Value& id, const Json::Value& result) {
  Json::Value answer(Json::objectValue);
  answer["id"] = id;
  answer["result"] = result;
  return tools::CompactJson(answer);
}

std::string ErrorAnswer(const Json::Value& id, ErrorCode code, const std::string& message) {
  Json::Value answer(Json::objectValue);
  answer["id"] = id;
  answer["error"]["code"] = code;
  answer["error"]["message"] = message;
  return tools::CompactJson(answer);
}

}  // namespace ferrowyn

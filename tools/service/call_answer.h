// The answers to a page's calls, as sent: {"id", "result"} or
// {"id", "error": {"code", "message"}}.
#ifndef SHIMWELL_TOOLS_SERVICE_CALL_ANSWER_H_
#define SHIMWELL_TOOLS_SERVICE_CALL_ANSWER_H_

#include <string>

#include <json/value.h>

namespace ferrowyn {

// Error codes of the answers, JSON-RPC's where they fit.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kPluginException = -32000,
  kSessionState = -32001,
};

std::string ResultAnswer(const Json::Value& id, const Json::Value& result);
std::string ErrorAnswer(const Json::Value& id, ErrorCode code, const std::string& message);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_CALL_ANSWER_H_

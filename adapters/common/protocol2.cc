/*
 * Builds Protocol2 request objects, sends their styled JSON text through the host's SendRequest
 * pair, and turns a reply's "result" member into a Foundation::Any. Exchange<T> in the header
 * chains the three steps: a request builder feeds SendProtocol2Request, its reply text goes to
 * ParseReply, and the Any that comes back is cast.
 */
#include "adapters/common/protocol2.h"

#include "runtime/json_text.h"

namespace Shimwell {

Json::Value Protocol2Request(const char* method) {
  Json::Value request(Json::objectValue);
  request["method"] = method;
  return request;
}

Json::Value Protocol2Request(const char* method, Json::Value params) {
  Json::Value request = Protocol2Request(method);
  request["params"] = std::move(params);
  return request;
}

std::string SendProtocol2Request(const HostContext* host, const Json::Value& request) {
  // A null host yields the same empty text as a null reply, so guarded callers return their
  // failure value for both.
  if (host == nullptr) return std::string();
  const std::string text = Foundation::WriteStyled(request);
  const char* reply = OrvikComponentInterface::CallPair(host->SendRequest, text.c_str());
  return reply != nullptr ? std::string(reply) : std::string();
}

namespace {

Foundation::Any ConvertResult(const Json::Value& result) {
  switch (result.type()) {
    case Json::stringValue:
      return Foundation::Any(result.asString());
    case Json::booleanValue:
      return Foundation::Any(result.asBool());
    case Json::intValue:
    case Json::uintValue:
      // Integers are sorted by range: 7 or -2147483648 become int, 2147483648 up to 4294967295
      // become unsigned int, and anything wider, such as 4294967296, falls to double.
      if (result.isInt()) return Foundation::Any(result.asInt());
      if (result.isUInt()) return Foundation::Any(result.asUInt());
      return Foundation::Any(result.asDouble());
    case Json::realValue:
      return Foundation::Any(result.asDouble());
    default:  // null, array, object
      return Foundation::Any(result);
  }
}

}  // namespace

Foundation::Any ParseReply(const std::string& reply) {
  Json::Value root;
  if (!Foundation::ReadJson(reply, &root)) return Foundation::Any();
  if (!root.isObject()) return Foundation::Any(Json::Value());
  const Json::Value& reply_object = root;  // a const look-up adds no member
  // A missing "result" reads as null, so the Any then holds an empty Json::Value rather than being
  // empty.
  return ConvertResult(reply_object["result"]);
}

}  // namespace Shimwell

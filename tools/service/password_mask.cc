/*
 * Replaces each non-null parameter whose name contains a password word with the mask and keeps its
 * real value. It later puts the kept values back into any request field that holds the mask.
 * Unmask does nothing until Mask has masked something.
 */
#include "tools/service/password_mask.h"

#include <algorithm>
#include <cctype>

#include "tools/common/compact_json.h"
#include "tools/service/page_json.h"

namespace ferrowyn {

bool IsPasswordName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"password", "passwd", "pwd"}) {
    // Matching substrings catches names like oldPassword or NewPwd.
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string PasswordMask::Mask(const std::string& call_text) {
  std::optional<Json::Value> call = ParseJson(call_text);
  // Texts that do not parse, or that lack an object params, come back unchanged.
  if (!call || !call->isObject() || !(*call)["params"].isObject()) return call_text;
  Json::Value& params = (*call)["params"];
  bool masked = false;
  for (const std::string& name : params.getMemberNames()) {
    if (!IsPasswordName(name) || params[name].isNull()) continue;
    real_[name] = params[name];
    last_ = params[name];
    params[name] = kMaskedPassword;
    masked = true;
  }
  // Unmasked texts keep their original bytes.
  return masked ? tools::CompactJson(*call) : call_text;
}

std::string PasswordMask::Unmask(const std::string& request) const {
  // Requests without the mask anywhere skip parsing.
  if (!last_ || request.find(kMaskedPassword) == std::string::npos) return request;
  std::optional<Json::Value> value = ParseJson(request);
  if (!value || !value->isObject()) return request;
  bool restored = false;
  auto restore = [&](Json::Value& fields) {
    if (!fields.isObject()) return;
    for (const std::string& name : fields.getMemberNames()) {
      if (!IsPasswordName(name) || fields[name] != kMaskedPassword) continue;
      auto real = real_.find(name);
      // A field name never masked gets the value masked last: userPassword gets passwd's 1234.
      fields[name] = real != real_.end() ? real->second : *last_;
      restored = true;
    }
  };
  restore(*value);
  if (value->isMember("params")) restore((*value)["params"]);
  return restored ? tools::CompactJson(*value) : request;
}

}  // namespace ferrowyn

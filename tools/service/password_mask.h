// PasswordMask: keeps a page's passwords out of a recorded session.  While a
// session is recorded, the plug-in gets call texts with "***" in place of
// every password parameter, so the recording and its replay hold only
// "***"; the requests the plug-in then sends carry "***" too, and the mask
// puts the real password back before the simulated device reads them.
#ifndef SHIMWELL_TOOLS_SERVICE_PASSWORD_MASK_H_
#define SHIMWELL_TOOLS_SERVICE_PASSWORD_MASK_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

namespace ferrowyn {

// What a password parameter or request field holds once masked.
inline constexpr const char kMaskedPassword[] = "***";

// Whether a parameter or field of this name carries a password ("password",
// "oldPassword", "passwd", "pwd", in any case).
[[nodiscard]] bool IsPasswordName(std::string_view name);

class PasswordMask {
 public:
  // `call_text` ({"params": {...}}) with "***" for the value of every
  // password parameter, each real value kept for Unmask; the text as it is
  // when it has none.
  std::string Mask(const std::string& call_text);
  // `request` with each password field that holds "***" given back the real
  // value kept under its name (or the one masked last); as it is otherwise.
  std::string Unmask(const std::string& request) const;

 private:
  std::map<std::string, Json::Value> real_;  // by parameter name
  std::optional<Json::Value> last_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PASSWORD_MASK_H_

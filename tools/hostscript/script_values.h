// Reading the values of a script line.  A value of the wrong kind throws
// LineRejected, whose reason names the value by `what`; the line then runs no
// further.
#ifndef SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_VALUES_H_
#define SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_VALUES_H_

#include <string>
#include <vector>

#include <json/value.h>

#include "host/interface_sets.h"

namespace hostscript {

struct LineRejected {
  std::string reason;
};

[[noreturn]] void RejectLine(std::string reason);

std::string TextOf(const Json::Value& value, const std::string& what);
int IntOf(const Json::Value& value, const std::string& what);
unsigned int UIntOf(const Json::Value& value, const std::string& what);
bool BoolOf(const Json::Value& value, const std::string& what);
const Json::Value& ObjectOf(const Json::Value& value, const std::string& what);
std::vector<std::string> TextsOf(const Json::Value& value, const std::string& what);
// [left, top, right, bottom], four numbers.
wpRect RectOf(const Json::Value& value, const std::string& what);

}  // namespace hostscript

#endif  // SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_VALUES_H_

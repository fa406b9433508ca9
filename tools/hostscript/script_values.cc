/*
 * Converts the JSON values of a script line into C++ values. Each converter checks the kind first
 * and, on a mismatch, throws LineRejected through RejectLine with the caller's `what` joined to
 * the expected kind, so IntOf(v, "id") on a text gives "id must be an integer".
 */
#include "tools/hostscript/script_values.h"

#include <utility>

namespace hostscript {

// Throws instead of returning, so each converter below can read its value right after a failed
// check without an else branch.
void RejectLine(std::string reason) { throw LineRejected{std::move(reason)}; }

std::string TextOf(const Json::Value& value, const std::string& what) {
  if (!value.isString()) RejectLine(what + " must be a text");
  return value.asString();
}

int IntOf(const Json::Value& value, const std::string& what) {
  if (!value.isInt()) RejectLine(what + " must be an integer");
  return value.asInt();
}

unsigned int UIntOf(const Json::Value& value, const std::string& what) {
  if (!value.isUInt()) RejectLine(what + " must be an unsigned integer");
  return value.asUInt();
}

bool BoolOf(const Json::Value& value, const std::string& what) {
  if (!value.isBool()) RejectLine(what + " must be true or false");
  return value.asBool();
}

const Json::Value& ObjectOf(const Json::Value& value, const std::string& what) {
  if (!value.isObject()) RejectLine(what + " must be an object");
  return value;
}

std::vector<std::string> TextsOf(const Json::Value& value, const std::string& what) {
  if (!value.isArray()) RejectLine(what + " must be an array of texts");
  std::vector<std::string> texts;
  // Each element goes through TextOf under "<what> element", so the first non-text element rejects
  // the whole line and no partial vector comes back.
  for (const Json::Value& element : value) texts.push_back(TextOf(element, what + " element"));
  return texts;
}

wpRect RectOf(const Json::Value& value, const std::string& what) {
  // Kind and length are both checked before any side is read, so value[0] to value[3] below always
  // exist; a three-element array is rejected here.
  if (!value.isArray() || value.size() != 4)
    RejectLine(what + " must be [left, top, right, bottom]");
  for (const Json::Value& side : value) {
    // isNumeric accepts both integers and reals, so [0, 0, 10.5, 20] passes and each side is then
    // narrowed with asFloat.
    if (!side.isNumeric()) RejectLine(what + " must hold numbers");
  }
  return wpRect{value[0].asFloat(), value[1].asFloat(), value[2].asFloat(), value[3].asFloat()};
}

}  // namespace hostscript

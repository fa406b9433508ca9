/*
 * Checks the type of one JSON value from a script line and returns it as a C++ value. A misfit
 * calls Bad, which throws BadLine carrying a reason built from the caller's name for the value,
 * such as "id must be an integer".
 */
#include "tools/hostsim/script_values.h"

#include <utility>

namespace hostsim {

void Bad(std::string reason) { throw BadLine{std::move(reason)}; }

std::string TextOf(const Json::Value& value, const std::string& what) {
  if (!value.isString()) Bad(what + " must be a text");
  return value.asString();
}

int IntOf(const Json::Value& value, const std::string& what) {
  // isInt refuses values that do not fit an int, such as 4294967296, as well as numbers with a
  // fraction.
  if (!value.isInt()) Bad(what + " must be an integer");
  return value.asInt();
}

unsigned int UIntOf(const Json::Value& value, const std::string& what) {
  if (!value.isUInt()) Bad(what + " must be an unsigned integer");
  return value.asUInt();
}

bool BoolOf(const Json::Value& value, const std::string& what) {
  if (!value.isBool()) Bad(what + " must be true or false");
  return value.asBool();
}

const Json::Value& ObjectOf(const Json::Value& value, const std::string& what) {
  if (!value.isObject()) Bad(what + " must be an object");
  return value;
}

std::vector<std::string> TextsOf(const Json::Value& value, const std::string& what) {
  if (!value.isArray()) Bad(what + " must be an array of texts");
  std::vector<std::string> texts;
  // Each element is checked under the name "<what> element", so the whole array is refused at its
  // first non-text.
  for (const Json::Value& element : value) texts.push_back(TextOf(element, what + " element"));
  return texts;
}

wpRect RectOf(const Json::Value& value, const std::string& what) {
  // Exactly four sides are needed. Each may be any number, whole or fractional, and is narrowed to
  // a float.
  if (!value.isArray() || value.size() != 4) Bad(what + " must be [left, top, right, bottom]");
  for (const Json::Value& side : value) {
    if (!side.isNumeric()) Bad(what + " must hold numbers");
  }
  return wpRect{value[0].asFloat(), value[1].asFloat(), value[2].asFloat(), value[3].asFloat()};
}

}  // namespace hostsim

/*
 * Splits a fuzz input at each separator line into views that point into the caller's bytes, so
 * they are valid only while those bytes are.
 */
#include "tools/fuzz/sections.h"

namespace fuzz {

namespace {

constexpr std::string_view kSeparator = "\n----\n";

}  // namespace

std::vector<std::string_view> SplitSections(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> sections;
  std::string_view::size_type start = 0;
  for (;;) {
    const std::string_view::size_type found = input.find(kSeparator, start);
    if (found == std::string_view::npos) break;
    sections.push_back(input.substr(start, found - start));
    start = found + kSeparator.size();
  }
  // The remainder is always kept, so k separators give k + 1 sections and an empty input gives
  // one.
  sections.push_back(input.substr(start));
  return sections;
}

}  // namespace fuzz

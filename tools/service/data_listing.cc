/*
 * Lists the files below the data folder as JSON for a page. FilesBelow walks the folder. Files
 * that are too large, or whose paths are not UTF-8 or hold control characters, are dropped; the
 * rest are sorted newest first and cut to kMaxListedFiles. A walk that stopped early, or the cut,
 * makes complete false.
 */
#include "tools/service/data_listing.h"

#include <algorithm>
#include <vector>

#include <json/value.h>

#include "tools/common/beneath_file_read.h"
#include "tools/common/compact_json.h"
#include "tools/common/confined_path.h"
#include "tools/service/connection_limits.h"

namespace ferrowyn {
namespace {

// Whether `text` is well-formed UTF-8: a name that is not could not be
// carried in JSON as it is, nor asked for again.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte fixes the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or 0xF8 and above gives 0 and is refused.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits. For length 2, 0x7F >> 2 is 0x1F, which keeps
    // five bits.
    unsigned code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, UTF-16 halves and values beyond Unicode.
    static const unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Example: C0 80 decodes to 0, below kLeast[2] = 0x80, so this overlong zero is refused.
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string DataListing(const std::filesystem::path& data_dir) {
  bool complete = true;
  std::vector<tools::FileBelow> files = tools::FilesBelow(data_dir, {}, &complete);
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const tools::FileBelow& file) {
                               return file.size > kMaxStaticFile || !IsUtf8(file.path) ||
                                      tools::HasControlCharacter(file.path);
                             }),
              files.end());
  std::sort(files.begin(), files.end(), [](const tools::FileBelow& a, const tools::FileBelow& b) {
    // Files with equal times fall back to path order, so the order is fixed and the cut below
    // always keeps the same files.
    return a.modified_ms != b.modified_ms ? a.modified_ms > b.modified_ms : a.path < b.path;
  });
  // The cut comes after sorting, so the newest kMaxListedFiles files are kept.
  if (files.size() > kMaxListedFiles) {
    files.resize(kMaxListedFiles);
    complete = false;
  }
  Json::Value listing(Json::objectValue);
  Json::Value& named = listing["files"] = Json::Value(Json::arrayValue);
  for (const tools::FileBelow& file : files) {
    Json::Value entry(Json::objectValue);
    entry["path"] = file.path;
    entry["size"] = static_cast<Json::UInt64>(file.size);
    entry["modified"] = static_cast<Json::Int64>(file.modified_ms);
    named.append(std::move(entry));
  }
  listing["complete"] = complete;
  // The text ends in a newline.
  return tools::CompactJson(listing) + "\n";
}

}  // namespace ferrowyn

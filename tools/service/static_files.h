// The files the service serves: the page's own files from the web folder,
// and the data folder's files below /data/.
#ifndef SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_
#define SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/beneath_file_read.h"

namespace ferrowyn {

struct StaticFile {
  std::string body;
  const char* content_type;
  // Served as a download: a browser never shows it as a page of ours.
  bool attachment = false;
};

// The file a request path ("/", "/js/main.js") names inside `web_dir`, or
// nothing when the path leaves the folder, names no regular file or names
// one larger than kMaxStaticFile.
std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& web_dir,
                                         const std::string& path);

// A file of the data folder, open for reading in pieces as it is sent.
struct DataFile {
  tools::BeneathReadFile file;
  const char* content_type;
  // Served as a download: a browser never shows it as a page of ours.
  bool attachment = false;
};

// The file of the data folder that `encoded`, the percent-encoded rest of a
// request path after "/data/", names, or nothing when it names none or one
// larger than kMaxStaticFile.  Opened as the device writes: without
// following a link, waiting on a FIFO or taking a file with a second hard
// link or of another user.  Pictures the page shows (BMP, JPEG, PNG) keep
// their type; anything else is an attachment of no type, so that a page
// cannot store a script the browser would run as the service's own.
std::optional<DataFile> OpenDataFile(const std::filesystem::path& data_dir,
                                     std::string_view encoded);

// `text` with each "%XX" replaced by its byte, once; nothing for a broken
// escape.
std::optional<std::string> PercentDecoded(std::string_view text);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_

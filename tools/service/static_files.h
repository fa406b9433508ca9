// The static files of the page: the web folder's files, by request path.
#ifndef SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_
#define SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_

#include <filesystem>
#include <optional>
#include <string>

namespace ferrowyn {

struct StaticFile {
  std::string body;
  const char* content_type;
};

// The file a request path ("/", "/js/main.js") names inside `web_dir`, or
// nothing when the path leaves the folder, names no regular file or names
// one larger than kMaxStaticFile.
std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& web_dir,
                                         const std::string& path);

// The file `relative` names inside `root`, with the same refusals.
std::optional<StaticFile> ReadFileUnder(const std::filesystem::path& root,
                                        const std::string& relative);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_STATIC_FILES_H_

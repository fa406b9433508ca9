// The listing of the data folder a page shows as its files: what the
// service serves below /data/, newest first.
#ifndef SHIMWELL_TOOLS_SERVICE_DATA_LISTING_H_
#define SHIMWELL_TOOLS_SERVICE_DATA_LISTING_H_

#include <cstddef>
#include <filesystem>
#include <string>

namespace ferrowyn {

// The most files a listing names: the newest.
constexpr std::size_t kMaxListedFiles = 500;

// The files below `data_dir` as the JSON text
// {"files": [{"path", "size", "modified"}], "complete"}: `path` from the
// data folder as /data/ takes it, `modified` in milliseconds since 1970,
// newest first, at most kMaxListedFiles.  Only files /data/ would serve are
// named: regular files with one name, no link, none larger than it serves,
// none whose path holds a control character or is not UTF-8, none hidden
// (the service's own unfinished files and lock).  `complete` is false when
// the walk stopped at its limits or the list was cut.
std::string DataListing(const std::filesystem::path& data_dir);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_DATA_LISTING_H_

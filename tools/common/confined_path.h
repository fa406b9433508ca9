// Paths that come from a page, kept inside one folder (the device's data, the
// service's static files).
#ifndef SHIMWELL_TOOLS_COMMON_CONFINED_PATH_H_
#define SHIMWELL_TOOLS_COMMON_CONFINED_PATH_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The file `page_path` names inside `root`, or nothing when it would lie
// outside it.  Backslashes separate like slashes.  A relative path is taken
// from `root`; an absolute one (a drive letter included) must already lie
// inside `root`.  ".." that climbs above `root`, and a link inside `root`
// that leads out of it, are refused, and so is a path with a control
// character.  An empty path names `root` itself.
std::optional<std::filesystem::path> ConfinePath(const std::filesystem::path& root,
                                                 const std::string& page_path);

// How a page is shown `path`, a file inside `root`: relative to `root`, with
// forward slashes, so that no page learns where the folder lies on the
// host.  "." names `root` itself.  ConfinePath takes the text back to the
// same file.  A path outside `root` is shown by its last part only.
std::string PathForPage(const std::filesystem::path& root, const std::filesystem::path& path);

// Whether `text` holds a control character (NUL, line ends, DEL, ...),
// which no page path may hold: a NUL would cut the path short where it is
// read as a C string.
[[nodiscard]] bool HasControlCharacter(std::string_view text);

// The last part of a page path, after its last slash or backslash.
std::string LastPathPart(const std::string& page_path);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_CONFINED_PATH_H_

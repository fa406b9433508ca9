// Folders no other user can change, on POSIX systems: where the launcher
// keeps its guard.  A folder that another user
// owns or may write could be swapped, or filled with links, under us.
#ifndef SHIMWELL_PLATFORM_PRIVATE_FOLDER_H_
#define SHIMWELL_PLATFORM_PRIVATE_FOLDER_H_

#include <sys/stat.h>

#include <string>

namespace Platform {

// An open folder, or why it is refused (fd < 0 and no refusal: it could
// not be opened at all).
struct PrivateFolder {
  std::string path;
  int fd = -1;
  std::string refusal;
};

// Why another user could change the file or folder `status` describes;
// empty when nobody but this user can.  `path` names it in the reason.
std::string OthersMayChange(const struct stat& status, const std::string& path);

// Opens `path` when it is a real folder (not a link), owned by this user and
// writable by nobody else.  The checks are made on the open folder, so that
// it cannot be swapped between check and use.
PrivateFolder OpenPrivateFolder(const std::string& path);

}  // namespace Platform

#endif  // SHIMWELL_PLATFORM_PRIVATE_FOLDER_H_

/*
 * Serves two kinds of files, each typed by a table keyed on its extension. ReadStaticFile maps a
 * request path into the web folder, keeps it inside that folder, and reads the whole file into
 * memory. OpenDataFile percent-decodes the rest of a "/data/" path, turns backslashes into slashes
 * and opens the file beneath the data folder, to be read in pieces. Files of either kind larger
 * than kMaxStaticFile are refused. Data files that are not pictures are sent as attachments of the
 * generic type.
 */
#include "tools/service/static_files.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <system_error>

#include "tools/common/beneath_file_read.h"
#include "tools/common/confined_path.h"
#include "tools/service/connection_limits.h"

namespace ferrowyn {
namespace {

// The fallback type for page files of an unknown extension, and the type of every data file that
// is not a picture.
constexpr char kNoType[] = "application/octet-stream";

using TypeTable = std::map<std::string, const char*>;

// The type `types` gives the extension of `path`, else `otherwise`.
const char* TypeOf(const TypeTable& types, const std::filesystem::path& path,
                   const char* otherwise) {
  // extension() keeps the dot and the lookup is case-sensitive, so "a.PNG" and a name with no
  // extension both get `otherwise`.
  auto found = types.find(path.extension().string());
  return found == types.end() ? otherwise : found->second;
}

const char* PageFileType(const std::filesystem::path& path) {
  static const TypeTable types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".bmp", "image/bmp"},
  };
  // An unknown extension still serves with the generic type; StaticFile's attachment flag keeps
  // its default of false here.
  return TypeOf(types, path, kNoType);
}

// The picture type of a data file the page shows, or null.
const char* PictureType(const std::filesystem::path& path) {
  static const TypeTable types = {
      {".bmp", "image/bmp"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".png", "image/png"},
  };
  // Null rather than a fallback lets OpenDataFile tell pictures from everything else.
  return TypeOf(types, path, nullptr);
}

// Accepts both cases; -1 marks any other character as a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& web_dir,
                                         const std::string& path) {
  // Only request paths are taken: "index.html" and "" both give nothing.
  if (path.empty() || path[0] != '/') return std::nullopt;
  // "/" means the index page, and "/js/main.js" becomes "js/main.js" relative to the web folder.
  const std::string relative = path == "/" ? "index.html" : path.substr(1);
  std::optional<std::filesystem::path> file = tools::ConfinePath(web_dir, relative);
  std::error_code error;
  // The error_code overloads report failures instead of throwing; a failure counts as "not a
  // regular file", and so does a folder such as "/js".
  if (!file || !std::filesystem::is_regular_file(*file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(*file, error);
  // The size is checked before the buffer is allocated, so an oversized file never costs its size
  // in memory.
  if (error || size > kMaxStaticFile) return std::nullopt;
  std::string body(static_cast<std::size_t>(size), '\0');
  std::ifstream in(*file, std::ios::binary);
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  // Trims the body to the bytes actually read, in case the file shrank between file_size and the
  // read.
  body.resize(static_cast<std::size_t>(in.gcount()));
  return StaticFile{std::move(body), PageFileType(*file)};
}

std::optional<DataFile> OpenDataFile(const std::filesystem::path& data_dir,
                                     std::string_view encoded) {
  std::optional<std::string> path = PercentDecoded(encoded);
  // A broken escape, an empty path or a control character anywhere in the decoded text gives
  // nothing.
  if (!path || path->empty() || tools::HasControlCharacter(*path)) return std::nullopt;
  // Backslashes separate as in the page's own paths.
  std::replace(path->begin(), path->end(), '\\', '/');
  std::optional<tools::BeneathReadFile> file =
      tools::OpenBeneathForRead(data_dir, std::filesystem::u8path(*path));
  if (!file || file->size() > kMaxStaticFile) return std::nullopt;
  const char* picture = PictureType(std::filesystem::u8path(*path));
  // Only a picture keeps its own type; everything else is marked as an attachment.
  return DataFile{std::move(*file), picture != nullptr ? picture : kNoType, picture == nullptr};
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // An escape needs two characters after '%': for "%4" at the end, i + 2 equals the size and
    // decoding fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "%2F" gives 2*16 + 15 = 47, a '/'. The index then skips both hex digits, so
    // "%252F" decodes once, to "%2F".
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace ferrowyn

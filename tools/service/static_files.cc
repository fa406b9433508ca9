#include "tools/service/static_files.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <system_error>

#include "tools/common/confined_path.h"
#include "tools/service/connection_limits.h"

namespace ferrowyn {
namespace {

const char* ContentType(const std::filesystem::path& path) {
  static const std::map<std::string, const char*> types = {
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
  auto found = types.find(path.extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace

std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& web_dir,
                                         const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  return ReadFileUnder(web_dir, path == "/" ? "index.html" : path.substr(1));
}

std::optional<StaticFile> ReadFileUnder(const std::filesystem::path& root,
                                        const std::string& relative) {
  if (relative.empty()) return std::nullopt;
  std::optional<std::filesystem::path> file = tools::ConfinePath(root, relative);
  std::error_code error;
  if (!file || !std::filesystem::is_regular_file(*file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(*file, error);
  if (error || size > kMaxStaticFile) return std::nullopt;
  std::string body(static_cast<std::size_t>(size), '\0');
  std::ifstream in(*file, std::ios::binary);
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  body.resize(static_cast<std::size_t>(in.gcount()));
  return StaticFile{std::move(body), ContentType(*file)};
}

}  // namespace ferrowyn

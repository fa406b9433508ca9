#include "tools/common/confined_path.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tools {
namespace fs = std::filesystem;

namespace {

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// True when `inner` is `outer` or lies below it; both lexically normal.
bool IsWithin(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing empty part of "dir/"
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> ConfinePath(const fs::path& root, const std::string& page_path) {
  if (HasControlCharacter(page_path)) return std::nullopt;
  std::string text = page_path;
  std::replace(text.begin(), text.end(), '\\', '/');
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
  if (error) return std::nullopt;
  fs::path candidate;
  if (HasDriveLetter(text) || (!text.empty() && text[0] == '/')) {
    candidate = fs::path(text);
    if (!candidate.is_absolute()) return std::nullopt;  // a drive letter outside Windows
  } else {
    candidate = base / fs::path(text);
  }
  // Lexically first, so that "a/../../x" never reaches the file system;
  // then through links, so that a link inside cannot lead out.
  const fs::path lexical = candidate.lexically_normal();
  if (!IsWithin(base, lexical)) return std::nullopt;
  const fs::path resolved = fs::weakly_canonical(lexical, error);
  if (error || !IsWithin(base, resolved)) return std::nullopt;
  return resolved;
}

std::string PathForPage(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
  const fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
  const fs::path relative = full.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return full.filename().generic_string();
  return relative.generic_string();
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string LastPathPart(const std::string& page_path) {
  const std::size_t slash = page_path.find_last_of("/\\");
  return slash == std::string::npos ? page_path : page_path.substr(slash + 1);
}

}  // namespace tools

// Downloads: each request gets an id, its progress grows with time from 0
// to 100, and the file is written into the data directory once it is done.
#include <algorithm>
#include <memory>
#include <utility>

#include <json/reader.h>

#include "runtime/json_text.h"
#include "tools/common/confined_path.h"
#include "tools/device/device.h"

namespace device {
namespace fs = std::filesystem;

namespace {

// A file description is a JSON object, as the device's record search gives.
bool IsFileDescription(const std::string& text) {
  Json::Value value;
  return Foundation::ReadJson(text.data(), text.data() + text.size(), &value) && value.isObject();
}

}  // namespace

bool Device::MakeRoomForDownload() {
  if (downloads_.size() < kMaxDownloads) return true;
  // The oldest is the one with the smallest id.
  const auto done = std::find_if(downloads_.begin(), downloads_.end(), [](const auto& entry) {
    return entry.second.finished || entry.second.failed;
  });
  if (done == downloads_.end()) return false;
  downloads_.erase(done);
  return true;
}

Json::Value Device::StartDownload(const std::string& description, const std::string& directory,
                                  const std::string& name) {
  if (description.size() > kMaxDescriptionBytes) return 0u;
  std::optional<fs::path> folder = PagePath(directory, "downloads");
  if (!folder) return 0u;
  std::optional<fs::path> target = tools::ConfinePath(*folder, name);
  if (!target || tools::LastPathPart(name) != name) return 0u;  // a name, not a path
  if (!MakeRoomForDownload()) return 0u;
  const unsigned int id = next_download_;
  Download download;
  download.start = options_.clock();
  download.description = description;
  download.failed = description.empty();
  if (!download.failed) {
    // The file is opened now, and written through this handle when done.
    int number = static_cast<int>(id);
    std::optional<tools::BeneathFile> file = OpenFile(*target, name.empty(), "download-", ".rec",
                                                      &number, &download.target, &download.created);
    if (!file) return 0u;
    download.file = std::move(*file);
  }
  ++next_download_;
  if (download.failed) Inbound("DownLoadError", Json::Value(Json::objectValue));
  downloads_[id] = std::move(download);
  return id;
}

Json::Value Device::DownloadByTime(const Json::Value& p) {
  const std::string start = Text(p, "startTime");
  const std::string end = Text(p, "endTime");
  const std::string description = !start.empty() && start < end ? start + " - " + end : "";
  return StartDownload(description, Text(p, "path"), Text(p, "savedName"));
}

Json::Value Device::DownloadByFile(const Json::Value& p) {
  const std::string info = Text(p, "fileInfo");
  return StartDownload(IsFileDescription(info) ? info : "", Text(p, "path"), Text(p, "savedName"));
}

Json::Value Device::DownloadByFileEx(const Json::Value& p) {
  const std::string info = Text(p, "fileInfo");
  return StartDownload(IsFileDescription(info) ? info : "", Text(p, "path"), Text(p, "saveName"));
}

int Device::Progress(Download& download) {
  if (download.failed) return -1;
  if (download.finished) return 100;
  const auto elapsed = options_.clock() - download.start;
  const auto total = std::max<long long>(1, options_.download_time.count());
  const long long percent =
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * 100 / total;
  if (percent < 100) return static_cast<int>(percent);
  const bool written = download.file.Replace("recording " + download.description + "\n");
  download.file.Close();
  if (!written) {
    download.failed = true;
    Inbound("DownLoadError", Json::Value(Json::objectValue));
    return -1;
  }
  download.finished = true;
  return 100;
}

Json::Value Device::GetDownoadProgress(const Json::Value& p) {
  auto download = downloads_.find(UInt(p, "requestID"));
  if (download == downloads_.end()) return -1;
  return Progress(download->second);
}

Json::Value Device::StopDownloadEx(const Json::Value& p) {
  auto download = downloads_.find(UInt(p, "requestID"));
  if (download == downloads_.end() || download->second.finished || download->second.failed)
    return false;
  Abandon(download->second);
  downloads_.erase(download);
  return true;
}

Json::Value Device::StopAllDownload(const Json::Value&) {
  for (auto it = downloads_.begin(); it != downloads_.end();) {
    if (it->second.finished) {
      ++it;
    } else {
      Abandon(it->second);
      it = downloads_.erase(it);
    }
  }
  return true;
}

void Device::Abandon(Download& download) {
  if (!download.file.is_open()) return;
  download.file.Close();
  if (download.created) tools::RemoveBeneath(options_.data_dir, download.target);
}

}  // namespace device

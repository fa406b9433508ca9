// Downloads: each request gets an id, its progress grows with time from 0
// to 100, and the file is written into the data directory once it is done:
// under a temporary name of the download's own, put in place by the file
// worker, so that a download never removes or cuts short a file it did not
// make, and 100 is reported only once the file is there.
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
  return Foundation::ReadJson(text, &value) && value.isObject();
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
  // A name, not a path, and none of the service's own temporary files.
  if (!target || tools::LastPathPart(name) != name || tools::IsTemporaryName(name)) return 0u;
  if (!MakeRoomForDownload()) return 0u;
  const unsigned int id = next_download_;
  Download download;
  download.start = options_.clock();
  download.description = description;
  download.failed = description.empty();
  if (!download.failed) {
    // The file is begun now, and written and put in place when done.
    int number = static_cast<int>(id);
    std::optional<tools::PendingFile> file =
        BeginFile(*target, name.empty(), "download-", ".rec", &number);
    if (!file) return 0u;
    download.file = std::make_shared<tools::PendingFile>(std::move(*file));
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

int Device::Elapsed(const Download& download) const {
  const auto elapsed = options_.clock() - download.start;
  const auto total = std::max<long long>(1, options_.download_time.count());
  const long long percent =
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * 100 / total;
  return static_cast<int>(std::min<long long>(percent, 100));
}

int Device::Progress(unsigned int id, Download& download) {
  if (download.failed) return -1;
  if (download.finished) return 100;
  const int percent = Elapsed(download);
  if (percent < 100) return percent;
  WriteDownload(id, download);
  if (download.failed) return -1;
  return download.finished ? 100 : 99;
}

void Device::WriteDownload(unsigned int id, Download& download) {
  if (download.writing || download.finished || download.failed || !download.file) return;
  download.writing = true;
  std::string content = "recording " + download.description + "\n";
  const bool allowed = Charge(content.size(), 1);
  RunFileJob([this, id, allowed, file = download.file, content = std::move(content)] {
    const bool written = allowed && file->Write(content) && file->Commit(true);
    if (!written) file->Discard();
    return [this, id, written] {
      auto found = downloads_.find(id);
      if (found == downloads_.end()) return;
      Download& done = found->second;
      done.writing = false;
      done.file.reset();
      if (written) {
        done.finished = true;
      } else {
        done.failed = true;
        Inbound("DownLoadError", Json::Value(Json::objectValue));
      }
    };
  });
}

Json::Value Device::GetDownoadProgress(const Json::Value& p) {
  auto download = downloads_.find(UInt(p, "requestID"));
  if (download == downloads_.end()) return -1;
  return Progress(download->first, download->second);
}

Json::Value Device::StopDownloadEx(const Json::Value& p) {
  auto download = downloads_.find(UInt(p, "requestID"));
  if (download == downloads_.end() || download->second.finished || download->second.failed ||
      !Abandon(download->second))
    return false;
  downloads_.erase(download);
  return true;
}

Json::Value Device::StopAllDownload(const Json::Value&) {
  for (auto it = downloads_.begin(); it != downloads_.end();) {
    if (!it->second.finished && Abandon(it->second)) {
      it = downloads_.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

bool Device::Abandon(Download& download) {
  // Its file is being put in place: the download is as good as finished.
  if (download.writing) return false;
  // Only the download's own temporary file goes; the name was never taken.
  if (download.file) download.file->Discard();
  download.file.reset();
  return true;
}

}  // namespace device

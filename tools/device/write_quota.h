// WriteQuota: the bytes and files that may still be written into the data
// directory, by one page session or by all pages of a service together.  A
// session's quota draws on the service's budget as well (its parent), so
// that a write must fit both and reconnecting gives a page nothing new.
// Taken from the device's thread and from its file worker.
#ifndef SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_
#define SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace device {

class WriteQuota {
 public:
  static constexpr std::uintmax_t kUnlimited = UINTMAX_MAX;

  explicit WriteQuota(std::uintmax_t bytes, std::uintmax_t files = kUnlimited,
                      std::shared_ptr<WriteQuota> parent = nullptr)
      : bytes_(bytes), files_(files), parent_(std::move(parent)) {}
  WriteQuota(const WriteQuota&) = delete;
  WriteQuota& operator=(const WriteQuota&) = delete;

  // Takes `bytes` and `files` here and from the parent; false, taking
  // nothing anywhere, when either has fewer left.
  [[nodiscard]] bool Take(std::uintmax_t bytes, std::uintmax_t files = 0) {
    if (!TakeHere(bytes, files)) return false;
    if (parent_ && !parent_->Take(bytes, files)) {
      GiveBack(bytes, files);
      return false;
    }
    return true;
  }

 private:
  bool TakeHere(std::uintmax_t bytes, std::uintmax_t files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (bytes > bytes_ || files > files_) return false;
    bytes_ -= bytes;
    files_ -= files;
    return true;
  }

  void GiveBack(std::uintmax_t bytes, std::uintmax_t files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes_ += bytes;
    files_ += files;
  }

  std::mutex mutex_;
  std::uintmax_t bytes_;
  std::uintmax_t files_;
  const std::shared_ptr<WriteQuota> parent_;
};

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_

// WriteQuota: the bytes a session may still write into the data directory,
// taken from the device's thread and from its file worker.
#ifndef SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_
#define SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_

#include <atomic>
#include <cstdint>

namespace device {

class WriteQuota {
 public:
  explicit WriteQuota(std::uintmax_t bytes) : left_(bytes) {}

  // Takes `bytes`; false, taking nothing, when fewer are left.
  [[nodiscard]] bool Take(std::uintmax_t bytes) {
    std::uintmax_t left = left_.load();
    do {
      if (bytes > left) return false;
    } while (!left_.compare_exchange_weak(left, left - bytes));
    return true;
  }

 private:
  std::atomic<std::uintmax_t> left_;
};

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_WRITE_QUOTA_H_

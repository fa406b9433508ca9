// The simulated camera's test picture: colour bars over a dark band that
// names the channel and the view and shows the time, written as a 24-bit
// BMP.  Snapshots and recordings carry it; the demo page draws the same
// picture live.
#ifndef SHIMWELL_TOOLS_DEVICE_TEST_PICTURE_H_
#define SHIMWELL_TOOLS_DEVICE_TEST_PICTURE_H_

#include <string>

namespace device {

constexpr int kPictureWidth = 352;
constexpr int kPictureHeight = 288;

struct TestPictureLabel {
  int channel = 0;
  int view = 0;      // counted from 1, as a person names views
  std::string time;  // "HH:MM:SS"
};

// The whole BMP file.
std::string TestPictureBmp(const TestPictureLabel& label);

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_TEST_PICTURE_H_

/*
 * Checks that the test picture is a BMP with a 54-byte header and three bytes per pixel, that it
 * has colour bars at the top and label ink in its bottom third, and that its bytes change with the
 * time text.
 */
#include "tools/device/test_picture.h"

#include <array>

#include <gtest/gtest.h>

namespace device {
namespace {

// The colour at (x, y) from the top left, as {red, green, blue}.
std::array<int, 3> PixelAt(const std::string& bmp, int x, int y) {
  // Rows follow the 54-byte header bottom up with no row padding, so y = 0 is the last stored row.
  const auto at = static_cast<std::size_t>(54 + ((kPictureHeight - 1 - y) * kPictureWidth + x) * 3);
  // Each pixel is stored blue, green, red, so the bytes are reversed here.
  return {static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1]),
          static_cast<unsigned char>(bmp[at])};
}

TEST(TestPictureTest, IsABmpWithColourBarsAndItsLabelInTheBand) {
  const std::string bmp = TestPictureBmp({3, 2, "12:34:56"});
  ASSERT_EQ(bmp.size(), 54u + kPictureWidth * kPictureHeight * 3);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ((PixelAt(bmp, 2, 2)), (std::array<int, 3>{191, 191, 191})) << "white bar top left";
  EXPECT_EQ((PixelAt(bmp, kPictureWidth - 2, 2)), (std::array<int, 3>{0, 0, 191}))
      << "blue bar top right";
  int ink = 0;
  // Only bottom-third pixels with full red count as ink.
  for (int y = kPictureHeight * 2 / 3; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) ink += PixelAt(bmp, x, y)[0] == 255;
  }
  EXPECT_GT(ink, 500) << "the band names the channel, the view and the time";
  EXPECT_NE(bmp, TestPictureBmp({3, 2, "12:34:57"})) << "the clock shows in the picture";
}

}  // namespace
}  // namespace device

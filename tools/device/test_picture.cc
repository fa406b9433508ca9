/*
 * Draws the test picture on an in-memory canvas that starts filled with the band colour. Seven
 * bars cover the top two thirds, then two lines of 5 x 7 text, scaled three times, go below them.
 * The canvas is then written out as an uncompressed 24-bit BMP. Canvas writes are clipped at the
 * right and bottom edges.
 */
#include "tools/device/test_picture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace device {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// The bars at 75 %, left to right.
constexpr Rgb kBars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                         {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
constexpr Rgb kBand = {17, 22, 29};
constexpr Rgb kInk = {255, 255, 255};
// The bars fill the top two thirds; the band with the text the rest.
constexpr int kBarsHeight = kPictureHeight * 2 / 3;
// Each glyph dot becomes a 3 x 3 block, so a glyph is 15 x 21 pixels.
constexpr int kScale = 3;  // font pixels per glyph dot

// A 5 x 7 font: one row of five dots per entry, high bit on the left.
struct Glyph {
  char c;
  std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {':', {0, 12, 12, 0, 12, 12, 0}},    {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'H', {17, 17, 17, 31, 17, 17, 17}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'-', {0, 0, 0, 31, 0, 0, 0}},
};

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, kBand) {}

  void Fill(int left, int top, int width, int height, Rgb colour) {
    for (int y = top; y < top + height && y < kPictureHeight; ++y) {
      for (int x = left; x < left + width && x < kPictureWidth; ++x) pixels_[Index(x, y)] = colour;
    }
  }

  // Text from (left, top); characters without a glyph leave a gap.
  void Text(int left, int top, const std::string& text) {
    for (char c : text) {
      for (const Glyph& glyph : kFont) {
        if (glyph.c != c) continue;
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
          for (int dot = 0; dot < 5; ++dot) {
            // 16 >> dot tests bit 4 for dot 0 down to bit 0 for dot 4, so the high bit is the
            // leftmost dot; a row of 31 fills all five.
            if (glyph.rows[row] & (16 >> dot))
              Fill(left + dot * kScale, top + static_cast<int>(row) * kScale, kScale, kScale, kInk);
          }
        }
      }
      // Every character advances six dots (five for the glyph and one for the gap), which is 18
      // pixels, whether or not it had a glyph.
      left += 6 * kScale;
    }
  }

  // Bottom-up rows of blue, green, red, as a BMP stores them.
  std::string Bmp() const {
    // 352 x 3 = 1056, which divides by 4, so no row padding is written.
    const std::uint32_t row_bytes = kPictureWidth * 3;  // a multiple of 4 already
    const std::uint32_t image = row_bytes * kPictureHeight;
    std::string file;
    auto put = [&file](std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    file += "BM";
    // The file size is the 54-byte header (14 file bytes plus 40 info bytes) plus 1056 x 288 =
    // 304128 pixel bytes.
    put(54 + image, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(kPictureWidth, 4);
    // A positive height marks a bottom-up image, so rows are written from the last to the first.
    put(kPictureHeight, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(image, 4);
    put(2835, 4);  // 72 dots per inch
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = kPictureHeight - 1; y >= 0; --y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        const Rgb& p = pixels_[Index(x, y)];
        file.push_back(static_cast<char>(p.b));
        file.push_back(static_cast<char>(p.g));
        file.push_back(static_cast<char>(p.r));
      }
    }
    return file;
  }

 private:
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kPictureWidth + x); }
  std::vector<Rgb> pixels_;
};

}  // namespace

std::string TestPictureBmp(const TestPictureLabel& label) {
  Canvas canvas;
  constexpr int kBarCount = static_cast<int>(std::size(kBars));
  for (int i = 0; i < kBarCount; ++i) {
    // The integer edges i * 352 / 7 give widths of 50 or 51 that sum exactly to 352; bar 0 spans
    // pixels 0 to 49, and the last bar spans 301 to 351.
    const int left = i * kPictureWidth / kBarCount;
    canvas.Fill(left, 0, (i + 1) * kPictureWidth / kBarCount - left, kBarsHeight, kBars[i]);
  }
  canvas.Text(12, kBarsHeight + 14,
              "CH " + std::to_string(label.channel) + "  VIEW " + std::to_string(label.view));
  // This line is 30 pixels lower, which leaves 9 pixels below the first line's 21-pixel glyphs.
  canvas.Text(12, kBarsHeight + 14 + 10 * kScale, label.time);
  return canvas.Bmp();
}

}  // namespace device

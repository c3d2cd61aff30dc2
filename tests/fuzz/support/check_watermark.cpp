#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/support/harness.h"
#include "imaging/formats/bmp/bmp24_layout.h"
#include "imaging/operations/watermark_compositor.h"
#include "support/stamped_copy.h"

namespace vantrel::fuzz {
namespace {

// The compositor as the design states it, pixel by pixel, to compare with.
Bytes referenceComposite(ByteView picture, ByteView mark, std::int32_t left, std::int32_t top,
                         const imaging::Bmp24Layout& p, const imaging::Bmp24Layout& m) {
  Bytes out(picture.begin(), picture.end());
  const std::int64_t x = std::max(left, 0), y = std::max(top, 0);
  std::int64_t w = std::min(m.width, p.width), h = std::min(m.height, p.height);
  if (x + w > p.width) w = p.width - x;
  if (y + h > p.height) h = p.height - y;
  const std::size_t pEnd = p.pixelOffset + p.stride * static_cast<std::size_t>(p.height);
  const std::size_t mEnd = m.pixelOffset + m.stride * static_cast<std::size_t>(m.height);
  for (std::int64_t r = 1; r <= h; ++r)
    for (std::int64_t c = 1; c <= w; ++c) {
      const std::uint8_t* from = mark.data() + mEnd - static_cast<std::size_t>(r) * m.stride + 3 * (c - 1);
      if (from[0] == 255 && from[1] == 255 && from[2] == 255) continue;
      std::memcpy(out.data() + pEnd - static_cast<std::size_t>(y + r) * p.stride + 3 * (x + c - 1), from, 3);
    }
  return out;
}

std::int16_t get16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Input: left and top as signed 16-bit numbers, the picture's length as an
// unsigned 16-bit number, the picture, then the watermark.
std::string CheckWatermark(ByteView input) {
  if (input.size() < 6) return {};
  const std::int32_t left = get16(input.data()), top = get16(input.data() + 2);
  const std::size_t split = std::min<std::size_t>(static_cast<std::uint16_t>(get16(input.data() + 4)), input.size() - 6);
  const ByteView picture = input.subspan(6, split);
  const ByteView mark = input.subspan(6 + split);

  auto result = testing::StampedCopy(picture, mark, left, top);
  const auto p = imaging::ReadBmp24Layout(picture);
  if (!p) return result ? "composited a picture that is not a 24-bit BMP" : std::string();
  const auto m = imaging::ReadBmp24Layout(mark);
  if (!m) {
    // A watermark with alpha (32 bits, as Bitmap lays it out) is laid on by
    // its alpha, which the stamp below does not model.
    if (imaging::Bitmap::adopt(Bytes(mark.begin(), mark.end()))) return {};
    return result ? "composited with a watermark that is not a BMP it takes" : std::string();
  }
  if (!result) return "refused two 24-bit BMPs: " + result.error();
  if (result.value() != referenceComposite(picture, mark, left, top, p.value(), m.value()))
    return "composite differs from the pixel-by-pixel stamp";
  return {};
}

}  // namespace vantrel::fuzz

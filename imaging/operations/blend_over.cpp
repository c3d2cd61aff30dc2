/*
 * Blends a watermark into a picture in place, in whole-number arithmetic. The overlap of the two
 * is worked out once, then each row in it goes to one of two loops, chosen by whether the picture
 * has an alpha channel of its own.
 */
#include "imaging/operations/blend_over.h"

#include <algorithm>

namespace vantrel::imaging {
namespace {

// The largest t, alpha 255 at 100 percent; so t and kFull - t are shares that add up to the whole.
constexpr std::uint32_t kFull = 255 * 100;

void blendOpaqueRow(std::uint8_t* to, const std::uint8_t* mark, std::int32_t count, std::uint32_t opacity) {
  for (std::int32_t x = 0; x < count; ++x, to += 3, mark += 4) {
    const std::uint32_t t = mark[3] * opacity;
    if (t == 0) continue;
    const std::uint32_t keep = kFull - t;
    // Mark 200 over picture 100 with alpha 255 at 50 percent: t and keep are both 12750, and
    // 3837750 / 25500 gives 150.
    for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>((mark[c] * t + to[c] * keep + kFull / 2) / kFull);
  }
}

void blendAlphaRow(std::uint8_t* to, const std::uint8_t* mark, std::int32_t count, std::uint32_t opacity) {
  for (std::int32_t x = 0; x < count; ++x, to += 4, mark += 4) {
    const std::uint32_t t = mark[3] * opacity;
    // Also keeps the division below valid: with t at least 1, alpha is at least 255.
    if (t == 0) continue;
    // In units of 255 x 25500: the mark's share and what shows through of the picture.
    const std::uint64_t markShare = static_cast<std::uint64_t>(t) * 255;
    const std::uint64_t pictureShare = static_cast<std::uint64_t>(to[3]) * (kFull - t);
    const std::uint64_t alpha = markShare + pictureShare;  // up to 255 x 25500
    for (int c = 0; c < 3; ++c)
      to[c] = static_cast<std::uint8_t>((mark[c] * markShare + to[c] * pictureShare + alpha / 2) / alpha);
    // Back to 0 to 255: t = 12750 over a clear pixel gives (3251250 + 12750) / 25500 = 128.
    to[3] = static_cast<std::uint8_t>((alpha + kFull / 2) / kFull);
  }
}

}  // namespace

void BlendOver(Bitmap& picture, const Bitmap& watermark, std::int32_t opacity, std::int32_t left, std::int32_t top) {
  if (picture.empty() || watermark.empty() || watermark.channels() != 4) return;
  const std::uint32_t o = static_cast<std::uint32_t>(std::clamp(opacity, 0, 100));
  if (o == 0) return;
  const std::int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
  // Summed in 64 bits, so a large offset plus the mark's size cannot overflow.
  const std::int64_t x1 = std::min<std::int64_t>(picture.width(), static_cast<std::int64_t>(left) + watermark.width());
  const std::int64_t y1 = std::min<std::int64_t>(picture.height(), static_cast<std::int64_t>(top) + watermark.height());
  if (x1 <= x0 || y1 <= y0) return;
  const std::int32_t count = static_cast<std::int32_t>(x1 - x0);
  const int channels = picture.channels();
  for (std::int32_t y = y0; y < y1; ++y) {
    std::uint8_t* to = picture.row(y) + static_cast<std::size_t>(x0) * channels;
    // With left = -10, x0 is 0 and reading starts at the mark's column 10.
    const std::uint8_t* mark = watermark.row(y - top) + static_cast<std::size_t>(x0 - left) * 4;
    if (channels == 4) {
      blendAlphaRow(to, mark, count, o);
    } else {
      blendOpaqueRow(to, mark, count, o);
    }
  }
}

}  // namespace vantrel::imaging

#include "imaging/operations/watermark_compositor.h"

#include <algorithm>
#include <cstring>

#include "imaging/formats/bmp/bmp24_layout.h"

namespace vantrel::imaging {

Result<PreparedWatermark> PreparedWatermark::fromBmp(ByteView bmp, std::uint32_t keyColour) {
  const auto layout = ReadBmp24Layout(bmp);
  if (!layout) return Result<PreparedWatermark>::failure("水印图片无效: " + layout.error());
  // Stored pixels are blue, green, red.
  const std::uint8_t key[3] = {static_cast<std::uint8_t>(keyColour >> 16), static_cast<std::uint8_t>(keyColour >> 8),
                               static_cast<std::uint8_t>(keyColour)};
  PreparedWatermark prepared;
  prepared.width_ = layout->width;
  prepared.height_ = layout->height;
  const std::size_t rowBytes = static_cast<std::size_t>(layout->width) * 3;
  prepared.rows_.resize(rowBytes * static_cast<std::size_t>(layout->height));
  for (std::int32_t r = 0; r < layout->height; ++r) {
    const std::uint8_t* from = bmp.data() + layout->pixelOffset +
                               static_cast<std::size_t>(layout->height - 1 - r) * layout->stride;
    std::memcpy(prepared.rows_.data() + static_cast<std::size_t>(r) * rowBytes, from, rowBytes);
    std::int32_t c = 0;
    while (c < layout->width) {
      auto isKey = [&](std::int32_t col) { return std::memcmp(from + 3 * static_cast<std::size_t>(col), key, 3) == 0; };
      while (c < layout->width && isKey(c)) ++c;
      const std::int32_t begin = c;
      while (c < layout->width && !isKey(c)) ++c;
      if (begin < c) prepared.runs_.push_back({r, begin, c});
    }
  }
  return prepared;
}

void PreparedWatermark::stampOnto(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                                  std::int32_t left, std::int32_t top) const {
  const std::int64_t x = std::max(left, 0);
  const std::int64_t y = std::max(top, 0);
  const std::int64_t w = std::min<std::int64_t>(width_, width - x);
  const std::int64_t h = std::min<std::int64_t>(height_, height - y);
  if (w <= 0 || h <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  for (const Run& run : runs_) {
    if (run.row >= h) break;
    const std::int64_t end = std::min<std::int64_t>(run.end, w);
    if (run.begin >= end) continue;
    const std::int64_t storedRow = height - 1 - (y + run.row);
    std::memcpy(pixels + static_cast<std::size_t>(storedRow) * stride + static_cast<std::size_t>(x + run.begin) * 3,
                rows_.data() + static_cast<std::size_t>(run.row) * rowBytes + static_cast<std::size_t>(run.begin) * 3,
                static_cast<std::size_t>(end - run.begin) * 3);
  }
}

Status CompositeWatermark(Bitmap& picture, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top) {
  if (picture.empty() || picture.channels() != 3) return Status::failure("只能在 24 位图片上添加水印");
  watermark.stampOnto(picture.pixels(), picture.width(), picture.height(), picture.stride(), left, top);
  return {};
}

Status CompositeWatermark(std::span<std::uint8_t> bmp, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top) {
  const auto layout = ReadBmp24Layout(bmp);
  if (!layout) return Status::failure(layout.error());
  watermark.stampOnto(bmp.data() + layout->pixelOffset, layout->width, layout->height, layout->stride, left, top);
  return {};
}

}  // namespace vantrel::imaging

#include "imaging/operations/scale_picture.h"
#include "translation/catalogue.h"

#include <cstring>
#include <string>
#include <vector>


namespace vantrel::imaging {

using translation::Tr;
namespace {

// Source index for destination index i (0-based) of a side scaled from
// sourceSize to size; double arithmetic, multiplication first, truncated.
std::int32_t sourceIndex(std::int32_t i, std::int32_t sourceSize, std::int32_t size) {
  return static_cast<std::int32_t>(static_cast<double>(i + 1) * sourceSize / size - 1.0);
}

template <int Channels>
void scaleRows(const Bitmap& source, Bitmap& out) {
  const std::int32_t width = out.width();
  const std::int32_t height = out.height();
  std::vector<std::uint32_t> columnOffset(static_cast<std::size_t>(width));
  for (std::int32_t x = 0; x < width; ++x)
    columnOffset[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(sourceIndex(x, source.width(), width)) * Channels;

  const std::size_t rowBytes = static_cast<std::size_t>(width) * Channels;
  std::int32_t previousRow = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t sy = sourceIndex(y, source.height(), height);
    std::uint8_t* to = out.row(y);
    if (sy == previousRow) {
      // An enlargement repeats rows: copy the row just made.
      std::memcpy(to, out.row(y - 1), rowBytes);
      continue;
    }
    previousRow = sy;
    const std::uint8_t* from = source.row(sy);
    for (std::int32_t x = 0; x < width; ++x, to += Channels) {
      const std::uint8_t* pixel = from + columnOffset[static_cast<std::size_t>(x)];
      for (int c = 0; c < Channels; ++c) to[c] = pixel[c];
    }
  }
}

}  // namespace

Result<Bitmap> ScalePicture(const Bitmap& source, std::int32_t width, std::int32_t height) {
  if (source.empty()) return Result<Bitmap>::failure(Tr("没有可缩放的图片"));
  if (width <= 0 || height <= 0)
    return Result<Bitmap>::failure(Tr("缩放后的尺寸为 ") + std::to_string(width) + "×" + std::to_string(height) +
                                   Tr(",宽和高都必须大于0"));
  auto made = Bitmap::createForOverwrite(width, height, source.channels());
  if (!made) return made;
  if (source.channels() == 4) scaleRows<4>(source, made.value());
  else scaleRows<3>(source, made.value());
  return made;
}

}  // namespace vantrel::imaging

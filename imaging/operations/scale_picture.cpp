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

// Three-byte pixels go four bytes at a time where the fourth byte is still
// inside the source row and the next pixel writes over it.
// The offsets come as a plain array: a store through to may alias a
// vector's own fields, which would be read again at every pixel.
void gather3(const std::uint8_t* from, const std::uint32_t* offsets, std::size_t count, std::size_t wide,
             std::uint8_t* to) {
  std::size_t x = 0;
  for (; x < wide; ++x, to += 3) std::memcpy(to, from + offsets[x], 4);
  for (; x < count; ++x, to += 3) std::memcpy(to, from + offsets[x], 3);
}

void gather4(const std::uint8_t* from, const std::uint32_t* offsets, std::size_t count, std::uint8_t* to) {
  for (std::size_t x = 0; x < count; ++x, to += 4) std::memcpy(to, from + offsets[x], 4);
}

}  // namespace

NearestMapping::NearestMapping(std::int32_t sourceWidth, std::int32_t sourceHeight, const ScaleGeometry& g,
                               int channels)
    : channels_(channels) {
  sourceRows_.resize(static_cast<std::size_t>(g.windowHeight));
  for (std::int32_t y = 0; y < g.windowHeight; ++y)
    sourceRows_[static_cast<std::size_t>(y)] = sourceIndex(g.top + y, sourceHeight, g.height);
  columnOffsets_.resize(static_cast<std::size_t>(g.windowWidth));
  for (std::int32_t x = 0; x < g.windowWidth; ++x)
    columnOffsets_[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(sourceIndex(g.left + x, sourceWidth, g.width)) * static_cast<std::uint32_t>(channels);
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(sourceWidth) * static_cast<std::uint64_t>(channels);
  while (wideColumns_ + 1 < columnOffsets_.size() && columnOffsets_[wideColumns_] + 4 <= rowBytes) ++wideColumns_;
}

void NearestMapping::scaleRow(const std::uint8_t* from, std::uint8_t* to) const {
  if (channels_ == 4) gather4(from, columnOffsets_.data(), columnOffsets_.size(), to);
  else gather3(from, columnOffsets_.data(), columnOffsets_.size(), wideColumns_, to);
}

Result<Bitmap> ScalePicture(const Bitmap& source, std::int32_t width, std::int32_t height) {
  if (source.empty()) return Result<Bitmap>::failure(Tr("没有可缩放的图片"));
  if (width <= 0 || height <= 0)
    return Result<Bitmap>::failure(Tr("缩放后的尺寸为 ") + std::to_string(width) + "×" + std::to_string(height) +
                                   Tr(",宽和高都必须大于0"));
  auto made = Bitmap::createForOverwrite(width, height, source.channels());
  if (!made) return made;
  Bitmap& out = made.value();
  const NearestMapping mapping(source.width(), source.height(), {width, height, 0, 0, width, height},
                               source.channels());
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(source.channels());
  std::int32_t previousRow = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t sy = mapping.sourceRows()[static_cast<std::size_t>(y)];
    if (sy == previousRow) {
      // An enlargement repeats rows: copy the row just made.
      std::memcpy(out.row(y), out.row(y - 1), rowBytes);
      continue;
    }
    previousRow = sy;
    mapping.scaleRow(source.row(sy), out.row(y));
  }
  return made;
}

}  // namespace vantrel::imaging

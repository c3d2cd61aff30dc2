/*
 * Copies a clipped rectangle out of a decoded picture row by row into a new bitmap with the same
 * channel count; ClipCropRect decides what is refused and what is trimmed.
 */
#include "imaging/operations/crop_bitmap.h"
#include "translation/catalogue.h"

#include <cstring>

namespace vantrel::imaging {

using translation::Tr;

Result<Bitmap> CropBitmap(const Bitmap& picture, const CropRect& rect) {
  const auto clipped = ClipCropRect(picture.width(), picture.height(), rect);
  if (!clipped) return Result<Bitmap>::failure(clipped.error());
  const CropRect cut = clipped.value();
  if (cut.width == 0 || cut.height == 0) return Result<Bitmap>::failure(Tr("剪裁区域在图片边缘之外,剪裁结果为空"));
  auto made = Bitmap::create(cut.width, cut.height, picture.channels());
  if (!made) return made;
  Bitmap& out = made.value();
  // Columns are counted in bytes here: x = 10 in a 3-channel picture starts 30 bytes into each
  // source row.
  const std::size_t offset = static_cast<std::size_t>(cut.x) * picture.channels();
  const std::size_t rowBytes = static_cast<std::size_t>(cut.width) * picture.channels();
  for (std::int32_t i = 0; i < cut.height; ++i) std::memcpy(out.row(i), picture.row(cut.y + i) + offset, rowBytes);
  return made;
}

}  // namespace vantrel::imaging

/*
 * Checks a wanted rectangle against a picture's size and trims it to fit, so that the bitmap, BMP
 * and JPEG crops share one set of rules.
 */
#include "imaging/operations/crop_rect.h"
#include "translation/catalogue.h"

#include <string>

namespace vantrel::imaging {

using translation::Tr;

Result<CropRect> ClipCropRect(std::int32_t pictureWidth, std::int32_t pictureHeight, const CropRect& wanted) {
  if (wanted.width <= 0 || wanted.height <= 0) return Result<CropRect>::failure(Tr("剪裁区域的宽度和高度必须大于0"));
  if (wanted.x < 0 || wanted.y < 0) return Result<CropRect>::failure(Tr("剪裁区域的起点不能为负数"));
  if (wanted.x > pictureWidth || wanted.y > pictureHeight)
    return Result<CropRect>::failure(Tr("剪裁区域的起点在图片之外(图片为 ") + std::to_string(pictureWidth) + "×" +
                                     std::to_string(pictureHeight) + ")");
  // The checks above keep x and y within 0 and the picture's size, so neither subtraction goes
  // negative: x = 80 and width = 50 in a picture 100 wide gives width 20, and x = 100 gives 0.
  CropRect clipped = wanted;
  // 64-bit sums: a width near the 32-bit limit must not wrap around.
  if (std::int64_t{wanted.x} + wanted.width > pictureWidth) clipped.width = pictureWidth - wanted.x;
  if (std::int64_t{wanted.y} + wanted.height > pictureHeight) clipped.height = pictureHeight - wanted.y;
  return clipped;
}

}  // namespace vantrel::imaging

#include "imaging/formats/bmp/bmp24_layout.h"

#include "imaging/formats/bmp/bmp_header.h"
#include "imaging/pixels/bitmap.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;

Result<Bmp24Layout> ReadBmp24Layout(ByteView bmp) {
  using R = Result<Bmp24Layout>;
  // The decoder's own parse: what it refuses is refused here too, so that a
  // picture stamped where it lies is never a damaged file written back as if whole.
  const auto h = bmp::ParseHeader(bmp);
  if (!h) return R::failure(h.error());
  if (bmp.size() < Bitmap::kHeaderSize) return R::failure(Tr("不是 BMP 图片"));
  if (h->bitCount != 24) return R::failure(Tr("不是 24 位的 BMP 图片"));
  if (h->infoSize < 40 || h->compression != bmp::Compression::None) return R::failure(Tr("不支持这种 BMP 格式"));
  if (h->topDown) return R::failure(Tr("不支持这种 BMP 格式:尺寸无效或行序自上而下"));
  Bmp24Layout layout;
  layout.pixelOffset = h->pixelOffset;
  layout.width = h->width;
  layout.height = h->height;
  layout.stride = Bitmap::strideFor(layout.width, 3);
  std::uint64_t end = 0;
  if (layout.pixelOffset < Bitmap::kHeaderSize ||
      __builtin_mul_overflow(std::uint64_t{layout.stride}, static_cast<std::uint64_t>(layout.height), &end) ||
      __builtin_add_overflow(end, std::uint64_t{layout.pixelOffset}, &end) || end > bmp.size())
    return R::failure(Tr("BMP 数据不完整"));
  return layout;
}

}  // namespace vantrel::imaging

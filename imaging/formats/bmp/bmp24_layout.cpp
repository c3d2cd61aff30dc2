#include "imaging/formats/bmp/bmp24_layout.h"

#include "imaging/formats/bmp/bmp_header.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/little_endian.h"

namespace vantrel::imaging {

Result<Bmp24Layout> ReadBmp24Layout(ByteView bmp) {
  using R = Result<Bmp24Layout>;
  // What the decoder refuses is refused here too, so that a picture stamped
  // where it lies is never a damaged file written back as if whole.
  if (auto header = bmp::ParseHeader(bmp); !header) return R::failure(header.error());
  if (bmp.size() < Bitmap::kHeaderSize || bmp[0] != 'B' || bmp[1] != 'M') return R::failure("不是 BMP 图片");
  const std::uint8_t* h = bmp.data();
  if (le::get16(h + 28) != 24) return R::failure("不是 24 位的 BMP 图片");
  if (le::get32(h + 14) < 40 || le::get32(h + 30) != 0) return R::failure("不支持这种 BMP 格式");
  Bmp24Layout layout;
  layout.pixelOffset = le::get32(h + 10);
  layout.width = le::getSigned32(h + 18);
  layout.height = le::getSigned32(h + 22);
  if (layout.width <= 0 || layout.height <= 0) return R::failure("不支持这种 BMP 格式:尺寸无效或行序自上而下");
  layout.stride = Bitmap::strideFor(layout.width, 3);
  std::uint64_t end = 0;
  if (layout.pixelOffset < Bitmap::kHeaderSize ||
      __builtin_mul_overflow(std::uint64_t{layout.stride}, static_cast<std::uint64_t>(layout.height), &end) ||
      __builtin_add_overflow(end, std::uint64_t{layout.pixelOffset}, &end) || end > bmp.size())
    return R::failure("BMP 数据不完整");
  return layout;
}

}  // namespace vantrel::imaging

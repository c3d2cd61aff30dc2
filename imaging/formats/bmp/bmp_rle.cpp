#include "imaging/formats/bmp/bmp_rle.h"
#include "translation/catalogue.h"

#include <cstdint>

namespace vantrel::imaging::bmp {

using translation::Tr;
namespace {

class RlePainter {
 public:
  RlePainter(const Header& header, Bitmap& out) : header_(header), out_(out) {}

  void fill() {
    const PaletteEntry& first = header_.palette[0];
    for (std::int32_t y = 0; y < out_.height(); ++y) {
      std::uint8_t* p = out_.storedRow(y);
      for (std::int32_t x = 0; x < out_.width(); ++x, p += 3) {
        p[0] = first.blue;
        p[1] = first.green;
        p[2] = first.red;
      }
    }
  }
  bool insideRows() const { return y < header_.height; }
  // How many of `count` pixels from the current position on lie in the row:
  // ImageMagick and GraphicsMagick let runs cover the row's padding pixels
  // too, and every reader drops what lies past the row's end.
  unsigned inRow(unsigned count) const {
    const std::uint32_t left = x < static_cast<std::uint32_t>(header_.width) ? header_.width - x : 0;
    return count < left ? count : left;
  }
  bool put(unsigned index) {
    if (index >= header_.palette.size()) return false;
    const PaletteEntry& e = header_.palette[index];
    std::uint8_t* p = out_.storedRow(y) + static_cast<std::size_t>(x) * 3;
    p[0] = e.blue;
    p[1] = e.green;
    p[2] = e.red;
    ++x;
    return true;
  }
  bool complete() const { return y >= header_.height || (y == header_.height - 1 && x == static_cast<std::uint32_t>(header_.width)); }

  std::uint32_t x = 0;
  std::int32_t y = 0;  // stored row, 0 at the bottom

 private:
  const Header& header_;
  Bitmap& out_;
};

constexpr const char* kOutside = translation::TrLater("BMP 的 RLE 数据越出图片范围");
constexpr const char* kBadIndex = translation::TrLater("BMP 调色板索引超出范围");
constexpr const char* kTruncated = translation::TrLater("BMP 的 RLE 数据不完整（文件被截断）");

}  // namespace

bool PlausibleRleSize(const Header& header, std::size_t dataBytes) {
  // A two-byte run stands for at most 255 pixels; pictures beyond that ratio are
  // refused unless they are small, so a few bytes cannot claim a huge picture.
  const std::int64_t pixels = static_cast<std::int64_t>(header.width) * header.height;
  return pixels <= 65536 || pixels <= static_cast<std::int64_t>(dataBytes) * 128;
}

Status DecodeRle(const Header& header, ByteView data, Bitmap& out) {
  const bool four = header.compression == Compression::Rle4;
  RlePainter paint(header, out);
  paint.fill();
  std::size_t p = 0;
  const std::size_t n = data.size();
  while (true) {
    if (n - p < 2) return paint.complete() ? Status{} : Status::failure(Tr(kTruncated));
    const unsigned count = data[p], value = data[p + 1];
    p += 2;
    if (count > 0) {
      if (!paint.insideRows()) return Status::failure(Tr(kOutside));
      const unsigned painted = paint.inRow(count);
      for (unsigned i = 0; i < painted; ++i) {
        const unsigned index = four ? ((i & 1) ? value & 0x0F : value >> 4) : value;
        if (!paint.put(index)) return Status::failure(Tr(kBadIndex));
      }
    } else if (value == 0) {  // end of line
      paint.x = 0;
      if (paint.y < header.height) ++paint.y;
    } else if (value == 1) {  // end of bitmap
      return {};
    } else if (value == 2) {  // delta: move right and up
      if (n - p < 2) return Status::failure(Tr(kTruncated));
      paint.x += data[p];
      paint.y += data[p + 1];
      p += 2;
      if (paint.x > static_cast<std::uint32_t>(header.width) || paint.y >= header.height)
        return Status::failure(Tr(kOutside));
    } else {  // absolute run of `value` pixels, padded to an even byte count
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (n - p < bytes) return Status::failure(Tr(kTruncated));
      if (!paint.insideRows()) return Status::failure(Tr(kOutside));
      const unsigned painted = paint.inRow(value);
      for (unsigned i = 0; i < painted; ++i) {
        const unsigned index = four ? ((i & 1) ? data[p + i / 2] & 0x0F : data[p + i / 2] >> 4) : data[p + i];
        if (!paint.put(index)) return Status::failure(Tr(kBadIndex));
      }
      p += bytes + (bytes & 1);
      if (p > n) p = n;
    }
  }
}

}  // namespace vantrel::imaging::bmp

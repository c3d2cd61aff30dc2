#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Windows colour layout 0x00BBGGRR.
inline constexpr std::uint32_t kWhiteKey = 0x00FFFFFF;

// Rows firstRow to firstRow + count - 1 of a picture (counted from its top):
// the first at first, each next one step bytes on (negative where rows are
// stored bottom-up).
struct PictureRows {
  std::int32_t firstRow = 0;
  std::int32_t count = 0;
  std::uint8_t* first = nullptr;
  std::ptrdiff_t step = 0;
};

// A watermark image made ready to stamp on many pictures: for each row, the
// runs of pixels that can show.
// - 24 bits: pixels of the key colour leave the picture alone; every other
//   pixel replaces it wholly.
// - 32 bits (a picture with alpha, as Bitmap lays it out): each pixel is laid
//   over the picture by its alpha (straight-alpha "over"); clear pixels leave
//   it alone and the key colour plays no part.
class PreparedWatermark {
 public:
  static Result<PreparedWatermark> fromBmp(ByteView bmp, std::uint32_t keyColour = kWhiteKey);
  bool hasAlpha() const { return channels_ == 4; }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Stamps with the watermark's top-left corner at (left, top) of a picture
  // whose rows of 3 (or 4, with straight alpha) bytes a pixel are stored
  // bottom-up, stride bytes apart, from pixels on. Negative offsets count as
  // 0; what falls outside the picture is cut off. A stamped pixel of a
  // picture with alpha gets the alpha of the two laid over each other.
  void stampOnto(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                 std::int32_t left, std::int32_t top, int pictureChannels = 3) const;
  // The same on some rows of a width x height picture, the rest of which is
  // elsewhere: the rows get what stampOnto gives them.
  void stampRows(const PictureRows& rows, std::int32_t width, std::int32_t height, std::int32_t left,
                 std::int32_t top, int pictureChannels = 3) const;

 private:
  struct Run {
    std::int32_t row;  // from the top
    std::int32_t begin;
    std::int32_t end;
  };
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int channels_ = 3;
  std::vector<Run> runs_;  // in row order
  Bytes rows_;             // the watermark's pixels, top row first, channels_ x width bytes each
};

// Stamps the watermark onto a decoded picture (3 or 4 channels) in place.
Status CompositeWatermark(Bitmap& picture, const PreparedWatermark& watermark, std::int32_t left, std::int32_t top);
// Stamps it onto the pixels of a 24-bit BMP file in place; headers and padding stay.
Status CompositeWatermark(std::span<std::uint8_t> bmp, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top);

}  // namespace vantrel::imaging

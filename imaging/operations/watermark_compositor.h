#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Windows colour layout 0x00BBGGRR.
inline constexpr std::uint32_t kWhiteKey = 0x00FFFFFF;

// A 24-bit watermark image made ready to stamp on many pictures: for each row,
// the runs of pixels that differ from the key colour. Pixels of the key colour
// leave the picture alone; every other pixel replaces it wholly (no blending).
class PreparedWatermark {
 public:
  static Result<PreparedWatermark> fromBmp(ByteView bmp, std::uint32_t keyColour = kWhiteKey);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Stamps with the watermark's top-left corner at (left, top) of a picture
  // whose 24-bit rows are stored bottom-up, stride bytes apart, from pixels on.
  // Negative offsets count as 0; what falls outside the picture is cut off.
  void stampOnto(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                 std::int32_t left, std::int32_t top) const;

 private:
  struct Run {
    std::int32_t row;  // from the top
    std::int32_t begin;
    std::int32_t end;
  };
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<Run> runs_;  // in row order
  Bytes rows_;             // the watermark's pixels, top row first, 3 x width bytes each
};

// Stamps the watermark onto a decoded 3-channel picture in place.
Status CompositeWatermark(Bitmap& picture, const PreparedWatermark& watermark, std::int32_t left, std::int32_t top);
// Stamps it onto the pixels of a 24-bit BMP file in place; headers and padding stay.
Status CompositeWatermark(std::span<std::uint8_t> bmp, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top);

}  // namespace vantrel::imaging

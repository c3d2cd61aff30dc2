#include "imaging/pixels/turn_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vantrel::imaging {
namespace {

// Rows are swapped in place: a mirror top to bottom needs no second buffer.
void mirrorRows(Bitmap& picture) {
  const std::size_t bytes = static_cast<std::size_t>(picture.width()) * picture.channels();
  for (std::int32_t top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(picture.row(top), picture.row(top) + bytes, picture.row(bottom));
}

void mirrorColumns(Bitmap& picture) {
  const int channels = picture.channels();
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    std::uint8_t* row = picture.row(y);
    for (std::int32_t left = 0, right = picture.width() - 1; left < right; ++left, --right)
      std::swap_ranges(row + left * channels, row + (left + 1) * channels, row + right * channels);
  }
}

// Orientations 5 to 8 exchange width and height; each result pixel (x, y)
// is read from source column sx(y) and row sy(x).
Result<Bitmap> transpose(const Bitmap& source, int orientation) {
  auto made = Bitmap::createForOverwrite(source.height(), source.width(), source.channels());
  if (!made) return made;
  Bitmap& result = made.value();
  const int channels = source.channels();
  const std::int32_t w = result.width(), h = result.height();
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* out = result.row(y);
    // 5: (x, y) <- (y, x); 6: <- (y, H-1-x); 7: <- (W-1-y, H-1-x); 8: <- (W-1-y, x),
    // with W x H the source's size.
    const std::int32_t sx = orientation == 5 || orientation == 6 ? y : source.width() - 1 - y;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t sy = orientation == 5 || orientation == 8 ? x : source.height() - 1 - x;
      std::memcpy(out + x * channels, source.row(sy) + sx * channels, channels);
    }
  }
  result.metadata() = source.metadata();
  return made;
}

}  // namespace

Result<Bitmap> TurnPicture(Bitmap picture, int orientation) {
  switch (orientation) {
    case 2: mirrorColumns(picture); break;
    case 3: mirrorRows(picture); mirrorColumns(picture); break;
    case 4: mirrorRows(picture); break;
    case 5: case 6: case 7: case 8: return transpose(picture, orientation);
    default: break;
  }
  return picture;
}

int OrientationOfTransform(int quarterTurnsAnticlockwise, int mirror) {
  static constexpr int kOrientations[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  return kOrientations[quarterTurnsAnticlockwise & 3][std::clamp(mirror, 0, 2)];
}

}  // namespace vantrel::imaging

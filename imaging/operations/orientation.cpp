#include "imaging/operations/orientation.h"

#include <cstddef>

#include "imaging/metadata/metadata_orientation.h"
#include "imaging/metadata/metadata_pixels.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// Where output pixel (0, y) comes from in the stored picture, and how the
// source moves for each step along an output row, for a stored picture of
// width x height.
struct SourceWalk {
  std::int32_t x, y;    // at output (0, row)
  std::int32_t dx, dy;  // per output column
  std::int32_t rx, ry;  // per output row
};

SourceWalk walkFor(int orientation, std::int32_t w, std::int32_t h) {
  switch (orientation) {
    case 2: return {w - 1, 0, -1, 0, 0, 1};
    case 3: return {w - 1, h - 1, -1, 0, 0, -1};
    case 4: return {0, h - 1, 1, 0, 0, -1};
    case 5: return {0, 0, 0, 1, 1, 0};
    case 6: return {0, h - 1, 0, -1, 1, 0};
    case 7: return {w - 1, h - 1, 0, -1, -1, 0};
    case 8: return {w - 1, 0, 0, 1, -1, 0};
    default: return {0, 0, 1, 0, 0, 1};
  }
}

template <int Channels>
void walk(const Bitmap& from, const SourceWalk& s, Bitmap& to) {
  // Rows lie bottom-up: one row down in the picture is one stride back in memory.
  const std::ptrdiff_t down = -static_cast<std::ptrdiff_t>(from.stride());
  const std::ptrdiff_t step = s.dx * Channels + s.dy * down;
  for (std::int32_t y = 0; y < to.height(); ++y) {
    const std::int32_t sx = s.x + s.rx * y, sy = s.y + s.ry * y;
    const std::uint8_t* p = from.row(sy) + static_cast<std::ptrdiff_t>(sx) * Channels;
    std::uint8_t* q = to.row(y);
    for (std::int32_t x = 0; x < to.width(); ++x, p += step, q += Channels)
      for (int c = 0; c < Channels; ++c) q[c] = p[c];
  }
}

}  // namespace

Result<Bitmap> OrientBitmap(const Bitmap& picture, int orientation) {
  if (picture.empty()) return Result<Bitmap>::failure(Tr("没有可旋转的图片"));
  if (orientation < 1 || orientation > 8) orientation = 1;
  const bool turned = orientation >= 5;
  auto made = Bitmap::createForOverwrite(turned ? picture.height() : picture.width(),
                                         turned ? picture.width() : picture.height(), picture.channels());
  if (!made) return made;
  const SourceWalk s = walkFor(orientation, picture.width(), picture.height());
  if (picture.channels() == 4) {
    walk<4>(picture, s, made.value());
  } else {
    walk<3>(picture, s, made.value());
  }
  return made;
}

Status AutoOrient(Bitmap& picture) {
  const int orientation = OrientationOf(picture.metadata());
  if (orientation == 1) return {};
  auto upright = OrientBitmap(picture, orientation);
  if (!upright) return Status::failure(upright.error());
  PictureMetadata metadata = std::move(picture.metadata());
  MarkUpright(metadata);
  // The size fields follow the turn; a thumbnail of the other shape is dropped.
  CarryMetadata(std::move(metadata), picture.width(), picture.height(), true, upright.value());
  picture = std::move(upright).value();
  return {};
}

}  // namespace vantrel::imaging

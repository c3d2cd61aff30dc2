/*
 * Blends pixels with alpha over a white background, one row at a time, to turn a 4-channel Bitmap
 * into a 3-channel one.
 */
#include "imaging/pixels/flatten.h"

namespace vantrel::imaging {

void FlattenRowOntoWhite(const std::uint8_t* in, std::int32_t width, std::uint8_t* out) {
  for (std::int32_t x = 0; x < width; ++x, in += 4, out += 3) {
    const unsigned a = in[3];
    // Adding 127 rounds to nearest: black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * a + 255u * (255u - a) + 127u) / 255u);
  }
}

Result<Bitmap> FlattenOntoWhite(const Bitmap& picture) {
  if (picture.channels() == 3) return picture;
  auto made = Bitmap::createForOverwrite(picture.width(), picture.height(), 3);
  if (!made) return made;
  Bitmap& flat = made.value();
  // Both pictures store rows bottom-up, so the same stored index is the same picture row.
  for (std::int32_t i = 0; i < picture.height(); ++i) {
    FlattenRowOntoWhite(picture.storedRow(i), picture.width(), flat.storedRow(i));
    for (std::size_t pad = static_cast<std::size_t>(picture.width()) * 3; pad < flat.stride(); ++pad) flat.storedRow(i)[pad] = 0;
  }
  return made;
}

}  // namespace vantrel::imaging

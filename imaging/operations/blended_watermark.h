#pragma once
#include <cstdint>
#include <optional>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/operations/watermark_compositor.h"
#include "imaging/operations/watermark_placement.h"

namespace vantrel::imaging {

// How a watermark is laid over the pictures when it is blended rather than
// stamped by its key colour.
struct BlendOptions {
  std::int32_t opacity = 100;        // percent, 0 to 100
  std::optional<Anchor> anchor;      // without one: at the point given with the watermark
  Margin margin;                     // from the anchor's sides
  std::int32_t relativeSize = 0;     // the watermark's width in percent of the picture's; 0: as it is
  bool outline = false;              // a contrasting rim around the mark
  bool shadow = false;               // a translucent dark copy below and to the right
  bool operator==(const BlendOptions&) const = default;
};

// A watermark with real alpha made ready to blend on many pictures: its
// outline and shadow are drawn once; its size and place follow each picture.
class BlendedWatermark {
 public:
  // A 4-channel mark blends by its alpha; in a 3-channel one the key colour
  // is transparent and every other pixel opaque.
  static Result<BlendedWatermark> fromBitmap(const Bitmap& mark, const BlendOptions& options,
                                             std::uint32_t keyColour = kWhiteKey);
  // The same from the bytes of a BMP file; a 32-bit one laid out as Bitmap
  // lays it out carries alpha.
  static Result<BlendedWatermark> fromBmp(ByteView bmp, const BlendOptions& options,
                                          std::uint32_t keyColour = kWhiteKey);

  // The mark as it is laid over a picture of the given width: scaled by the
  // relative size, or as it is.
  Result<Bitmap> sizedFor(std::int32_t pictureWidth) const;
  // The pixels laid over a picture of the given width: sized, each alpha
  // scaled by the opacity (rounded). The position picker shows these too.
  Result<Bitmap> laidFor(std::int32_t pictureWidth) const;
  // Where its top-left corner goes on a picture: by the anchor, or at
  // (left, top) with negative offsets counted as 0.
  Placement placeOn(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t markWidth,
                    std::int32_t markHeight, std::int32_t left, std::int32_t top) const;
  // What of the mark shows on a picture of the given size, made ready to
  // stamp, and where its corner goes: laidFor's pixels at placeOn's corner,
  // cut to the picture. nullopt when nothing shows.
  struct Laid {
    PreparedWatermark pixels;
    std::int32_t left = 0;
    std::int32_t top = 0;
  };
  Result<std::optional<Laid>> laidOn(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t left,
                                     std::int32_t top) const;
  // Blends onto a decoded picture (3 or 4 channels) in place: laidOn's pixels
  // by the compositor's straight-alpha "over".
  Status stampOnto(Bitmap& picture, std::int32_t left, std::int32_t top) const;

  const Bitmap& mark() const { return mark_; }
  const BlendOptions& options() const { return options_; }

 private:
  Bitmap mark_;  // 4 channels, straight alpha, outline and shadow included
  BlendOptions options_;
};

}  // namespace vantrel::imaging

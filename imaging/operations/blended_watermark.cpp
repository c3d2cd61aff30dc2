/*
 * Prepares a watermark with real alpha once, then fits it to each picture it is laid on.
 * Preparation gives the mark an alpha channel and draws shadow and outline around it, so these
 * later scale along with it. For each picture the mark is resized, its alphas are scaled by the
 * opacity, its corner is found, and whatever lies left of or above the picture is cut away. The
 * compositor does the blending, both for the decorations and for the final stamp, and takes its
 * layers as BMP bytes.
 */
#include "imaging/operations/blended_watermark.h"

#include <algorithm>
#include <cstring>

#include "imaging/operations/crop_bitmap.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/operations/resample.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// A 4-channel mark passes through and the key is ignored. Otherwise only an exact match with the
// key turns transparent; a pixel one step off stays opaque.
Result<Bitmap> withAlpha(const Bitmap& mark, std::uint32_t key) {
  if (mark.channels() == 4) return mark;
  auto made = Bitmap::createForOverwrite(mark.width(), mark.height(), 4);
  if (!made) return made;
  // The key holds red in its low byte and blue in bits 16 to 23, while pixels start with blue: key
  // 0x0000FF clears pixels whose bytes are 0, 0, 255.
  const std::uint8_t kb = key >> 16 & 0xFF, kg = key >> 8 & 0xFF, kr = key & 0xFF;
  for (std::int32_t y = 0; y < mark.height(); ++y) {
    const std::uint8_t* from = mark.row(y);
    std::uint8_t* to = made->row(y);
    for (std::int32_t x = 0; x < mark.width(); ++x, from += 3, to += 4) {
      std::memcpy(to, from, 3);
      to[3] = from[0] == kb && from[1] == kg && from[2] == kr ? 0 : 255;
    }
  }
  return made;
}

// The mark's colours weighed by its alpha: light marks get a dark rim, dark ones a light rim.
bool isLight(const Bitmap& mark) {
  std::uint64_t luma = 0, weight = 0;
  for (std::int32_t y = 0; y < mark.height(); ++y) {
    const std::uint8_t* p = mark.row(y);
    for (std::int32_t x = 0; x < mark.width(); ++x, p += 4) {
      // The weights for blue, green and red add up to 256, so the average is brightness times 256,
      // which is why the threshold below is 128 x 256. A plain grey of 128 just counts as light.
      luma += static_cast<std::uint64_t>(p[3]) * (29u * p[0] + 150u * p[1] + 77u * p[2]);
      weight += p[3];
    }
  }
  // A fully transparent mark has weight 0; testing that first avoids dividing by zero, and such a
  // mark counts as dark.
  return weight > 0 && luma / weight >= 128u * 256u;
}

// A layer of one colour whose alpha at each pixel is the largest alpha of the
// mark within radius of it (the mark's shape, grown), scaled by strength / 255.
void growInto(const Bitmap& mark, std::int32_t radius, std::int32_t dx, std::int32_t dy, std::uint8_t shade,
              std::uint32_t strength, Bitmap& layer) {
  // Each pixel of the layer gets all four bytes written, so the layer may start uninitialised and
  // be used again for the next decoration.
  for (std::int32_t y = 0; y < layer.height(); ++y) {
    std::uint8_t* to = layer.row(y);
    for (std::int32_t x = 0; x < layer.width(); ++x, to += 4) {
      std::uint32_t most = 0;
      // Once a row has reached 255 no other can raise the maximum, so the search ends early. With
      // radius 0 only the pixel itself is looked at, which gives the mark's shape ungrown.
      for (std::int32_t v = -radius; v <= radius && most < 255; ++v) {
        // Maps the layer back to the mark, so that the mark's top-left pixel lands at (dx, dy);
        // neighbours outside the mark count as transparent.
        const std::int32_t my = y - dy + v;
        if (my < 0 || my >= mark.height()) continue;
        const std::uint8_t* row = mark.row(my);
        for (std::int32_t u = -radius; u <= radius; ++u) {
          const std::int32_t mx = x - dx + u;
          if (mx < 0 || mx >= mark.width() || u * u + v * v > radius * radius) continue;
          most = std::max<std::uint32_t>(most, row[4 * mx + 3]);
        }
      }
      to[0] = to[1] = to[2] = shade;
      // Rounded: an opaque mark at strength 140 gives (35700 + 127) / 255 = 140.
      to[3] = static_cast<std::uint8_t>((most * strength + 127) / 255);
    }
  }
}

// Lays a 4-channel layer over a picture with the compositor's straight-alpha "over".
Status layOver(Bitmap& picture, const Bitmap& layer, std::int32_t left, std::int32_t top) {
  auto prepared = PreparedWatermark::fromBmp(layer.file());
  if (!prepared) return Status::failure(prepared.error());
  return CompositeWatermark(picture, prepared.value(), left, top);
}

// Returns the mark on a larger canvas with its decorations, or unchanged when neither is asked
// for. The padding becomes part of the mark, so relative size and placement later measure the
// padded bitmap.
Result<Bitmap> decorate(const Bitmap& mark, const BlendOptions& options) {
  if (!options.outline && !options.shadow) return mark;
  const std::int32_t rim = options.outline ? std::max(1, mark.height() / 24) : 0;
  const std::int32_t drop = options.shadow ? std::max(1, mark.height() / 16) : 0;
  // The shadow is grown by the rim and moved by the drop, so each side needs both. A mark 240 high
  // has rim 10, drop 15 and pad 25; its shadow starts at 40 and ends 40 + 10 past the mark's size,
  // exactly at the canvas edge.
  const std::int32_t pad = rim + drop;
  auto canvas = Bitmap::create(mark.width() + 2 * pad, mark.height() + 2 * pad, 4);
  if (!canvas) return canvas;
  auto layer = Bitmap::createForOverwrite(canvas->width(), canvas->height(), 4);
  if (!layer) return layer;
  // Drawn from back to front: shadow, outline, then the mark itself, each covering what lies below
  // it.
  if (options.shadow) {
    growInto(mark, rim, pad + drop, pad + drop, 0, 140, layer.value());
    if (const Status laid = layOver(canvas.value(), layer.value(), 0, 0); !laid) return Result<Bitmap>::failure(laid.error());
  }
  if (options.outline) {
    growInto(mark, rim, pad, pad, isLight(mark) ? 0 : 255, 255, layer.value());
    if (const Status laid = layOver(canvas.value(), layer.value(), 0, 0); !laid) return Result<Bitmap>::failure(laid.error());
  }
  if (const Status laid = layOver(canvas.value(), mark, pad, pad); !laid) return Result<Bitmap>::failure(laid.error());
  return canvas;
}

}  // namespace

Result<BlendedWatermark> BlendedWatermark::fromBitmap(const Bitmap& mark, const BlendOptions& options,
                                                      std::uint32_t keyColour) {
  if (mark.empty()) return Result<BlendedWatermark>::failure(Tr("水印图片是空的"));
  if (options.opacity < 0 || options.opacity > 100)
    return Result<BlendedWatermark>::failure(Tr("不透明度必须在 0 到 100 之间"));
  if (options.relativeSize < 0 || options.relativeSize > 1000)
    return Result<BlendedWatermark>::failure(Tr("水印的相对大小必须在 1 到 1000 之间"));
  auto alpha = withAlpha(mark, keyColour);
  if (!alpha) return Result<BlendedWatermark>::failure(alpha.error());
  // The decorations are measured on the mark at its own size, before any scaling to a picture.
  auto decorated = decorate(alpha.value(), options);
  if (!decorated) return Result<BlendedWatermark>::failure(decorated.error());
  BlendedWatermark prepared;
  prepared.mark_ = std::move(decorated).value();
  // An undecorated 4-channel mark comes through as given, so whatever metadata it brought is
  // cleared here.
  prepared.mark_.metadata() = {};
  prepared.options_ = options;
  return prepared;
}

Result<BlendedWatermark> BlendedWatermark::fromBmp(ByteView bmp, const BlendOptions& options, std::uint32_t keyColour) {
  // Our own 32-bit layout carries alpha; other BMP files decode as BMP readers do.
  auto decoded = Bitmap::adopt(Bytes(bmp.begin(), bmp.end()));
  if (!decoded) decoded = DecodeBmp(bmp);
  if (!decoded) return Result<BlendedWatermark>::failure(decoded.error());
  return fromBitmap(decoded.value(), options, keyColour);
}

Result<Bitmap> BlendedWatermark::sizedFor(std::int32_t pictureWidth) const {
  if (options_.relativeSize <= 0) return mark_;
  const WatermarkSize size = RelativeWatermarkSize(options_.relativeSize, pictureWidth, mark_.width(), mark_.height());
  // Skips resampling when the size would not change.
  if (size.width == mark_.width() && size.height == mark_.height()) return mark_;
  return ResampleBitmap(mark_, ResizeFilter::Lanczos3, {size.width, size.height, 0, 0, size.width, size.height});
}

Placement BlendedWatermark::placeOn(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t markWidth,
                                    std::int32_t markHeight, std::int32_t left, std::int32_t top) const {
  // An anchor takes precedence: left and top are then ignored, and the corner may come out
  // negative.
  if (options_.anchor)
    return PlaceByAnchor(*options_.anchor, options_.margin, pictureWidth, pictureHeight, markWidth, markHeight);
  return {std::max(left, 0), std::max(top, 0)};
}

Result<Bitmap> BlendedWatermark::laidFor(std::int32_t pictureWidth) const {
  auto sized = sizedFor(pictureWidth);
  // At 100 percent the scaling would change nothing, since (a x 100 + 50) / 100 is a again. At 50
  // percent an alpha of 255 becomes 128.
  if (!sized || options_.opacity >= 100) return sized;
  Bitmap& mark = sized.value();
  for (std::int32_t y = 0; y < mark.height(); ++y) {
    std::uint8_t* p = mark.row(y);
    for (std::int32_t x = 0; x < mark.width(); ++x, p += 4)
      p[3] = static_cast<std::uint8_t>((p[3] * options_.opacity + 50) / 100);
  }
  return sized;
}

Result<std::optional<BlendedWatermark::Laid>> BlendedWatermark::laidOn(std::int32_t pictureWidth,
                                                                       std::int32_t pictureHeight, std::int32_t left,
                                                                       std::int32_t top) const {
  using Answer = Result<std::optional<Laid>>;
  // An empty optional is a success with nothing to draw, kept apart from a failure; opacity 0 gets
  // there without resizing the mark.
  if (options_.opacity == 0) return std::optional<Laid>();
  auto laid = laidFor(pictureWidth);
  if (!laid) return Answer::failure(laid.error());
  Bitmap& mark = laid.value();
  const Placement at = placeOn(pictureWidth, pictureHeight, mark.width(), mark.height(), left, top);
  if (at.left >= pictureWidth || at.top >= pictureHeight) return std::optional<Laid>();
  // Only what lies on the picture: a centred mark wider than it starts left of it.
  if (at.left < 0 || at.top < 0) {
    // 64-bit sums, so corner plus size cannot overflow; a right or bottom edge at 0 or less means
    // the whole mark is off the picture.
    const std::int64_t right = static_cast<std::int64_t>(at.left) + mark.width();
    const std::int64_t bottom = static_cast<std::int64_t>(at.top) + mark.height();
    if (right <= 0 || bottom <= 0) return std::optional<Laid>();
    // For a mark 160 wide centred on a picture 100 wide, left is -30: the cut starts at the mark's
    // column 30 and the rest goes to column 0.
    auto visible = CropBitmap(mark, {std::max(0, -at.left), std::max(0, -at.top), mark.width(), mark.height()});
    if (!visible) return Answer::failure(visible.error());
    // mark refers to the bitmap inside laid, so the bytes prepared below are those of the cut
    // version.
    mark = std::move(visible).value();
  }
  auto prepared = PreparedWatermark::fromBmp(mark.file());
  if (!prepared) return Answer::failure(prepared.error());
  return std::optional<Laid>(Laid{std::move(prepared).value(), std::max(at.left, 0), std::max(at.top, 0)});
}

// When nothing shows, this succeeds and leaves the picture untouched. The opacity is already in
// the alphas, so the compositor is given none.
Status BlendedWatermark::stampOnto(Bitmap& picture, std::int32_t left, std::int32_t top) const {
  if (picture.empty()) return Status::failure(Tr("没有可添加水印的图片"));
  auto laid = laidOn(picture.width(), picture.height(), left, top);
  if (!laid) return Status::failure(laid.error());
  if (!laid.value()) return {};
  return CompositeWatermark(picture, laid.value()->pixels, laid.value()->left, laid.value()->top);
}

}  // namespace vantrel::imaging

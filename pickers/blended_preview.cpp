/*
 * Renders a text watermark, prepares it with the blend options and sizes it for one picture's
 * width, then hands it over as a QImage with its anchored position. A step that yields nothing
 * ends the chain with an empty preview.
 */
#include "pickers/blended_preview.h"

namespace vantrel::pickers {

QImage StraightAlphaImage(const imaging::Bitmap& bitmap) {
  if (bitmap.channels() != 4 || bitmap.empty()) return {};
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* from = bitmap.row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Bitmap bytes run blue, green, red, alpha, while qRgba takes red first.
    for (int x = 0; x < bitmap.width(); ++x, from += 4) to[x] = qRgba(from[2], from[1], from[0], from[3]);
  }
  return image;
}

BlendedPreview PreviewBlendedText(const text::WatermarkText& watermark, const imaging::BlendOptions& options,
                                  QSize picture) {
  const Bytes drawn = text::RenderWatermarkWithAlpha(watermark);
  if (drawn.empty() || picture.isEmpty()) return {};
  const auto prepared = imaging::BlendedWatermark::fromBmp(drawn, options);
  if (!prepared) return {};
  const auto laid = prepared->laidFor(picture.width());
  if (!laid) return {};
  BlendedPreview preview{StraightAlphaImage(laid.value()), std::nullopt};
  // Without an anchor the position stays nullopt, so a caller must check it before use.
  if (options.anchor) {
    const imaging::Placement at =
        prepared->placeOn(picture.width(), picture.height(), laid->width(), laid->height(), 0, 0);
    preview.anchored = QPoint(at.left, at.top);
  }
  return preview;
}

}  // namespace vantrel::pickers

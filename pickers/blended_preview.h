#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>

#include "imaging/operations/blended_watermark.h"
#include "text/watermark_text.h"

namespace vantrel::pickers {

// A blended text watermark as a run lays it on one picture, made by the same
// engine code that stamps it: the text drawn with alpha, its outline and
// shadow, its relative size and opacity, and its place by the anchor.
struct BlendedPreview {
  QImage pixels;                   // in picture pixels, straight alpha; null when nothing is drawn
  std::optional<QPoint> anchored;  // its top-left corner on the picture when an anchor places it
};
BlendedPreview PreviewBlendedText(const text::WatermarkText& watermark, const imaging::BlendOptions& options,
                                  QSize picture);

// A 4-channel Bitmap (straight alpha) as a QImage; null for any other.
QImage StraightAlphaImage(const imaging::Bitmap& bitmap);

}  // namespace vantrel::pickers

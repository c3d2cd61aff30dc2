#pragma once
#include <QImage>
#include <QWidget>

#include "common/bytes.h"
#include "text/watermark_text.h"

namespace vantrel::pickers {

// The watermark image with its pure white made transparent: the pixels the
// batch watermark stamps, and only those.
QImage StampedPixels(const Bytes& watermarkImage);
// A text drawn with alpha (32-bit, Bitmap's layout) as a blended run lays it
// on: each alpha scaled by opacity percent.
QImage BlendedPixels(const Bytes& withAlpha, int opacity);

// Shows the watermark text as the batch watermark will stamp it: the shared
// watermark drawing, anchored at the widget's top-left corner, letting what
// lies behind show through wherever the drawing is pure white.
class WatermarkLabel : public QWidget {
  Q_OBJECT

 public:
  explicit WatermarkLabel(QWidget* parent = nullptr);

  // blendOpacity 0 to 100 shows the text as a blended run lays it on: its
  // anti-aliased alpha at that opacity, its drawn pixels from the corner.
  void setWatermark(const text::WatermarkText& watermark, int blendOpacity = -1);
  // The 688 x 264 watermark image (24-bit BMP file) behind what is shown.
  const Bytes& watermarkImage() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bytes image_;
  QImage shown_;
};

}  // namespace vantrel::pickers

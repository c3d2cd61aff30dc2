#pragma once
#include <QImage>
#include <QWidget>

#include "common/bytes.h"
#include "text/watermark_text.h"

namespace vantrel::pickers {

// The watermark image with its pure white made transparent: the pixels the
// batch watermark stamps, and only those.
QImage StampedPixels(const Bytes& watermarkImage);

// Shows the watermark text as the batch watermark will stamp it: the shared
// watermark drawing, anchored at the widget's top-left corner, letting what
// lies behind show through wherever the drawing is pure white.
class WatermarkLabel : public QWidget {
  Q_OBJECT

 public:
  explicit WatermarkLabel(QWidget* parent = nullptr);

  void setWatermark(const text::WatermarkText& watermark);
  // Shows these pixels instead (a blended mark as drawn in the box), only
  // where they fall inside visible, given in the parent's coordinates.
  void setBlendedMark(const QImage& pixels, const QRect& visible);
  // The 688 x 264 watermark image (24-bit BMP file) behind what is shown.
  const Bytes& watermarkImage() const { return image_; }
  // What is drawn from the corner.
  const QImage& shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bytes image_;
  QImage shown_;
  QRect visible_;  // in the parent's coordinates; empty: everywhere
};

}  // namespace vantrel::pickers

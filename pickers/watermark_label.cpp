/*
 * Paints a watermark image from the widget's top-left corner. Two setters fill the same image, one
 * by rendering text and keying out its white, the other with ready pixels and a clip rectangle;
 * painting uses whichever came last.
 */
#include "pickers/watermark_label.h"

#include <QPainter>

#include "pickers/picture_image.h"

namespace vantrel::pickers {

QImage StampedPixels(const Bytes& watermarkImage) {
  QImage image = PictureImage(watermarkImage).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The mask leaves alpha out of the test; a near white such as FEFFFF is kept.
      if ((pixel[x] & 0xFFFFFF) == 0xFFFFFF) pixel[x] = 0;
    }
  }
  return image;
}

WatermarkLabel::WatermarkLabel(QWidget* parent) : QWidget(parent) {}

void WatermarkLabel::setWatermark(const text::WatermarkText& watermark) {
  image_ = text::RenderWatermarkImage(watermark);
  shown_ = StampedPixels(image_);
  // Drops any clip left by setBlendedMark.
  visible_ = {};
  update();
}

void WatermarkLabel::setBlendedMark(const QImage& pixels, const QRect& visible) {
  shown_ = pixels;
  visible_ = visible;
  update();
}

void WatermarkLabel::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  // Painting uses the label's own coordinates: at position (50, 20), a clip starting at (40, 10)
  // moves to (-10, -10).
  if (!visible_.isEmpty()) painter.setClipRect(visible_.translated(-pos()));
  painter.drawImage(QPoint(0, 0), shown_);
}

}  // namespace vantrel::pickers

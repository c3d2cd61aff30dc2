#include "pickers/watermark_label.h"

#include <QPainter>

#include "imaging/pixels/bitmap.h"
#include "pickers/picture_image.h"

namespace vantrel::pickers {

QImage StampedPixels(const Bytes& watermarkImage) {
  QImage image = PictureImage(watermarkImage).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((pixel[x] & 0xFFFFFF) == 0xFFFFFF) pixel[x] = 0;
    }
  }
  return image;
}

QImage BlendedPixels(const Bytes& withAlpha, int opacity) {
  auto mark = imaging::Bitmap::adopt(withAlpha);
  if (!mark || !mark->hasAlpha()) return {};
  QImage image(mark->width(), mark->height(), QImage::Format_ARGB32);
  for (int y = 0; y < mark->height(); ++y) {
    const std::uint8_t* from = mark->row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < mark->width(); ++x, from += 4)
      to[x] = qRgba(from[2], from[1], from[0], (from[3] * opacity + 50) / 100);
  }
  return image;
}

WatermarkLabel::WatermarkLabel(QWidget* parent) : QWidget(parent) {}

void WatermarkLabel::setWatermark(const text::WatermarkText& watermark, int blendOpacity) {
  image_ = text::RenderWatermarkImage(watermark);
  shown_ = blendOpacity >= 0 ? BlendedPixels(text::RenderWatermarkWithAlpha(watermark), blendOpacity)
                             : StampedPixels(image_);
  update();
}

void WatermarkLabel::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), shown_);
}

}  // namespace vantrel::pickers

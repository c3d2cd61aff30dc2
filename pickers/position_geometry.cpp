/*
 * Fits a picture into a box and converts points, rectangles and font sizes between the two.
 * FitPicture produces the fit that the conversions take, while PreviewRect stands apart with a
 * fitting rule of its own. Coordinates are cut toward zero, except in ShownRect, which floors its
 * edges.
 */
#include "pickers/position_geometry.h"

#include <algorithm>
#include <cmath>

namespace vantrel::pickers {
namespace {

int Trunc(double value) {
  return static_cast<int>(value);
}

// Truncated position of a coordinate held inside [offset, offset + length].
int HoldInside(double mouse, double offset, int length) {
  if (mouse < offset) return Trunc(offset);
  if (mouse > offset + length) return Trunc(offset + length);
  return Trunc(mouse);
}

int ToPicture(int relative, int pictureLength, int displayLength) {
  if (displayLength == 0) return 0;
  // A 1000-pixel side shown at 400 maps the relative position 100 to 250.
  return Trunc(static_cast<double>(pictureLength) / displayLength * relative);
}

}  // namespace

QRect PictureFit::displayRect() const {
  return {Trunc(horizontalOffset()), Trunc(verticalOffset()), display.width(), display.height()};
}

QSize DisplaySize(QSize picture, QSize box) {
  const int w = picture.width();
  const int h = picture.height();
  if (w <= 0 || h <= 0) return {0, 0};
  if (w < box.width() && h < box.height()) return picture;
  if (w < h) return {Trunc(static_cast<double>(w) / h * box.height()), box.height()};
  // The other side is not checked against the box: 800 x 700 in a box of 400 x 300 becomes 400 x
  // 350, with a vertical offset of -25.
  return {box.width(), Trunc(static_cast<double>(h) / w * box.width())};
}

PictureFit FitPicture(QSize picture, QSize box) {
  const QSize display = DisplaySize(picture, box);
  // A very thin picture can lose a side to truncation: 1 x 1000 in a box 300 high gets width 0. It
  // then counts as no picture, which keeps later divisions by its size from being made.
  return {display.isEmpty() ? QSize(0, 0) : picture, display, box};
}

Placement PlaceAt(QPointF mouse, const PictureFit& fit) {
  const double h = fit.horizontalOffset();
  const double v = fit.verticalOffset();
  const QPoint overlay(HoldInside(mouse.x(), h, fit.display.width()), HoldInside(mouse.y(), v, fit.display.height()));
  // The offset may end in .5 while the overlay is whole: with offset 12.5 the left edge gives 12 -
  // 12.5 = -0.5, which truncation turns into 0, not -1.
  const int rx = Trunc(overlay.x() - h);
  const int ry = Trunc(overlay.y() - v);
  return {overlay, {ToPicture(rx, fit.picture.width(), fit.display.width()),
                    ToPicture(ry, fit.picture.height(), fit.display.height())}};
}

QRect ShownRect(const PictureFit& fit, const QRect& inPicture) {
  const bool scaled = fit.picture.width() > 0 && fit.picture.height() > 0;
  const double sx = scaled ? static_cast<double>(fit.display.width()) / fit.picture.width() : 1.0;
  const double sy = scaled ? static_cast<double>(fit.display.height()) / fit.picture.height() : 1.0;
  const auto span = [](double offset, double scale, int start, int length, int& begin, int& size) {
    begin = static_cast<int>(std::floor(offset + start * scale));
    const int end = static_cast<int>(std::floor(offset + (static_cast<double>(start) + length) * scale));
    // The size comes from the two floored edges, so neighbouring rectangles meet without a gap. At
    // scale 0.25 and offset 10, start 1 and length 1 give edges 10 and 10, which is raised to 1
    // pixel.
    size = length > 0 ? std::max(1, end - begin) : 0;
  };
  int x = 0, y = 0, w = 0, h = 0;
  span(fit.horizontalOffset(), sx, inPicture.x(), inPicture.width(), x, w);
  span(fit.verticalOffset(), sy, inPicture.y(), inPicture.height(), y, h);
  return {x, y, w, h};
}

int OverlayFontSize(const PictureFit& fit, int fontSize) {
  if (fit.picture.height() <= 0) return fontSize;
  return Trunc(static_cast<double>(fit.display.height()) / fit.picture.height() * fontSize);
}

QRect PreviewRect(QSize picture, QSize box) {
  if (picture.isEmpty()) return {};
  // Unlike DisplaySize, this keeps both sides within the box.
  const QSize shown = picture.width() <= box.width() && picture.height() <= box.height()
                          ? picture
                          : picture.scaled(box, Qt::KeepAspectRatio);
  return {(box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(), shown.height()};
}

}  // namespace vantrel::pickers

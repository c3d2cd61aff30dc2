/*
 * Keeps the source picture and a copy already scaled to the display rectangle, so that painting
 * only has to copy pixels. Setting a picture resets the rectangle to the natural size, so a custom
 * rectangle must be set afterwards.
 */
#include "pickers/picture_box.h"

#include <QPainter>

namespace vantrel::pickers {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture) {
  picture_ = picture;
  setDisplayRect(picture.rect());
}

void PictureBox::setDisplayRect(const QRect& rect) {
  displayRect_ = rect;
  if (picture_.isNull() || rect.isEmpty()) {
    shown_ = QImage();
  } else if (rect.size() == picture_.size()) {
    shown_ = picture_;
  } else {
    shown_ = picture_.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(displayRect_.topLeft(), shown_);
}

}  // namespace vantrel::pickers

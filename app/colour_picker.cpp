/*
 * Keeps one opaque colour and paints it as a swatch on a push button. A click, a caller's QColor
 * and a packed Windows value all end in setColour(), which alone changes the colour, repaints and
 * signals.
 */
#include "app/colour_picker.h"

#include <QColorDialog>
#include <QPainter>

namespace vantrel::app {

ColourPicker::ColourPicker(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &ColourPicker::choose);
}

void ColourPicker::setColour(const QColor& colour) {
  const QColor opaque = colour.toRgb();
  // Alpha is ignored, and an unchanged colour emits nothing, so listeners hear of real changes
  // only.
  if (opaque.rgb() == colour_.rgb()) return;
  colour_ = QColor(opaque.rgb());
  update();
  emit colourChanged(colour_);
}

// Red 255, green 128, blue 0 gives 0x000080FF.
std::uint32_t ColourPicker::windowsColour() const {
  return static_cast<std::uint32_t>(colour_.red()) | static_cast<std::uint32_t>(colour_.green()) << 8 |
         static_cast<std::uint32_t>(colour_.blue()) << 16;
}

void ColourPicker::setWindowsColour(std::uint32_t bgr) {
  setColour(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

void ColourPicker::choose() {
  const QColor chosen = QColorDialog::getColor(colour_, this);
  // A cancelled dialog returns an invalid colour, which would otherwise turn the swatch black.
  if (chosen.isValid()) setColour(chosen);
}

void ColourPicker::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect swatch = rect().adjusted(5, 5, -5, -5);
  painter.fillRect(swatch, colour_);
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, hence the
  // shrink.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace vantrel::app

/*
 * Gives a widget its background through the palette.
 */
#include "pickers/window_colour.h"

#include <QPalette>
#include <QWidget>

namespace vantrel::pickers {

void UseWindowColour(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(157, 221, 240));
  window->setPalette(palette);
  // Without this, Qt leaves a child widget's background unpainted.
  window->setAutoFillBackground(true);
}

}  // namespace vantrel::pickers

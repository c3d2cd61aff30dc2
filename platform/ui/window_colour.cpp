/*
 * Sets one fixed background colour in a window's palette and has Qt fill the window with it.
 */
#include "platform/ui/window_colour.h"

#include <QPalette>
#include <QWidget>

namespace vantrel::ui {

void PaintWindowColour(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(157, 221, 240));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}

}  // namespace vantrel::ui

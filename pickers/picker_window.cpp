#include "pickers/picker_window.h"

#include <QPalette>
#include <QWidget>

namespace vantrel::pickers {

void SetUpPickerWindow(QWidget* window) {
  window->setFixedSize(window->size());
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(157, 221, 240));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}

}  // namespace vantrel::pickers

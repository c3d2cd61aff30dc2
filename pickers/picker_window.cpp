/*
 * Fixes a window at the size it has when called, so its form must be built first.
 */
#include "pickers/picker_window.h"

#include <QWidget>

#include "platform/ui/window_colour.h"

namespace vantrel::pickers {

void SetUpPickerWindow(QWidget* window) {
  window->setFixedSize(window->size());
  ui::PaintWindowColour(window);
}

}  // namespace vantrel::pickers

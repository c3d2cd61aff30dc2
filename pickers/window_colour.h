#pragma once

class QWidget;

namespace vantrel::pickers {

// The pickers share the main window's background, RGB(157, 221, 240).
void UseWindowColour(QWidget* window);

}  // namespace vantrel::pickers

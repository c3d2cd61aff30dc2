#pragma once

class QWidget;

namespace vantrel::ui {

// The program's windows share one background, RGB(157, 221, 240): the main
// window and each picker paint it behind their controls.
void PaintWindowColour(QWidget* window);

}  // namespace vantrel::ui

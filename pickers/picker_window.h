#pragma once

class QWidget;

namespace vantrel::pickers {

// What every picker window shares: its designed size, fixed, and the main
// window's background colour, RGB(157, 221, 240).
void SetUpPickerWindow(QWidget* window);

}  // namespace vantrel::pickers

#pragma once

class QWidget;

namespace vantrel::pickers {

// What every picker window shares: its designed size, fixed, and the main
// window's background colour.
void SetUpPickerWindow(QWidget* window);

}  // namespace vantrel::pickers

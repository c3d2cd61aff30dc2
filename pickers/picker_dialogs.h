#pragma once
#include <functional>

#include <QString>

class QWidget;

namespace vantrel::pickers {

// What the pickers ask of the desktop. Tests put their own functions here.
struct PickerDialogs {
  // Single picture file, "请选择图片文件"; the empty text when cancelled.
  std::function<QString(QWidget* owner)> choosePicture;
  // Text with an OK button only, no icon, captioned "Vantrel".
  std::function<void(QWidget* owner, const QString& text)> showMessage;
};

// The desktop's own file dialog and message box.
PickerDialogs DesktopPickerDialogs();

}  // namespace vantrel::pickers

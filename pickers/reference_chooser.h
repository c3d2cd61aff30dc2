#pragma once
#include <functional>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "pickers/picker_forms.h"
#include "pickers/watermark_position_picker.h"

namespace vantrel::pickers {

// Lists the candidate pictures; selecting one makes it the reference and
// previews it. Closing runs whenClosing before the window goes away.
class ReferenceChooser : public QDialog {
  Q_OBJECT

 public:
  ReferenceChooser(const QStringList& candidates, PositionPickerState& state, QWidget* parent = nullptr);
  ~ReferenceChooser() override;

  void setWhenClosing(std::function<void()> whenClosing) { whenClosing_ = std::move(whenClosing); }

 public slots:
  void done(int result) override;

 private:
  void selectionChanged();

  ReferenceChooserControls c_;
  PositionPickerState& state_;
  std::function<void()> whenClosing_;
  bool closing_ = false;
};

}  // namespace vantrel::pickers

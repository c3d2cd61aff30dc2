#pragma once
#include <memory>

#include <QDialog>
#include <QPointF>
#include <QSize>

#include "pickers/watermark_position_picker.h"

namespace Ui {
class WatermarkPositionWindow;
}

namespace vantrel::pickers {

// The reference picture fitted into the box with the watermark text over it;
// the text follows the mouse until a click fixes it and copies the position
// into the main window's edits.
class WatermarkPositionWindow : public QDialog {
  Q_OBJECT

 public:
  WatermarkPositionWindow(const PositionPickerContext& context, const QString& referencePath,
                          QWidget* parent = nullptr);
  ~WatermarkPositionWindow() override;

  bool locked() const { return locked_; }
  QSize pictureSize() const { return pictureSize_; }
  QSize displaySize() const { return displaySize_; }
  int overlayFontSize() const { return overlayFontSize_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(QPointF boxPoint);
  void commit(QPointF boxPoint);
  void unlock();

  std::unique_ptr<Ui::WatermarkPositionWindow> ui_;
  QLineEdit* mainLeft_;
  QLineEdit* mainTop_;
  QSize pictureSize_;
  QSize displaySize_;
  int overlayFontSize_ = 0;
  bool locked_ = false;
};

}  // namespace vantrel::pickers

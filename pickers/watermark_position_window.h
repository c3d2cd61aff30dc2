#pragma once
#include <functional>

#include <QDialog>
#include <QPointF>
#include <QSize>

#include "pickers/picker_forms.h"
#include "pickers/watermark_position_picker.h"

namespace vantrel::pickers {

// The reference picture fitted into the box with the watermark over it; the
// watermark follows the mouse until a click fixes it and copies the position
// into the main window's edits. A blended mark is shown as the run lays it
// on; one placed by an anchor stays at its anchored place until a click puts
// it at a point instead, which ends the anchor.
class WatermarkPositionWindow : public QDialog {
  Q_OBJECT

 public:
  WatermarkPositionWindow(const PositionPickerContext& context, const QString& referencePath,
                          QWidget* parent = nullptr);
  ~WatermarkPositionWindow() override;

  bool locked() const { return locked_; }
  bool anchored() const { return anchored_; }
  QSize pictureSize() const { return pictureSize_; }
  QSize displaySize() const { return displaySize_; }
  int overlayFontSize() const { return overlayFontSize_; }
  // The line saying the anchor places the mark; hidden once a click ends it.
  QLabel* anchorNote() const { return anchorNote_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showBlended(const PositionPickerContext& context);
  void showNumbers(QPoint picturePoint);
  void follow(QPointF boxPoint);
  void commit(QPointF boxPoint);
  void unlock();

  PositionWindowControls c_;
  QLineEdit* mainLeft_;
  QLineEdit* mainTop_;
  std::function<void()> dropAnchor_;
  QLabel* anchorNote_ = nullptr;
  QSize pictureSize_;
  QSize displaySize_;
  int overlayFontSize_ = 0;
  bool locked_ = false;
  bool anchored_ = false;
};

}  // namespace vantrel::pickers

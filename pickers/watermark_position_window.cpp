#include "pickers/watermark_position_window.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "pickers/picture_image.h"
#include "pickers/position_geometry.h"
#include "pickers/picker_window.h"
#include "ui_watermark_position_window.h"

namespace vantrel::pickers {

WatermarkPositionWindow::WatermarkPositionWindow(const PositionPickerContext& context, const QString& referencePath,
                                                 QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::WatermarkPositionWindow>()),
      mainLeft_(context.left),
      mainTop_(context.top) {
  ui_->setupUi(this);
  SetUpPickerWindow(this);
  PictureBox* box = ui_->图片框1;
  const QImage picture = PictureImage(ReadPictureFile(referencePath));
  const PictureFit fit = FitPicture(picture.size(), box->size());
  pictureSize_ = fit.picture;
  displaySize_ = fit.display;
  box->setPicture(picture);
  box->setDisplayRect(fit.displayRect());

  text::WatermarkText overlay = context.watermark;
  overlayFontSize_ = OverlayFontSize(fit, context.watermark.pointSize);
  overlay.pointSize = overlayFontSize_;
  ui_->透明标签1->setWatermark(overlay, context.blendOpacity);

  box->installEventFilter(this);
  ui_->透明标签1->installEventFilter(this);
  connect(ui_->按钮1, &QPushButton::clicked, this, &WatermarkPositionWindow::unlock);
}

WatermarkPositionWindow::~WatermarkPositionWindow() = default;

bool WatermarkPositionWindow::eventFilter(QObject* watched, QEvent* event) {
  QWidget* overlay = ui_->透明标签1;
  if (watched != ui_->图片框1 && watched != overlay) return QDialog::eventFilter(watched, event);
  if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPointF boxPoint = mouse->position().toPoint();
  if (watched == overlay) boxPoint += overlay->pos();
  if (event->type() == QEvent::MouseMove) {
    if (!locked_) follow(boxPoint);
  } else if (mouse->button() == Qt::LeftButton) {
    commit(boxPoint);
  }
  return true;
}

void WatermarkPositionWindow::follow(QPointF boxPoint) {
  const PictureFit fit{pictureSize_, displaySize_, ui_->图片框1->size()};
  const Placement placement = PlaceAt(boxPoint, fit);
  ui_->透明标签1->move(placement.overlay);
  ui_->编辑框1->setText(QString::number(placement.picture.x()));
  ui_->编辑框2->setText(QString::number(placement.picture.y()));
}

void WatermarkPositionWindow::commit(QPointF boxPoint) {
  // A click with no move before it (the window opened under the pointer)
  // places the text where the click is instead of committing empty edits.
  if (!locked_) follow(boxPoint);
  locked_ = true;
  ui_->按钮1->setEnabled(true);
  if (mainLeft_) mainLeft_->setText(ui_->编辑框1->text());
  if (mainTop_) mainTop_->setText(ui_->编辑框2->text());
}

void WatermarkPositionWindow::unlock() {
  ui_->按钮1->setEnabled(false);
  locked_ = false;
}

}  // namespace vantrel::pickers

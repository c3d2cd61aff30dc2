/*
 * Shows the reference picture with the watermark over it and lets the mouse place the mark. Moves
 * over either widget are turned into box coordinates, from which the overlay's position and the
 * picture-pixel numbers follow. A left click locks the position and copies the numbers to the main
 * window, until the reset button unlocks it. An anchored mark ignores moves until a click releases
 * it.
 */
#include "pickers/watermark_position_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "pickers/blended_preview.h"
#include "pickers/picker_window.h"
#include "pickers/picture_box.h"
#include "pickers/picture_image.h"
#include "pickers/position_geometry.h"
#include "pickers/watermark_label.h"

namespace vantrel::pickers {

WatermarkPositionWindow::WatermarkPositionWindow(const PositionPickerContext& context, const QString& referencePath,
                                                 QWidget* parent)
    : QDialog(parent),
      c_(BuildWatermarkPositionWindow(*this)),
      mainLeft_(context.left),
      mainTop_(context.top),
      dropAnchor_(context.dropAnchor) {
  SetUpPickerWindow(this);
  PictureBox* box = c_.picture;
  const QImage picture = PictureImage(ReadPictureFile(referencePath));
  const PictureFit fit = FitPicture(picture.size(), box->size());
  // Kept as members because showBlended, called below, and follow rebuild the fit from them.
  pictureSize_ = fit.picture;
  displaySize_ = fit.display;
  box->setPicture(picture);
  box->setDisplayRect(fit.displayRect());
  overlayFontSize_ = OverlayFontSize(fit, context.watermark.pointSize);

  if (context.blend) {
    showBlended(context);
  } else {
    text::WatermarkText overlay = context.watermark;
    overlay.pointSize = overlayFontSize_;
    c_.overlay->setWatermark(overlay);
  }

  box->installEventFilter(this);
  // The overlay lies over the picture and takes the mouse events there, so both widgets are
  // watched.
  c_.overlay->installEventFilter(this);
  connect(c_.reset, &QPushButton::clicked, this, &WatermarkPositionWindow::unlock);
}

WatermarkPositionWindow::~WatermarkPositionWindow() = default;

// The engine's pixels for this picture, scaled as the picture is, cut where the picture ends.
void WatermarkPositionWindow::showBlended(const PositionPickerContext& context) {
  const PictureFit fit{pictureSize_, displaySize_, c_.picture->size()};
  const BlendedPreview preview = PreviewBlendedText(context.watermark, *context.blend, pictureSize_);
  // With no anchored position the origin stands in, and only the scaled size of the result is
  // used.
  const QRect shown = ShownRect(fit, QRect(preview.anchored.value_or(QPoint()), preview.pixels.size()));
  QImage pixels;
  if (!preview.pixels.isNull())
    pixels = preview.pixels.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  c_.overlay->setBlendedMark(pixels, fit.displayRect());
  if (!context.blend->anchor) return;
  // Set together with anchorNote_ below; the event filter relies on the note existing whenever
  // this is true.
  anchored_ = true;
  if (preview.anchored) {
    c_.overlay->move(shown.topLeft());
    showNumbers(*preview.anchored);
  }
  anchorNote_ = new QLabel(context.anchorNote, this);
  anchorNote_->setGeometry(372, 6, 160, 24);
}

bool WatermarkPositionWindow::eventFilter(QObject* watched, QEvent* event) {
  QWidget* overlay = c_.overlay;
  if (watched != c_.picture && watched != overlay) return QDialog::eventFilter(watched, event);
  if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPointF boxPoint = mouse->position().toPoint();
  // Events arrive in the watched widget's coordinates: a pointer at (5, 3) on an overlay at (40,
  // 20) is at (45, 23) in the box.
  if (watched == overlay) boxPoint += overlay->pos();
  if (event->type() == QEvent::MouseMove) {
    if (!locked_ && !anchored_) follow(boxPoint);
  } else if (mouse->button() == Qt::LeftButton) {
    if (anchored_) {
      // The user puts the mark at a point: from now on the point places it.
      anchored_ = false;
      anchorNote_->hide();
      if (dropAnchor_) dropAnchor_();
    }
    // Runs after the anchor is released, so the main window is told to place by point before its
    // boxes are written.
    commit(boxPoint);
  }
  // Moves and presses of any button end here and do not reach the widget.
  return true;
}

void WatermarkPositionWindow::showNumbers(QPoint picturePoint) {
  c_.left->setText(QString::number(picturePoint.x()));
  c_.top->setText(QString::number(picturePoint.y()));
}

void WatermarkPositionWindow::follow(QPointF boxPoint) {
  const PictureFit fit{pictureSize_, displaySize_, c_.picture->size()};
  const Placement placement = PlaceAt(boxPoint, fit);
  c_.overlay->move(placement.overlay);
  showNumbers(placement.picture);
}

void WatermarkPositionWindow::commit(QPointF boxPoint) {
  // A click with no move before it (the window opened under the pointer)
  // places the text where the click is instead of committing empty edits.
  if (!locked_) follow(boxPoint);
  // From here moves no longer shift the mark, and a further click only copies the edits' text
  // again.
  locked_ = true;
  c_.reset->setEnabled(true);
  if (mainLeft_) mainLeft_->setText(c_.left->text());
  if (mainTop_) mainTop_->setText(c_.top->text());
}

// The mark stays where it is until the next move or click, and the main window's boxes keep their
// numbers until the next commit.
void WatermarkPositionWindow::unlock() {
  c_.reset->setEnabled(false);
  locked_ = false;
}

}  // namespace vantrel::pickers

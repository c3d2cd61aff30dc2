/*
 * Runs a modal window in which the user drags a rectangle over a sample picture, or over a
 * backdrop on the window itself, and sees it written to the caller's number boxes. Events on the
 * picture arrive through eventFilter in picture coordinates; those on the window surface arrive
 * through the mouse handlers in window coordinates. Both paths meet in markSelection, which places
 * the frame, fills the boxes and draws the outline. run() must load a sample before the window
 * opens, and done() stores the boxes when it closes.
 */
#include "pickers/crop_region_picker.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "pickers/inverting_outline.h"
#include "pickers/picture_box.h"
#include "pickers/picture_image.h"
#include "pickers/picker_window.h"
#include "platform/ui/dialogs.h"

// The icons live in this static library; the linker keeps them only when asked.
static void LoadPickerIcons() {
  // Q_INIT_RESOURCE has to be used outside any namespace, which is why this function stands at
  // global scope.
  Q_INIT_RESOURCE(pickers);
}

namespace vantrel::pickers {
namespace {

QString choosePrompt() { return QCoreApplication::translate("CropRegionPicker", "请点击窗口选择图片"); }
QString dragPrompt() { return QCoreApplication::translate("CropRegionPicker", "请拖支鼠标选择要截图区域"); }

// The picture-file dialog: one file, every format the program reads.
QString ChoosePicture(ui::Dialogs* dialogs, QWidget* owner) {
  if (!dialogs) return {};
  QStringList patterns;
  for (const imaging::FormatRow& format : imaging::kFormats)
    patterns << "*" + QString::fromLatin1(format.extension.data(), static_cast<qsizetype>(format.extension.size()));
  return dialogs->choosePicture(owner, QCoreApplication::translate("PickerDialogs", "请选择图片文件"), patterns);
}

void SetNumber(QLineEdit* edit, int value) {
  // A null edit is skipped, so a caller may leave out boxes it does not have.
  if (edit) edit->setText(QString::number(value));
}

}  // namespace

CropRegionPicker::CropRegionPicker(CropPickerContext context, CropPickerState& state, QWidget* parent)
    : QDialog(parent), c_(BuildCropRegionPicker(*this)), context_(std::move(context)), state_(state) {
  LoadPickerIcons();
  SetUpPickerWindow(this);
  // Clicks inside the frames belong to the picture, not to the window surface.
  c_.outerFrame->setAttribute(Qt::WA_NoMousePropagation);
  // Routes the picture's mouse and wheel events through eventFilter before the box handles them.
  c_.picture->installEventFilter(this);
  outline_ = new InvertingOutlineLayer(this);
  connect(c_.boxSelect, &QToolButton::clicked, this, [this] { chooseMode(SelectionMode::BoxSelect); });
  connect(c_.move, &QToolButton::clicked, this, [this] { chooseMode(SelectionMode::Move); });
  // The two buttons stay down while their mode is on.
  c_.boxSelect->setCheckable(true);
  // Must precede showMode(): setChecked() has no effect on a button that is not checkable.
  c_.move->setCheckable(true);
  showMode();
}

// Sets both buttons from state_.mode. A click on a checkable button toggles it by itself, so this
// also puts the active mode's button back down when it is clicked again.
void CropRegionPicker::showMode() {
  c_.boxSelect->setChecked(state_.mode == SelectionMode::BoxSelect);
  c_.move->setChecked(state_.mode == SelectionMode::Move);
}

CropRegionPicker::~CropRegionPicker() = default;

// In file mode the first source entry serves as the sample without a dialog; otherwise the user
// picks a file. Returns false when no bytes were read, after the box has already been given the
// empty result.
bool CropRegionPicker::loadSample() {
  QString path;
  if (context_.fileMode && !context_.sourceEntries.isEmpty()) {
    path = context_.sourceEntries.front();
  } else {
    path = ChoosePicture(context_.dialogs, c_.picture);
  }
  sample_ = ReadPictureFile(path);
  const QImage picture = PictureImage(sample_);
  PictureBox* box = c_.picture;
  box->resize(imaging::PictureWidth(sample_), imaging::PictureHeight(sample_));
  box->setPicture(picture);
  if (sample_.empty()) return false;
  // Centres the picture horizontally and aligns it to the top; a picture wider than its frame gets
  // a negative left and is cut on both sides.
  box->move(CentredLeft(c_.pictureFrame->width(), box->width()), 0);
  setWindowTitle(dragPrompt());
  return true;
}

int CropRegionPicker::run() {
  // Without a sample the window never shows and done() is not called, so storeBoxes does not run.
  if (!loadSample()) return Rejected;
  // Modal before it shows: exec() on a window already visible would not make it so.
  setWindowModality(Qt::ApplicationModal);
  show();
  if (context_.dialogs) context_.dialogs->showMessage(this, dragPrompt());
  return exec();
}

// QDialog's accept() and reject() both end here, so the boxes are stored whatever the result.
// stored_ is set before the callback, so a second or nested call does not store them again.
void CropRegionPicker::done(int result) {
  if (!stored_) {
    stored_ = true;
    if (context_.storeBoxes) context_.storeBoxes();
  }
  QDialog::done(result);
}

void CropRegionPicker::chooseMode(SelectionMode mode) {
  state_.mode = mode;
  showMode();
  if (mode == SelectionMode::Move) {
    c_.picture->setCursor(Qt::OpenHandCursor);
  } else {
    c_.picture->unsetCursor();
  }
}

// Returning true keeps an event from the picture box; false lets the box handle it, as with
// buttons other than the left one.
bool CropRegionPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != c_.picture) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      pressOnPicture(mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      // Moves are passed on without a button check; dragOnPicture ignores them unless a left press
      // has set state_.dragging.
      dragOnPicture(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      releaseOnPicture(mouse->position().toPoint());
      return true;
    }
    case QEvent::Wheel:
      // Swallowed, so the wheel has no effect over the picture.
      return true;
    default:
      return false;
  }
}

void CropRegionPicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressOnSurface(event->position().toPoint());
}

void CropRegionPicker::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) releaseOnSurface(event->position().toPoint());
}

void CropRegionPicker::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Until a backdrop is chosen there is only the normal dialog background; afterwards the image is
  // drawn unscaled from the window's top-left corner, beneath the child widgets.
  if (backdropImage_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), backdropImage_);
}

// Fills bytes, which is either sample_ or backdrop_, from a file the user picks. The title shows
// the choosing prompt while the dialog is open; the caller must rebuild the image it derives from
// the bytes.
void CropRegionPicker::askForPicture(QWidget* owner, Bytes& bytes) {
  setWindowTitle(choosePrompt());
  bytes = ReadPictureFile(ChoosePicture(context_.dialogs, owner));
  setWindowTitle(dragPrompt());
  if (context_.dialogs) context_.dialogs->showMessage(this, dragPrompt());
}

void CropRegionPicker::pressOnPicture(QPoint point) {
  // With no sample held, the press serves to choose one and starts no drag.
  if (sample_.empty()) {
    askForPicture(c_.picture, sample_);
    c_.picture->setPicture(PictureImage(sample_));
    return;
  }
  outline_->erase();
  state_.dragging = true;
  state_.start = point;
}

void CropRegionPicker::dragOnPicture(QPoint point) {
  if (!state_.dragging) return;
  if (state_.mode == SelectionMode::Move) {
    PictureBox* box = c_.picture;
    // Move mode shifts the box vertically by one pixel per mouse event, however far the pointer
    // went.
    box->move(box->x(), box->y() + MoveStep(point.y(), state_.previousY));
    state_.previousY = point.y();
    return;
  }
  // Box-select mode updates the readout, the frame and the boxes on each move, not just on
  // release.
  const CropSelection selection = SelectionBetween(state_.start, point);
  c_.readout->setText(ReadoutText(selection));
  outline_->erase();
  markSelection(selection, pictureOrigin());
}

void CropRegionPicker::releaseOnPicture(QPoint point) {
  c_.readout->clear();
  // In move mode a release marks nothing, so the boxes keep their values.
  if (state_.mode == SelectionMode::BoxSelect) {
    markSelection(SelectionBetween(state_.start, point), pictureOrigin());
  }
  state_.dragging = false;
}

void CropRegionPicker::pressOnSurface(QPoint point) {
  if (backdrop_.empty()) {
    // This press goes to choosing the backdrop; with the flag cleared, its release does not mark a
    // selection.
    surfacePressed_ = false;
    askForPicture(this, backdrop_);
    backdropImage_ = PictureImage(backdrop_);
    update();
    return;
  }
  outline_->erase();
  state_.start = point;
  surfacePressed_ = true;
}

void CropRegionPicker::releaseOnSurface(QPoint point) {
  // Only a press on the backdrop starts a selection in window coordinates; a
  // release without one would fill the boxes from a point of another drag.
  if (!surfacePressed_) return;
  surfacePressed_ = false;
  // The backdrop is drawn from the window's corner, so window points need no offset.
  markSelection(SelectionBetween(state_.start, point), QPoint(0, 0));
}

// origin shifts the frame but not the numbers: with the picture at (20, 30), a selection at left
// 5, top 5 puts the frame at (25, 35) while the boxes show 5 and 5.
void CropRegionPicker::markSelection(const CropSelection& selection, QPoint origin) {
  c_.selection->setGeometry(origin.x() + selection.left, origin.y() + selection.top, selection.width,
                          selection.height);
  writeBoxes(selection);
  outline_->draw(c_.selection->geometry());
}

void CropRegionPicker::writeBoxes(const CropSelection& selection) {
  SetNumber(context_.boxes.x, selection.left);
  SetNumber(context_.boxes.y, selection.top);
  SetNumber(context_.boxes.height, selection.height);
  SetNumber(context_.boxes.width, selection.width);
}

// Adds up the nested widgets' positions to get the picture's corner in window coordinates. It is
// computed on each call because move mode changes the box's position.
QPoint CropRegionPicker::pictureOrigin() const {
  return c_.outerFrame->pos() + c_.pictureFrame->pos() + c_.picture->pos();
}

void OpenCropRegionPicker(QWidget* parent, CropPickerContext context, CropPickerState& state) {
  // The picker lives on the stack, which works because run() does not return until the dialog has
  // closed.
  CropRegionPicker picker(std::move(context), state, parent);
  picker.run();
}

}  // namespace vantrel::pickers

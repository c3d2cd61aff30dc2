#include "pickers/crop_region_picker.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "pickers/inverting_outline.h"
#include "pickers/picture_image.h"
#include "pickers/picker_window.h"
#include "platform/ui/dialogs.h"
#include "ui_crop_region_picker.h"

// The icons live in this static library; the linker keeps them only when asked.
static void LoadPickerIcons() {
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
  if (edit) edit->setText(QString::number(value));
}

}  // namespace

CropRegionPicker::CropRegionPicker(CropPickerContext context, CropPickerState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CropRegionPicker>()), context_(std::move(context)), state_(state) {
  LoadPickerIcons();
  ui_->setupUi(this);
  SetUpPickerWindow(this);
  // Clicks inside the frames belong to the picture, not to the window surface.
  ui_->外形框1->setAttribute(Qt::WA_NoMousePropagation);
  ui_->图片框1->installEventFilter(this);
  outline_ = new InvertingOutlineLayer(this);
  connect(ui_->超级按钮1, &QToolButton::clicked, this, [this] { chooseMode(SelectionMode::BoxSelect); });
  connect(ui_->超级按钮2, &QToolButton::clicked, this, [this] { chooseMode(SelectionMode::Move); });
  // The two buttons stay down while their mode is on.
  ui_->超级按钮1->setCheckable(true);
  ui_->超级按钮2->setCheckable(true);
  showMode();
}

void CropRegionPicker::showMode() {
  ui_->超级按钮1->setChecked(state_.mode == SelectionMode::BoxSelect);
  ui_->超级按钮2->setChecked(state_.mode == SelectionMode::Move);
}

CropRegionPicker::~CropRegionPicker() = default;

bool CropRegionPicker::loadSample() {
  QString path;
  if (context_.fileMode && !context_.sourceEntries.isEmpty()) {
    path = context_.sourceEntries.front();
  } else {
    path = ChoosePicture(context_.dialogs, ui_->图片框1);
  }
  sample_ = ReadPictureFile(path);
  const QImage picture = PictureImage(sample_);
  PictureBox* box = ui_->图片框1;
  box->resize(imaging::PictureWidth(sample_), imaging::PictureHeight(sample_));
  box->setPicture(picture);
  if (sample_.empty()) return false;
  box->move(CentredLeft(ui_->外形框2->width(), box->width()), 0);
  setWindowTitle(dragPrompt());
  return true;
}

int CropRegionPicker::run() {
  if (!loadSample()) return Rejected;
  // Modal before it shows: exec() on a window already visible would not make it so.
  setWindowModality(Qt::ApplicationModal);
  show();
  if (context_.dialogs) context_.dialogs->showMessage(this, dragPrompt());
  return exec();
}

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
    ui_->图片框1->setCursor(Qt::OpenHandCursor);
  } else {
    ui_->图片框1->unsetCursor();
  }
}

bool CropRegionPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui_->图片框1) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      pressOnPicture(mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      dragOnPicture(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      releaseOnPicture(mouse->position().toPoint());
      return true;
    }
    case QEvent::Wheel:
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
  if (backdropImage_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), backdropImage_);
}

void CropRegionPicker::askForPicture(QWidget* owner, Bytes& bytes) {
  setWindowTitle(choosePrompt());
  bytes = ReadPictureFile(ChoosePicture(context_.dialogs, owner));
  setWindowTitle(dragPrompt());
  if (context_.dialogs) context_.dialogs->showMessage(this, dragPrompt());
}

void CropRegionPicker::pressOnPicture(QPoint point) {
  if (sample_.empty()) {
    askForPicture(ui_->图片框1, sample_);
    ui_->图片框1->setPicture(PictureImage(sample_));
    return;
  }
  outline_->erase();
  state_.dragging = true;
  state_.start = point;
}

void CropRegionPicker::dragOnPicture(QPoint point) {
  if (!state_.dragging) return;
  if (state_.mode == SelectionMode::Move) {
    PictureBox* box = ui_->图片框1;
    box->move(box->x(), box->y() + MoveStep(point.y(), state_.previousY));
    state_.previousY = point.y();
    return;
  }
  const CropSelection selection = SelectionBetween(state_.start, point);
  ui_->透明标签1->setText(ReadoutText(selection));
  outline_->erase();
  markSelection(selection, pictureOrigin());
}

void CropRegionPicker::releaseOnPicture(QPoint point) {
  ui_->透明标签1->clear();
  if (state_.mode == SelectionMode::BoxSelect) {
    markSelection(SelectionBetween(state_.start, point), pictureOrigin());
  }
  state_.dragging = false;
}

void CropRegionPicker::pressOnSurface(QPoint point) {
  if (backdrop_.empty()) {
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
  markSelection(SelectionBetween(state_.start, point), QPoint(0, 0));
}

void CropRegionPicker::markSelection(const CropSelection& selection, QPoint origin) {
  ui_->标签1->setGeometry(origin.x() + selection.left, origin.y() + selection.top, selection.width,
                          selection.height);
  writeBoxes(selection);
  outline_->draw(ui_->标签1->geometry());
}

void CropRegionPicker::writeBoxes(const CropSelection& selection) {
  SetNumber(context_.boxes.x, selection.left);
  SetNumber(context_.boxes.y, selection.top);
  SetNumber(context_.boxes.height, selection.height);
  SetNumber(context_.boxes.width, selection.width);
}

QPoint CropRegionPicker::pictureOrigin() const {
  return ui_->外形框1->pos() + ui_->外形框2->pos() + ui_->图片框1->pos();
}

void OpenCropRegionPicker(QWidget* parent, CropPickerContext context, CropPickerState& state) {
  CropRegionPicker picker(std::move(context), state, parent);
  picker.run();
}

}  // namespace vantrel::pickers

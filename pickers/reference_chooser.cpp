#include "pickers/reference_chooser.h"

#include "pickers/picture_image.h"
#include "pickers/position_geometry.h"
#include "pickers/picker_window.h"
#include "ui_reference_chooser.h"

namespace vantrel::pickers {

ReferenceChooser::ReferenceChooser(const QStringList& candidates, PositionPickerState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReferenceChooser>()), state_(state) {
  ui_->setupUi(this);
  SetUpPickerWindow(this);
  ui_->列表框1->addItems(candidates);
  // The selection, not the current row: focus alone makes a row current.
  connect(ui_->列表框1, &QListWidget::itemSelectionChanged, this, &ReferenceChooser::selectionChanged);
}

ReferenceChooser::~ReferenceChooser() = default;

void ReferenceChooser::selectionChanged() {
  const QList<QListWidgetItem*> selected = ui_->列表框1->selectedItems();
  if (selected.isEmpty()) return;
  state_.referencePath = selected.front()->text();
  const QImage picture = PictureImage(ReadPictureFile(state_.referencePath));
  PictureBox* preview = ui_->图片框1;
  preview->setPicture(picture);
  preview->setDisplayRect(PreviewRect(picture.size(), preview->size()));
}

void ReferenceChooser::done(int result) {
  if (!closing_) {
    closing_ = true;
    if (whenClosing_) whenClosing_();
  }
  QDialog::done(result);
}

}  // namespace vantrel::pickers

/*
 * Lists candidate pictures and, on a selection, stores the path in the caller's state before
 * decoding and previewing the file. The state is held by reference and must outlive the dialog.
 */
#include "pickers/reference_chooser.h"

#include <QListWidget>

#include "pickers/picture_box.h"
#include "pickers/picture_image.h"
#include "pickers/position_geometry.h"
#include "pickers/picker_window.h"

namespace vantrel::pickers {

ReferenceChooser::ReferenceChooser(const QStringList& candidates, PositionPickerState& state, QWidget* parent)
    : QDialog(parent), c_(BuildReferenceChooser(*this)), state_(state) {
  SetUpPickerWindow(this);
  c_.candidates->addItems(candidates);
  // The selection, not the current row: focus alone makes a row current.
  connect(c_.candidates, &QListWidget::itemSelectionChanged, this, &ReferenceChooser::selectionChanged);
}

ReferenceChooser::~ReferenceChooser() = default;

void ReferenceChooser::selectionChanged() {
  const QList<QListWidgetItem*> selected = c_.candidates->selectedItems();
  // Clearing the selection keeps the last reference and its preview.
  if (selected.isEmpty()) return;
  state_.referencePath = selected.front()->text();
  const QImage picture = PictureImage(ReadPictureFile(state_.referencePath));
  PictureBox* preview = c_.preview;
  preview->setPicture(picture);
  // Must follow setPicture, which resets the rectangle.
  preview->setDisplayRect(PreviewRect(picture.size(), preview->size()));
}

void ReferenceChooser::done(int result) {
  // The flag is set before the callback, which may run a modal loop of its own; a second done
  // during that loop does not start it again.
  if (!closing_) {
    closing_ = true;
    if (whenClosing_) whenClosing_();
  }
  QDialog::done(result);
}

}  // namespace vantrel::pickers

/*
 * Carries the crop rectangle between the four edit boxes, the settings and a crop run. Restoring
 * and storing move plain text, so an entry is kept as typed; only reading for a run turns it into
 * numbers.
 */
#include "app/crop_boxes.h"

#include <QLineEdit>

#include "app/whole_number.h"

namespace vantrel::app {

void RestoreCropBoxes(const pickers::CropBoxes& boxes, const settings::LayoutValues& values) {
  boxes.x->setText(QString::fromStdString(values.cropX));
  boxes.y->setText(QString::fromStdString(values.cropY));
  boxes.height->setText(QString::fromStdString(values.cropHeight));
  boxes.width->setText(QString::fromStdString(values.cropWidth));
}

// Reads the boxes afresh on each call, so later edits do not reach a CropParams already returned.
batch::CropParams ReadCropBoxes(const pickers::CropBoxes& boxes) {
  batch::CropParams crop;
  crop.x = WholeNumberFromText(boxes.x->text());
  crop.y = WholeNumberFromText(boxes.y->text());
  crop.height = WholeNumberFromText(boxes.height->text());
  crop.width = WholeNumberFromText(boxes.width->text());
  return crop;
}

// Each box is written by its own call, so one failed write does not hold back the others.
void StoreCropBoxes(const pickers::CropBoxes& boxes, settings::SettingsStore& store) {
  // Settings writes from the window never stop it: a failed write keeps the
  // control's value until the program ends.
  (void)store.setCropX(boxes.x->text().toStdString());
  (void)store.setCropY(boxes.y->text().toStdString());
  (void)store.setCropHeight(boxes.height->text().toStdString());
  (void)store.setCropWidth(boxes.width->text().toStdString());
}

}  // namespace vantrel::app

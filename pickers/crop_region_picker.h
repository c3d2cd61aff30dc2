#pragma once
#include <functional>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QStringList>

#include "common/bytes.h"
#include "pickers/picker_forms.h"
#include "pickers/crop_geometry.h"

class QLineEdit;

namespace vantrel::ui {
class Dialogs;
}

namespace vantrel::pickers {

class InvertingOutlineLayer;
class PictureBox;

enum class SelectionMode { BoxSelect, Move };  // "框选", "拖动"

// What the crop picker remembers from one opening to the next, for as long as
// the program runs.
struct CropPickerState {
  SelectionMode mode = SelectionMode::BoxSelect;
  QPoint start;
  int previousY = 0;
  bool dragging = false;
};

// The main window's crop-region boxes, in the order the batch crop reads them.
struct CropBoxes {
  QLineEdit* x = nullptr;  // horizontal offset
  QLineEdit* y = nullptr;  // vertical offset
  QLineEdit* height = nullptr;
  QLineEdit* width = nullptr;
};

struct CropPickerContext {
  bool fileMode = true;
  QStringList sourceEntries;
  CropBoxes boxes;
  // Called once when the picker closes, to store the boxes as they stand.
  std::function<void()> storeBoxes;
  ui::Dialogs* dialogs = nullptr;  // not owned; none: nothing is asked or shown
};

// The modal window in which the crop rectangle is dragged over a sample
// picture shown at one screen pixel per picture pixel.
class CropRegionPicker : public QDialog {
  Q_OBJECT

 public:
  CropRegionPicker(CropPickerContext context, CropPickerState& state, QWidget* parent = nullptr);
  ~CropRegionPicker() override;

  // Chooses the sample and shows it; false when there is none, in which case
  // the picker is not to be shown at all.
  bool loadSample();
  // loadSample, then the prompt and the modal loop.
  int run();

  InvertingOutlineLayer* outlineLayer() const { return outline_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 public slots:
  void done(int result) override;

 private:
  void chooseMode(SelectionMode mode);
  void showMode();
  void pressOnPicture(QPoint point);
  void dragOnPicture(QPoint point);
  void releaseOnPicture(QPoint point);
  void pressOnSurface(QPoint point);
  void releaseOnSurface(QPoint point);
  void askForPicture(QWidget* owner, Bytes& bytes);
  void markSelection(const CropSelection& selection, QPoint origin);
  void writeBoxes(const CropSelection& selection);
  QPoint pictureOrigin() const;

  CropPickerControls c_;
  CropPickerContext context_;
  CropPickerState& state_;
  InvertingOutlineLayer* outline_ = nullptr;
  Bytes sample_;
  Bytes backdrop_;
  QImage backdropImage_;
  bool surfacePressed_ = false;
  bool stored_ = false;
};

// Opens the picker modally; returns when it has closed.
void OpenCropRegionPicker(QWidget* parent, CropPickerContext context, CropPickerState& state);

}  // namespace vantrel::pickers

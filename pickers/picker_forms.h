#pragma once
// The pickers' designed forms: each function builds its form on the dialog
// and hands back its controls by role. Designed objectNames appear only here
// and in the .ui files.
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace vantrel::pickers {

class PictureBox;
class WatermarkLabel;

struct CropPickerControls {
  QToolButton* boxSelect = nullptr;  // drag a rectangle
  QToolButton* move = nullptr;       // drag the picture up and down
  QFrame* outerFrame = nullptr;
  QLabel* readout = nullptr;         // the selection's numbers while dragging
  QFrame* pictureFrame = nullptr;
  PictureBox* picture = nullptr;
  QLabel* selection = nullptr;       // the selected rectangle, in window coordinates
};
CropPickerControls BuildCropRegionPicker(QDialog& dialog);

struct ReferenceChooserControls {
  QListWidget* candidates = nullptr;
  PictureBox* preview = nullptr;
};
ReferenceChooserControls BuildReferenceChooser(QDialog& dialog);

struct PositionWindowControls {
  QPushButton* reset = nullptr;  // lets the overlay follow the mouse again
  QLabel* prompt = nullptr;
  QLineEdit* left = nullptr;
  QLineEdit* top = nullptr;
  QFrame* frame = nullptr;
  PictureBox* picture = nullptr;
  WatermarkLabel* overlay = nullptr;
};
PositionWindowControls BuildWatermarkPositionWindow(QDialog& dialog);

struct TextRendererControls {
  QWidget* canvas = nullptr;
  WatermarkLabel* watermark = nullptr;
};
TextRendererControls BuildWatermarkTextRenderer(QDialog& dialog);

}  // namespace vantrel::pickers

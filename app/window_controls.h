#pragma once
#include "pickers/crop_region_picker.h"
#include "sources/source_list.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace vantrel::app {

class ColourPicker;
class FontChooser;

// The tool buttons down the left and the pages they show.
struct ToolControls {
  QToolButton* crop = nullptr;
  QToolButton* scale = nullptr;
  QToolButton* watermark = nullptr;
  QToolButton* format = nullptr;
  QToolButton* about = nullptr;
  QTabWidget* pages = nullptr;
};

struct DestinationControls {
  QLabel* folder = nullptr;
  QPushButton* choose = nullptr;
};

struct CropControls {
  pickers::CropBoxes boxes;
  QPushButton* pick = nullptr;  // opens the crop region picker
  QPushButton* run = nullptr;
};

struct ScaleControls {
  QLineEdit* percent = nullptr;
  QCheckBox* keepRatio = nullptr;  // checked: by percentage
  QLineEdit* width = nullptr;
  QLineEdit* height = nullptr;
  QPushButton* run = nullptr;
};

struct WatermarkControls {
  QLineEdit* text = nullptr;
  FontChooser* font = nullptr;
  QComboBox* fontSize = nullptr;
  ColourPicker* colour = nullptr;
  QLineEdit* left = nullptr;
  QLineEdit* top = nullptr;
  QPushButton* render = nullptr;  // opens the watermark text renderer
  QPushButton* place = nullptr;   // opens the watermark position picker
  QPushButton* run = nullptr;
};

struct FormatControls {
  QComboBox* source = nullptr;
  QComboBox* target = nullptr;
  QPushButton* run = nullptr;
};

// The bar and the stop button shown over the pages during a run.
struct RunBarControls {
  QLabel* track = nullptr;
  QLabel* fill = nullptr;
  QPushButton* stop = nullptr;
};

// Every control of the main window that its logic uses, by role.
struct WindowControls {
  ToolControls tools;
  sources::SourceListControls sources;
  DestinationControls destination;
  CropControls crop;
  ScaleControls scale;
  WatermarkControls watermark;
  FormatControls format;
  RunBarControls runBar;
  // The two group boxes whose empty inside leaves the preview on a mouse move.
  QGroupBox* sourceGroup = nullptr;
  QGroupBox* toolGroup = nullptr;
};

// The one place where the designed form's control names meet the roles.
WindowControls BindMainWindow(Ui::MainWindow& form);

}  // namespace vantrel::app

#pragma once
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_controls.h"
#include "batch/run.h"
#include "common/bytes.h"
#include "pickers/crop_region_picker.h"
#include "pickers/watermark_position_picker.h"
#include "settings/settings_store.h"

class QLineEdit;
class QShortcut;

namespace Ui {
class MainWindow;
}

namespace vantrel::ui {
class Dialogs;
}

namespace vantrel::sources {
class DestinationFolder;
class SourceList;
}  // namespace vantrel::sources

namespace vantrel::app {

class RunSession;
class PictureOptionsPanel;

// What the window needs from the program around it.
struct WindowEnvironment {
  std::string settingsPath;   // set.ini, read once at start
  QString programDirectory;   // where the add dialogs open
  ui::Dialogs* dialogs = nullptr;  // not owned; outlives the window
};

// The tool pages, by index.
enum ToolPage { kCropPage = 0, kScalePage = 1, kWatermarkPage = 2, kFormatPage = 3, kPreviewPage = 4 };

// The whole user interface apart from the pickers: tool buttons, the source
// list and destination, the tool pages, and the progress bar of a run. The
// controls are the live settings; each change is written to set.ini at once.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(const WindowEnvironment& environment, QWidget* parent = nullptr);
  ~MainWindow() override;

  Ui::MainWindow& form() { return *ui_; }
  sources::SourceList& sourceList() { return *sourceList_; }

  // The watermark image the batch watermark stamps: a 24-bit BMP file image,
  // empty until the watermark text renderer has made one.
  const Bytes& watermarkImage() const { return watermarkImage_; }
  void setWatermarkImage(Bytes image) { watermarkImage_ = std::move(image); }

  bool runGoing() const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Operation { Crop, Scale, Watermark, Convert };

  // An edit box with the store's setter for its key.
  struct EditBoxKey {
    QLineEdit* box;
    settings::SettingsStore::TextSetter write;
  };

  void startUp();
  void restoreLayoutValues();
  void restoreWatermarkValues();
  std::vector<EditBoxKey> scaleKeys() const;
  std::vector<EditBoxKey> watermarkKeys() const;
  void writeBack(const std::vector<EditBoxKey>& keys);
  void connectSettingHandlers();
  void connectToolButtons();
  void keepRatioClicked(bool checked);
  void leavePreview();

  // Runs (main_window_runs.cpp).
  void connectRuns();
  batch::RunRequest readRequest(Operation operation) const;
  void startRun(Operation operation);
  void showRunning(bool running);
  void stopRun();
  void placeRunBar();
  void showProgress(double done, std::size_t total);
  void runFinished(const batch::RunReport& report);
  void showReport(const batch::RunReport& report);

  // Connection points of the three pickers (main_window_pickers.cpp).
  void openCropRegionPicker();
  void openWatermarkTextRenderer();
  void openWatermarkPositionPicker();

  std::unique_ptr<Ui::MainWindow> ui_;
  WindowControls c_;
  ui::Dialogs& dialogs_;
  settings::SettingsStore store_;
  QString programDirectory_;
  std::unique_ptr<sources::SourceList> sourceList_;
  std::unique_ptr<sources::DestinationFolder> destination_;
  std::unique_ptr<RunSession> session_;
  PictureOptionsPanel* pictureOptions_ = nullptr;  // owned by the window
  QShortcut* cancelShortcut_ = nullptr;
  Operation runningOperation_ = Operation::Convert;
  std::string runDestination_;
  // Where the form puts the bar and the stop button.
  QRect designedTrack_, designedFill_, designedStop_;
  QString stopCaption_;
  bool quitWhenStopped_ = false;
  bool askingToClose_ = false;
  std::optional<batch::RunReport> heldReport_;  // a run that ended during the close question
  Bytes watermarkImage_;
  pickers::CropPickerState cropPickerState_;
  pickers::PositionPickerState positionPickerState_;
};

}  // namespace vantrel::app

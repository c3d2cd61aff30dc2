#include "app/main_window.h"
#include "app/picture_options_panel.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <optional>
#include <utility>

#include "app/about_window.h"
#include "app/colour_picker.h"
#include "app/format_lists.h"
#include "app/crop_boxes.h"
#include "app/font_chooser.h"
#include "app/run_session.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_colour.h"
#include "sources/destination_folder.h"
#include "sources/source_list.h"
#include "ui_main_window.h"

// Resources of a static library have to be pulled in by name.
static void LoadIcons() { Q_INIT_RESOURCE(icons); }

namespace vantrel::app {

namespace {
constexpr int kSmallestFontSize = 6;
constexpr int kLargestFontSize = 205;
}  // namespace

MainWindow::MainWindow(const WindowEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      dialogs_(*environment.dialogs),
      store_(settings::SettingsStore::load(environment.settingsPath)),
      programDirectory_(environment.programDirectory) {
  LoadIcons();
  ui_->setupUi(this);
  c_ = BindMainWindow(*ui_);
  setFixedSize(size());
  ui::PaintWindowColour(this);
  // The tool pages share the window's colour instead of the style's panel.
  for (int page = 0; page < c_.tools.pages->count(); ++page) c_.tools.pages->widget(page)->setAutoFillBackground(true);
  setMouseTracking(true);
  for (QGroupBox* box : {c_.sourceGroup, c_.toolGroup}) {
    box->setMouseTracking(true);
    box->installEventFilter(this);
  }
  c_.runBar.track->hide();
  c_.runBar.fill->hide();
  c_.runBar.stop->hide();
  c_.runBar.stop->setFocusPolicy(Qt::NoFocus);

  sourceList_ = std::make_unique<sources::SourceList>(c_.sources, store_, dialogs_, programDirectory_, this);
  destination_ = std::make_unique<sources::DestinationFolder>(c_.destination.folder, c_.destination.choose, store_,
                                                              dialogs_, this);
  session_ = std::make_unique<RunSession>();
  pictureOptions_ = new PictureOptionsPanel(c_, environment.settingsPath, this);

  startUp();
  // Connected once the restore is done, which writes back the edit boxes itself.
  connectSettingHandlers();
  connectToolButtons();
  connectRuns();

  connect(c_.crop.pick, &QPushButton::clicked, this, &MainWindow::openCropRegionPicker);
  connect(c_.watermark.render, &QPushButton::clicked, this, &MainWindow::openWatermarkTextRenderer);
  connect(c_.watermark.place, &QPushButton::clicked, this, &MainWindow::openWatermarkPositionPicker);
}

MainWindow::~MainWindow() = default;

void MainWindow::startUp() {
  restoreLayoutValues();
  sourceList_->setReturnPage(kCropPage);
  c_.tools.format->setFocus();
  c_.tools.pages->setCurrentIndex(kFormatPage);
  AppendNewerFormats(c_.format.source, c_.format.target);
  c_.format.source->setCurrentIndex(1);  // ".bmp"
  c_.format.target->setCurrentIndex(0);  // ".jpg"
  for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size)
    c_.watermark.fontSize->addItem(QString::number(size));
  restoreWatermarkValues();
}

void MainWindow::restoreLayoutValues() {
  const settings::LayoutValues values = store_.layoutValues();
  destination_->restore(values.destination);
  RestoreCropBoxes(c_.crop.boxes, values);
  const ScaleControls& scale = c_.scale;
  scale.percent->setText(QString::fromStdString(values.scalePercent));
  scale.keepRatio->setChecked(values.keepRatio);
  scale.width->setText(QString::fromStdString(values.scaleWidth));
  scale.height->setText(QString::fromStdString(values.scaleHeight));
  // A checked box means percentage mode, where the size boxes take no input.
  scale.width->setEnabled(!values.keepRatio);
  scale.height->setEnabled(!values.keepRatio);
  writeBack(scaleKeys());
  sourceList_->restore(values.sourceMode, values.sourceEntries);
}

void MainWindow::restoreWatermarkValues() {
  const settings::WatermarkValues values = store_.watermarkValues();
  const WatermarkControls& watermark = c_.watermark;
  watermark.text->setText(QString::fromStdString(values.text));
  const QString size = QString::fromStdString(values.fontSize);
  const int listed = watermark.fontSize->findText(size);
  if (listed >= 0) {
    watermark.fontSize->setCurrentIndex(listed);
  } else {
    watermark.fontSize->setEditText(size);
  }
  watermark.colour->setWindowsColour(values.fontColour);
  watermark.left->setText(QString::fromStdString(values.left));
  watermark.top->setText(QString::fromStdString(values.top));
  watermark.font->setFontName(QString::fromStdString(values.fontName));
  writeBack(watermarkKeys());
}

std::vector<MainWindow::EditBoxKey> MainWindow::scaleKeys() const {
  return {{c_.scale.percent, &settings::SettingsStore::setScalePercent},
          {c_.scale.width, &settings::SettingsStore::setScaleWidth},
          {c_.scale.height, &settings::SettingsStore::setScaleHeight}};
}

std::vector<MainWindow::EditBoxKey> MainWindow::watermarkKeys() const {
  return {{c_.watermark.text, &settings::SettingsStore::setWatermarkText},
          {c_.watermark.left, &settings::SettingsStore::setWatermarkLeft},
          {c_.watermark.top, &settings::SettingsStore::setWatermarkTop}};
}

// An edit box stores its text on every change, the restore's own changes too,
// so a first start adds the keys that were missing. Qt reports no change when
// the restored text equals the one the box had, hence the explicit write.
void MainWindow::writeBack(const std::vector<EditBoxKey>& keys) {
  for (const EditBoxKey& key : keys) (void)store_.writeBack(key.write, key.box->text().toStdString());
}

void MainWindow::connectSettingHandlers() {
  std::vector<EditBoxKey> keys = scaleKeys();
  for (const EditBoxKey& key : watermarkKeys()) keys.push_back(key);
  for (const EditBoxKey& key : keys) {
    connect(key.box, &QLineEdit::textChanged, this,
            [this, write = key.write](const QString& text) { (void)(store_.*write)(text.toStdString()); });
  }
  connect(c_.scale.keepRatio, &QCheckBox::clicked, this, &MainWindow::keepRatioClicked);
  // A typed size is kept as well as one picked from the list.
  connect(c_.watermark.fontSize, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { (void)store_.setFontSize(text.toStdString()); });
  connect(c_.watermark.colour, &ColourPicker::colourChanged, this,
          [this] { (void)store_.setFontColour(c_.watermark.colour->windowsColour()); });
  connect(c_.watermark.font, &FontChooser::fontNameChanged, this,
          [this](const QString& name) { (void)store_.setFontName(name.toStdString()); });
}

void MainWindow::keepRatioClicked(bool checked) {
  c_.scale.width->setEnabled(!checked);
  c_.scale.height->setEnabled(!checked);
  if (checked) {
    c_.scale.width->clear();
    c_.scale.height->clear();
  }
  (void)store_.setKeepRatio(checked);
}

void MainWindow::connectToolButtons() {
  auto show = [this](QToolButton* button, int page) {
    connect(button, &QToolButton::clicked, this, [this, page] { c_.tools.pages->setCurrentIndex(page); });
  };
  show(c_.tools.crop, kCropPage);
  show(c_.tools.scale, kScalePage);
  show(c_.tools.watermark, kWatermarkPage);
  show(c_.tools.format, kFormatPage);
  connect(c_.tools.about, &QToolButton::clicked, this, [this] {
    AboutWindow about(this);
    about.exec();
  });
}

void MainWindow::leavePreview() {
  if (c_.tools.pages->currentIndex() == kPreviewPage) c_.tools.pages->setCurrentIndex(sourceList_->returnPage());
}

// Moves over the window's own background and the empty inside of the group
// boxes leave the preview. Controls without mouse tracking swallow their moves,
// so a move over a control does not.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  leavePreview();
  QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && (watched == c_.sourceGroup || watched == c_.toolGroup)) leavePreview();
  return QWidget::eventFilter(watched, event);
}

// Without a run the window closes at once. During one it asks first; stopping
// gives up the pictures under way and quits once the run has ended, so that
// no file is left half written.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (session_->running() && !quitWhenStopped_) {
    askingToClose_ = true;
    const bool stop =
        dialogs_.confirm(this, QCoreApplication::translate("MainWindow", "正在处理图片。停止处理并退出吗?"),
                         QCoreApplication::translate("MainWindow", "停止并退出"),
                         QCoreApplication::translate("MainWindow", "继续处理"));
    askingToClose_ = false;
    std::optional<batch::RunReport> ended = std::exchange(heldReport_, std::nullopt);
    if (!stop) {
      // The run may have ended while the question was open.
      if (ended) showReport(*ended);
      event->ignore();
      return;
    }
    if (session_->running()) {
      quitWhenStopped_ = true;
      stopRun();
      event->ignore();
      return;
    }
  }
  if (session_->running()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace vantrel::app

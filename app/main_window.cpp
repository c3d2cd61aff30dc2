#include "app/main_window.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "app/about_window.h"
#include "app/run_session.h"
#include "sources/destination_folder.h"
#include "sources/source_list.h"
#include "ui_main_window.h"

// Resources of a static library have to be pulled in by name.
static void LoadIcons() { Q_INIT_RESOURCE(icons); }

namespace vantrel::app {

namespace {
constexpr int kSmallestFontSize = 6;
constexpr int kLargestFontSize = 205;
const QColor kWindowColour(157, 221, 240);
}  // namespace

MainWindow::MainWindow(const WindowEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      dialogs_(*environment.dialogs),
      store_(settings::SettingsStore::load(environment.settingsPath)),
      programDirectory_(environment.programDirectory) {
  LoadIcons();
  ui_->setupUi(this);
  setFixedSize(size());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kWindowColour);
  setPalette(colours);
  setAutoFillBackground(true);
  // The tool pages share the window's colour instead of the style's panel.
  for (int page = 0; page < ui_->选择夹1->count(); ++page) ui_->选择夹1->widget(page)->setAutoFillBackground(true);
  setMouseTracking(true);
  for (QGroupBox* box : {ui_->分组框1, ui_->分组框2}) {
    box->setMouseTracking(true);
    box->installEventFilter(this);
  }
  ui_->进度标签底->hide();
  ui_->进度标签顶->hide();
  ui_->stopButton->hide();
  ui_->stopButton->setFocusPolicy(Qt::NoFocus);

  sources::SourceListControls list;
  list.folderMode = ui_->单选框1;
  list.fileMode = ui_->单选框2;
  list.list = ui_->列表框1;
  list.add = ui_->按钮1;
  list.remove = ui_->按钮2;
  list.clear = ui_->按钮4;
  list.sourceFormat = ui_->组合框2;
  list.tools = ui_->选择夹1;
  list.preview = ui_->图片框1;
  list.tip = ui_->气球提示框1;
  sourceList_ = std::make_unique<sources::SourceList>(list, store_, dialogs_, programDirectory_, this);
  destination_ = std::make_unique<sources::DestinationFolder>(ui_->标签3, ui_->按钮3, store_, dialogs_, this);
  session_ = std::make_unique<RunSession>();

  startUp();
  // Connected once the restore is done, so starting the program writes nothing.
  connectSettingHandlers();
  connectToolButtons();
  connectRuns();

  connect(ui_->按钮5, &QPushButton::clicked, this, &MainWindow::openCropRegionPicker);
  connect(ui_->按钮11, &QPushButton::clicked, this, &MainWindow::openWatermarkTextRenderer);
  connect(ui_->按钮8, &QPushButton::clicked, this, &MainWindow::openWatermarkPositionPicker);
}

MainWindow::~MainWindow() = default;

void MainWindow::startUp() {
  restoreLayoutValues();
  sourceList_->setReturnPage(kCropPage);
  ui_->超级按钮4->setFocus();
  ui_->选择夹1->setCurrentIndex(kFormatPage);
  ui_->组合框2->setCurrentIndex(1);  // ".bmp"
  ui_->组合框3->setCurrentIndex(0);  // ".jpg"
  for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size) ui_->组合框1->addItem(QString::number(size));
  restoreWatermarkValues();
}

void MainWindow::restoreLayoutValues() {
  const settings::LayoutValues values = store_.layoutValues();
  destination_->restore(values.destination);
  ui_->编辑框1->setText(QString::fromStdString(values.cropTop));
  ui_->编辑框2->setText(QString::fromStdString(values.cropLeft));
  ui_->编辑框3->setText(QString::fromStdString(values.cropHeight));
  ui_->编辑框4->setText(QString::fromStdString(values.cropWidth));
  ui_->编辑框5->setText(QString::fromStdString(values.scalePercent));
  ui_->选择框1->setChecked(values.keepRatio);
  ui_->编辑框6->setText(QString::fromStdString(values.scaleWidth));
  ui_->编辑框7->setText(QString::fromStdString(values.scaleHeight));
  // A checked box means percentage mode, where the size boxes take no input.
  ui_->编辑框6->setEnabled(!values.keepRatio);
  ui_->编辑框7->setEnabled(!values.keepRatio);
  sourceList_->restore(values.sourceMode, values.sourceEntries);
}

void MainWindow::restoreWatermarkValues() {
  const settings::WatermarkValues values = store_.watermarkValues();
  ui_->编辑框8->setText(QString::fromStdString(values.text));
  const QString size = QString::fromStdString(values.fontSize);
  const int listed = ui_->组合框1->findText(size);
  if (listed >= 0) {
    ui_->组合框1->setCurrentIndex(listed);
  } else {
    ui_->组合框1->setEditText(size);
  }
  ui_->颜色选择器1->setWindowsColour(values.fontColour);
  ui_->编辑框9->setText(QString::fromStdString(values.left));
  ui_->编辑框10->setText(QString::fromStdString(values.top));
  ui_->高级字体选择框1->setFontName(QString::fromStdString(values.fontName));
}

void MainWindow::connectSettingHandlers() {
  auto store = [this](QLineEdit* box, Status (settings::SettingsStore::*write)(const std::string&)) {
    connect(box, &QLineEdit::textChanged, this,
            [this, write](const QString& text) { (store_.*write)(text.toStdString()); });
  };
  store(ui_->编辑框5, &settings::SettingsStore::setScalePercent);
  store(ui_->编辑框6, &settings::SettingsStore::setScaleWidth);
  store(ui_->编辑框7, &settings::SettingsStore::setScaleHeight);
  store(ui_->编辑框8, &settings::SettingsStore::setWatermarkText);
  store(ui_->编辑框9, &settings::SettingsStore::setWatermarkLeft);
  store(ui_->编辑框10, &settings::SettingsStore::setWatermarkTop);
  connect(ui_->选择框1, &QCheckBox::clicked, this, &MainWindow::keepRatioClicked);
  // A typed size is kept as well as one picked from the list.
  connect(ui_->组合框1, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { store_.setFontSize(text.toStdString()); });
  connect(ui_->颜色选择器1, &ColourPicker::colourChanged, this,
          [this] { store_.setFontColour(ui_->颜色选择器1->windowsColour()); });
  connect(ui_->高级字体选择框1, &FontChooser::fontNameChanged, this,
          [this](const QString& name) { store_.setFontName(name.toStdString()); });
}

void MainWindow::keepRatioClicked(bool checked) {
  ui_->编辑框6->setEnabled(!checked);
  ui_->编辑框7->setEnabled(!checked);
  if (checked) {
    ui_->编辑框6->clear();
    ui_->编辑框7->clear();
  }
  store_.setKeepRatio(checked);
}

void MainWindow::connectToolButtons() {
  auto show = [this](QToolButton* button, int page) {
    connect(button, &QToolButton::clicked, this, [this, page] { ui_->选择夹1->setCurrentIndex(page); });
  };
  show(ui_->超级按钮1, kCropPage);
  show(ui_->超级按钮2, kScalePage);
  show(ui_->超级按钮3, kWatermarkPage);
  show(ui_->超级按钮4, kFormatPage);
  connect(ui_->超级按钮5, &QToolButton::clicked, this, [this] {
    AboutWindow about(this);
    about.exec();
  });
}

void MainWindow::leavePreview() {
  if (ui_->选择夹1->currentIndex() == kPreviewPage) ui_->选择夹1->setCurrentIndex(sourceList_->returnPage());
}

// Moves over the window's own background and the empty inside of the group
// boxes leave the preview. Controls without mouse tracking swallow their moves,
// so a move over a control does not.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  leavePreview();
  QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && (watched == ui_->分组框1 || watched == ui_->分组框2)) leavePreview();
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Pictures already being written finish; the rest are left out, and no
  // message comes up after the window has gone.
  session_->cancel();
  session_->disconnect(this);
  QWidget::closeEvent(event);
}

}  // namespace vantrel::app

// The four run buttons: read the controls into one request, prepare it, run it
// off the user-interface thread and end with the summary box.
#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <algorithm>

#include "app/crop_boxes.h"
#include "app/main_window.h"
#include "app/picture_options_panel.h"
#include "app/run_session.h"
#include "app/run_report_box.h"
#include "app/whole_number.h"
#include "batch/prepare_run.h"
#include "app/progress_bar.h"
#include "platform/ui/dialogs.h"
#include "sources/destination_folder.h"
#include "sources/source_list.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel::app {

void MainWindow::connectRuns() {
  connect(c_.crop.run, &QPushButton::clicked, this, [this] { startRun(Operation::Crop); });
  connect(c_.scale.run, &QPushButton::clicked, this, [this] { startRun(Operation::Scale); });
  connect(c_.watermark.run, &QPushButton::clicked, this, [this] { startRun(Operation::Watermark); });
  connect(c_.format.run, &QPushButton::clicked, this, [this] { startRun(Operation::Convert); });

  cancelShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancelShortcut_->setEnabled(false);
  connect(cancelShortcut_, &QShortcut::activated, this, &MainWindow::stopRun);
  connect(c_.runBar.stop, &QPushButton::clicked, this, &MainWindow::stopRun);
  designedTrack_ = c_.runBar.track->geometry();
  designedFill_ = c_.runBar.fill->geometry();
  designedStop_ = c_.runBar.stop->geometry();
  stopCaption_ = c_.runBar.stop->text();
  connect(c_.tools.pages, &QTabWidget::currentChanged, this, [this] {
    if (session_->running()) placeRunBar();
  });

  connect(session_.get(), &RunSession::started, this, [this](std::size_t total) { showProgress(0.0, total); });
  connect(session_.get(), &RunSession::progressed, this, &MainWindow::showProgress);
  connect(session_.get(), &RunSession::finished, this, &MainWindow::runFinished);
}

bool MainWindow::runGoing() const { return session_->running(); }

batch::RunRequest MainWindow::readRequest(Operation operation) const {
  batch::RunRequest request;
  request.mode = sourceList_->fileMode() ? batch::SourceMode::Files : batch::SourceMode::Folders;
  request.entries = sourceList_->entries();
  request.destination = destination_->folder();
  switch (operation) {
    case Operation::Crop: {
      batch::CropParams crop = ReadCropBoxes(c_.crop.boxes);
      // The crop page has no format of its own; it borrows the target format.
      crop.outputExtension = c_.format.target->currentText().toStdString();
      request.operation = crop;
      break;
    }
    case Operation::Scale: {
      batch::ScaleParams scale;
      scale.keepAspect = c_.scale.keepRatio->isChecked();
      scale.percent = WholeNumberFromText(c_.scale.percent->text());
      scale.width = WholeNumberFromText(c_.scale.width->text());
      scale.height = WholeNumberFromText(c_.scale.height->text());
      request.operation = scale;
      break;
    }
    case Operation::Watermark: {
      batch::WatermarkParams watermark;
      watermark.watermarkImage = watermarkImage_;
      watermark.left = WholeNumberFromText(c_.watermark.left->text());
      watermark.top = WholeNumberFromText(c_.watermark.top->text());
      request.operation = watermark;
      break;
    }
    case Operation::Convert: {
      batch::ConvertParams convert;
      convert.sourceExtension = c_.format.source->currentText().toStdString();
      convert.targetExtension = c_.format.target->currentText().toStdString();
      request.operation = convert;
      break;
    }
  }
  pictureOptions_->applyTo(request);
  return request;
}

void MainWindow::startRun(Operation operation) {
  if (session_->running()) return;
  // Made and planned here, so that a refusal comes before anything shows.
  auto prepared = batch::PrepareRun(readRequest(operation));
  if (!prepared) {
    dialogs_.showMessage(this, QString::fromStdString(prepared.error()));
    return;
  }
  runningOperation_ = operation;
  runDestination_ = prepared->request.destination;
  if (!session_->start(std::move(prepared).value())) return;
  showProgress(0.0, 1);
  showRunning(true);
}

void MainWindow::showRunning(bool running) {
  for (QPushButton* button : {c_.crop.run, c_.scale.run, c_.watermark.run, c_.format.run})
    button->setEnabled(!running);
  for (QWidget* part : {static_cast<QWidget*>(c_.runBar.track), static_cast<QWidget*>(c_.runBar.fill),
                        static_cast<QWidget*>(c_.runBar.stop)}) {
    part->setVisible(running);
    if (running) part->raise();
  }
  cancelShortcut_->setEnabled(running);
  c_.runBar.stop->setText(stopCaption_);
  c_.runBar.stop->setEnabled(true);
  placeRunBar();
}

// The form's bar crosses the scale page's size boxes: while that page shows,
// the bar and the stop button stand below them instead.
void MainWindow::placeRunBar() {
  constexpr int kBelowTheSizeBoxes = 34;
  const QPoint shift(0, c_.tools.pages->currentIndex() == kScalePage ? kBelowTheSizeBoxes : 0);
  c_.runBar.track->move(designedTrack_.topLeft() + shift);
  c_.runBar.fill->move(designedFill_.topLeft() + shift);
  QPushButton* stop = c_.runBar.stop;
  // "正在停止…" needs more room than the form gives "停止".
  const int width = stop->isEnabled() ? designedStop_.width() : std::max(designedStop_.width(), stop->sizeHint().width());
  stop->setGeometry(QRect(designedStop_.topLeft() + shift, QSize(width, designedStop_.height())));
}

// 停止 and Esc: the pictures under way are given up, which takes a moment;
// the button says so until the run has ended.
void MainWindow::stopRun() {
  if (!session_->running() || !c_.runBar.stop->isEnabled()) return;
  session_->cancel();
  c_.runBar.stop->setEnabled(false);
  c_.runBar.stop->setText(QCoreApplication::translate("MainWindow", "正在停止…"));
  placeRunBar();
}

void MainWindow::showProgress(double done, std::size_t total) {
  QLabel* fill = c_.runBar.fill;
  fill->resize(ProgressFillWidth(done, total, c_.runBar.track->width()), fill->height());
}

void MainWindow::runFinished(const batch::RunReport& report) {
  showRunning(false);
  if (quitWhenStopped_) {
    close();
    return;
  }
  // The close question is open: its answer decides whether the report comes.
  if (askingToClose_) {
    heldReport_ = report;
    return;
  }
  showReport(report);
}

void MainWindow::showReport(const batch::RunReport& report) {
  if (report.refusal) {
    dialogs_.showMessage(this, QString::fromStdString(*report.refusal));
  } else {
    RunReportBox box(SummariseRun(report), dialogs_, this);
    box.exec();
  }
  // Batch scale ends by showing where its pictures went.
  if (runningOperation_ == Operation::Scale && !report.refusal) {
    dialogs_.openFolder(QString::fromStdString(runDestination_));
  }
}

}  // namespace vantrel::app

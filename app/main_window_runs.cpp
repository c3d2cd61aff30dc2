// The four run buttons: read the controls into one request, check it, run it
// off the user-interface thread and end with the summary box.
#include <QKeySequence>
#include <QShortcut>

#include "app/main_window.h"
#include "app/run_session.h"
#include "app/run_summary.h"
#include "app/whole_number.h"
#include "batch/progress.h"
#include "platform/ui/dialogs.h"
#include "sources/destination_folder.h"
#include "sources/source_list.h"
#include "ui_main_window.h"

namespace vantrel::app {

void MainWindow::connectRuns() {
  connect(ui_->按钮6, &QPushButton::clicked, this, [this] { startRun(Operation::Crop); });
  connect(ui_->按钮7, &QPushButton::clicked, this, [this] { startRun(Operation::Scale); });
  connect(ui_->按钮9, &QPushButton::clicked, this, [this] { startRun(Operation::Watermark); });
  connect(ui_->按钮10, &QPushButton::clicked, this, [this] { startRun(Operation::Convert); });

  cancelShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancelShortcut_->setEnabled(false);
  connect(cancelShortcut_, &QShortcut::activated, session_.get(), &RunSession::cancel);
  connect(ui_->stopButton, &QPushButton::clicked, session_.get(), &RunSession::cancel);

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
      batch::CropParams crop;
      crop.x = WholeNumberFromText(ui_->编辑框1->text());
      crop.y = WholeNumberFromText(ui_->编辑框2->text());
      crop.height = WholeNumberFromText(ui_->编辑框3->text());
      crop.width = WholeNumberFromText(ui_->编辑框4->text());
      // The crop page has no format of its own; it borrows the target format.
      crop.outputExtension = ui_->组合框3->currentText().toStdString();
      request.operation = crop;
      break;
    }
    case Operation::Scale: {
      batch::ScaleParams scale;
      scale.keepAspect = ui_->选择框1->isChecked();
      scale.percent = WholeNumberFromText(ui_->编辑框5->text());
      scale.width = WholeNumberFromText(ui_->编辑框6->text());
      scale.height = WholeNumberFromText(ui_->编辑框7->text());
      request.operation = scale;
      break;
    }
    case Operation::Watermark: {
      batch::WatermarkParams watermark;
      watermark.watermarkImage = watermarkImage_;
      watermark.left = WholeNumberFromText(ui_->编辑框9->text());
      watermark.top = WholeNumberFromText(ui_->编辑框10->text());
      request.operation = watermark;
      break;
    }
    case Operation::Convert: {
      batch::ConvertParams convert;
      convert.sourceExtension = ui_->组合框2->currentText().toStdString();
      convert.targetExtension = ui_->组合框3->currentText().toStdString();
      request.operation = convert;
      break;
    }
  }
  return request;
}

void MainWindow::startRun(Operation operation) {
  if (session_->running()) return;
  batch::RunRequest request = readRequest(operation);
  if (const auto refusal = batch::CheckRequest(request)) {
    dialogs_.showMessage(this, QString::fromStdString(*refusal));
    return;
  }
  runningOperation_ = operation;
  runDestination_ = request.destination;
  if (!session_->start(std::move(request))) return;
  showProgress(0.0, 1);
  showRunning(true);
}

void MainWindow::showRunning(bool running) {
  for (QPushButton* button : {ui_->按钮6, ui_->按钮7, ui_->按钮9, ui_->按钮10}) button->setEnabled(!running);
  ui_->进度标签底->setVisible(running);
  ui_->进度标签顶->setVisible(running);
  ui_->stopButton->setVisible(running);
  if (running) {
    ui_->进度标签底->raise();
    ui_->进度标签顶->raise();
    ui_->stopButton->raise();
  }
  cancelShortcut_->setEnabled(running);
}

void MainWindow::showProgress(double done, std::size_t total) {
  QLabel* fill = ui_->进度标签顶;
  fill->resize(batch::ProgressFillWidth(done, total, ui_->进度标签底->width()), fill->height());
}

void MainWindow::runFinished(const batch::RunReport& report) {
  showRunning(false);
  dialogs_.showMessage(this, RunSummaryText(report));
  // Batch scale ends by showing where its pictures went.
  if (runningOperation_ == Operation::Scale && !report.refusal) {
    dialogs_.openFolder(QString::fromStdString(runDestination_));
  }
}

}  // namespace vantrel::app

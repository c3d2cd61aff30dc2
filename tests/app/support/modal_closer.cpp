/*
 * Polls every 5 ms for the active modal window, records what it showed and then dismisses it, so
 * that the call which opened it can return. Message boxes and run reports go to boxes_, other
 * windows to others_, and waitForBoxes counts only the first kind.
 */
#include "app/support/modal_closer.h"

#include "app/run_report_box.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vantrel::testing {

ModalBoxCloser::ModalBoxCloser() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

void ModalBoxCloser::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    const auto buttons = box->buttons();
    boxes_.push_back(
        {box->text(), box->icon(), buttons.size(), box->button(QMessageBox::Ok) != nullptr, box->windowTitle()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
    return;
  }
  if (auto* report = qobject_cast<app::RunReportBox*>(modal)) {
    // A run report is no QMessageBox, so the icon, the count of 1 and the Ok flag are fixed here,
    // not read from it.
    boxes_.push_back({report->summary().text(), QMessageBox::NoIcon, 1, true, report->windowTitle()});
    report->okButton()->click();
    return;
  }
  // The title comes first, then one name=text entry per label, such as 标签1=Vantrel.
  QStringList seen{modal->windowTitle()};
  for (QLabel* label : modal->findChildren<QLabel*>()) seen << label->objectName() + "=" + label->text();
  others_.push_back(seen);
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

bool ModalBoxCloser::waitForBoxes(std::size_t count, int timeoutMs) const {
  return QTest::qWaitFor([&] { return boxes_.size() >= count; }, timeoutMs);
}

}  // namespace vantrel::testing

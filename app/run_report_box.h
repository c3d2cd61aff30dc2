#pragma once
#include <QDialog>

#include "app/run_summary.h"

class QPlainTextEdit;
class QPushButton;

namespace vantrel::ui {
class Dialogs;
}

namespace vantrel::app {

// The box that ends a run: the completion text first, the counts beneath it,
// then every failure and note in a list that scrolls, so that the box never
// grows past the screen. The list can be copied or saved as text.
class RunReportBox : public QDialog {
  Q_OBJECT

 public:
  RunReportBox(RunSummary summary, ui::Dialogs& dialogs, QWidget* parent = nullptr);

  const RunSummary& summary() const { return summary_; }
  QPlainTextEdit* list() const { return list_; }
  QPushButton* okButton() const { return ok_; }

 private:
  void copyReport();
  void saveReport();

  RunSummary summary_;
  ui::Dialogs& dialogs_;
  QPlainTextEdit* list_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace vantrel::app

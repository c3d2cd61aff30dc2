#pragma once
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <vector>

namespace vantrel::testing {

// Watches for modal windows while a test runs and closes each one it finds,
// recording what a message box or the box that ends a run showed (the whole
// report, one line each). A modal box blocks the handler that
// opened it, so only a timer can reach it.
class ModalBoxCloser {
 public:
  struct SeenBox {
    QString text;
    QMessageBox::Icon icon;
    QList<QAbstractButton*>::size_type buttonCount;
    bool hasOk;
    QString caption;
  };

  ModalBoxCloser();

  const std::vector<SeenBox>& boxes() const { return boxes_; }
  // Titles and label texts of modal windows that were no message box.
  const std::vector<QStringList>& otherWindows() const { return others_; }
  // Waits until count boxes have been closed; false after timeoutMs.
  bool waitForBoxes(std::size_t count, int timeoutMs = 20000) const;

 private:
  void poll();

  QTimer timer_;
  std::vector<SeenBox> boxes_;
  std::vector<QStringList> others_;
};

}  // namespace vantrel::testing

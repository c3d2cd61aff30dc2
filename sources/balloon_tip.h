#pragma once
#include <QLabel>
#include <QTimer>

namespace vantrel::sources {

// A small tip window that pops up over a control with a line of text and
// hides by itself after a few seconds.
class BalloonTip : public QLabel {
  Q_OBJECT

 public:
  explicit BalloonTip(QWidget* parent = nullptr);

  // Shows text just below the top edge of anchor, from its left side.
  void popUp(QWidget* anchor, const QString& text);

 private:
  QTimer hideTimer_;
};

}  // namespace vantrel::sources

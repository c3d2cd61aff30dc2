/*
 * A label in a tool-tip window, reused for one message after another: popUp sets, sizes, places
 * and shows it, and a single-shot timer hides it.
 */
#include "sources/balloon_tip.h"

namespace vantrel::sources {

namespace {
constexpr int kShownMilliseconds = 5000;
}

BalloonTip::BalloonTip(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setStyleSheet("QLabel { background-color: #ffffe1; color: black; border: 1px solid #767676; padding: 4px 6px; }");
  setTextFormat(Qt::PlainText);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kShownMilliseconds);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonTip::popUp(QWidget* anchor, const QString& text) {
  setText(text);
  adjustSize();
  move(anchor->mapToGlobal(QPoint(8, 12)));
  show();
  raise();
  // Starting a running timer restarts it, so a new text gets its full 5000 ms.
  hideTimer_.start();
}

}  // namespace vantrel::sources

/*
 * Stands in for the user in the picker tests: it writes gradient pictures to disk, sends mouse
 * input to widgets and answers modal windows. The modal driver has to exist before the call that
 * opens a window, since that call blocks in its own event loop and only the driver's timer still
 * runs there.
 */
#include "pickers/support/picker_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec.h"

namespace vantrel::pickers::testing {

QString WritePicture(const vantrel::testing::TempDir& dir, const std::string& name, int width, int height) {
  auto bitmap = imaging::Bitmap::create(width, height, 3).value();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.row(y);
    for (int x = 0; x < width; ++x) {
      // Scales the column to 0 to 255: at width 1000, column 500 gives 500 * 255 / 999 = 127. The
      // max keeps a picture one pixel wide from dividing by zero.
      row[3 * x] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      row[3 * x + 2] = 128;
    }
  }
  const auto bytes = imaging::EncodePicture(bitmap, imaging::Format::Bmp).value();
  return QString::fromStdString(dir.write(name, bytes));
}

void HoverMouse(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

ModalDriver::ModalDriver(std::function<void(QWidget*)> act) : timer_(new QTimer) {
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    // insert reports false for a window already handed over, so later ticks pass it by.
    if (!modal || !seen_.insert(modal).second) return;
    // Outside this timer's slot, so that the timer still fires while act
    // waits in a modal window it opened.
    QTimer::singleShot(0, modal, [act, modal] { act(modal); });
  });
  timer_->start();
}

ModalDriver::~ModalDriver() { delete timer_; }

// No move is sent to the end point, so the widget learns of it from the release alone.
void Drag(QWidget* widget, QPoint from, std::initializer_list<QPoint> through, QPoint to) {
  QTest::mousePress(widget, Qt::LeftButton, {}, from);
  for (QPoint point : through) QTest::mouseMove(widget, point);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

}  // namespace vantrel::pickers::testing

/*
 * Draws red-pen outlines over a window with a raster operation that inverts what lies below.
 * Drawing and erasing only edit a list of rectangles and ask for a repaint; painting then turns
 * each rectangle into a frame-shaped region and fills it. The layer filters its window's events to
 * keep the window's size and to rise again when a child is added.
 */
#include "pickers/inverting_outline.h"

#include <QEvent>
#include <QPainter>

namespace vantrel::pickers {
namespace {

constexpr int kPenWidth = 4;
const QColor kPenColour(255, 0, 0);

}  // namespace

QRegion OutlineRegion(const QRect& rect) {
  const int half = kPenWidth / 2;
  // A rectangle at (10, 10) of 20 x 20 gives outer (8, 8) of 24 x 24 and inner (12, 12) of 16 x
  // 16: two pixels on either side of the border.
  const QRect outer(rect.x() - half, rect.y() - half, rect.width() + kPenWidth, rect.height() + kPenWidth);
  const QRect inner = outer.adjusted(kPenWidth, kPenWidth, -kPenWidth, -kPenWidth);
  QRegion region(outer);
  // A side of 4 pixels or less leaves no inner part, and the frame is filled solid.
  if (inner.isValid()) region -= QRegion(inner);
  return region;
}

InvertingOutlineLayer::InvertingOutlineLayer(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(window->rect());
  window->installEventFilter(this);
  raise();
}

void InvertingOutlineLayer::draw(const QRect& rect) {
  // Two drawings of one outline cancel pixel for pixel; keep only the parity.
  if (!outlines_.removeOne(rect)) outlines_.append(rect);
  update();
}

void InvertingOutlineLayer::erase() {
  if (outlines_.isEmpty()) return;
  outlines_.clear();
  update();
}

bool InvertingOutlineLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (event->type() == QEvent::ChildAdded) raise();
  }
  return QWidget::eventFilter(watched, event);
}

void InvertingOutlineLayer::paintEvent(QPaintEvent*) {
  if (outlines_.isEmpty()) return;
  QPainter painter(this);
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  for (const QRect& rect : outlines_) {
    const QRegion region = OutlineRegion(rect);
    // The rectangles of a QRegion do not overlap, so one outline inverts each of its pixels once;
    // overlapping strips would cancel at the corners.
    for (const QRect& band : region) painter.fillRect(band, kPenColour);
  }
}

}  // namespace vantrel::pickers

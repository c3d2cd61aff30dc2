#pragma once
#include <QList>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace vantrel::pickers {

// The pixels of a 4-pixel outline centred on the border of rect.
QRegion OutlineRegion(const QRect& rect);

// A layer over a whole window on which outlines are drawn by inverting what
// lies below (dst = NOT(pen XOR dst)), so drawing the same outline a second
// time restores the pixels. Erasing stands for a repaint of what is below.
// It takes no mouse input.
class InvertingOutlineLayer : public QWidget {
  Q_OBJECT

 public:
  explicit InvertingOutlineLayer(QWidget* window);

  void draw(const QRect& rect);
  void erase();
  // The outlines currently inverting the window, each drawn an odd number of times.
  const QList<QRect>& outlines() const { return outlines_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QRect> outlines_;
};

}  // namespace vantrel::pickers

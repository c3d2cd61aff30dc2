#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace vantrel::pickers {

// How a reference picture sits in the position window's picture box.
struct PictureFit {
  QSize picture;  // in picture pixels; empty when there is no picture
  QSize display;  // as drawn
  QSize box;      // the picture box

  // The displayed picture's top-left corner in the box; negative when the
  // display is larger than the box.
  double horizontalOffset() const { return (box.width() - display.width()) / 2.0; }
  double verticalOffset() const { return (box.height() - display.height()) / 2.0; }
  QRect displayRect() const;
};

// Pictures smaller than the box both ways keep their size; otherwise the
// longer side decides: portrait pictures take the box height, all others the
// box width, whatever the box's own proportions.
QSize DisplaySize(QSize picture, QSize box);
PictureFit FitPicture(QSize picture, QSize box);

struct Placement {
  QPoint overlay;  // the overlay's top-left corner, in box coordinates
  QPoint picture;  // the same corner in picture pixels
  bool operator==(const Placement&) const = default;
};

// The overlay corner follows the mouse, held inside the displayed picture
// (edges included), and is mapped back to picture pixels. A fit without a
// picture maps every point to 0.
Placement PlaceAt(QPointF mouse, const PictureFit& fit);

// A rectangle of picture pixels as the box shows it: scaled like the picture
// and moved by its offset, its edges rounded down, a side that is not empty
// at least 1 pixel. Without a picture it is only moved.
QRect ShownRect(const PictureFit& fit, const QRect& inPicture);

// The watermark's font size scaled like the picture; unscaled without a picture.
int OverlayFontSize(const PictureFit& fit, int fontSize);

// The largest rectangle with the picture's proportions that fits in box,
// centred, never enlarged.
QRect PreviewRect(QSize picture, QSize box);

}  // namespace vantrel::pickers

#pragma once
#include <QPoint>
#include <QString>

namespace vantrel::pickers {

// A crop rectangle in picture pixels.
struct CropSelection {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CropSelection&) const = default;
};

// Left of a picture centred in a frame; negative when the picture is wider.
int CentredLeft(int frameWidth, int pictureWidth);

// The rectangle spanned by a drag, whichever corner it started from.
CropSelection SelectionBetween(QPoint start, QPoint end);

// "左边:L 顶边:T 宽度:W 高度:H"
QString ReadoutText(const CropSelection& selection);

// How far one mouse move shifts the picture in move mode: down one pixel when
// the pointer went down, up one pixel otherwise (also when it stayed level).
int MoveStep(int y, int previousY);

}  // namespace vantrel::pickers

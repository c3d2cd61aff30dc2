/*
 * Holds the arithmetic and readout text for dragging out a crop rectangle, free of any widget
 * state.
 */
#include "pickers/crop_geometry.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace vantrel::pickers {

int CentredLeft(int frameWidth, int pictureWidth) {
  // Division truncates toward zero: frame 100 and picture 103 give -1.
  return (frameWidth - pictureWidth) / 2;
}

CropSelection SelectionBetween(QPoint start, QPoint end) {
  // A drag from (30, 40) to (10, 90) gives left 10, top 40, width 20, height 50.
  return {std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::abs(end.x() - start.x()),
          std::abs(end.y() - start.y())};
}

QString ReadoutText(const CropSelection& s) {
  return QCoreApplication::translate("CropRegionPicker", "左边:%1 顶边:%2 宽度:%3 高度:%4").arg(s.left).arg(s.top).arg(s.width).arg(s.height);
}

int MoveStep(int y, int previousY) {
  return y > previousY ? 1 : -1;
}

}  // namespace vantrel::pickers

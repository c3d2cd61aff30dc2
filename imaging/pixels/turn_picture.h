#pragma once
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// The picture as it is meant to be seen, for an EXIF orientation (1 to 8):
// 2 mirrors left to right, 3 turns half round, 4 mirrors top to bottom,
// 5 transposes, 6 turns a quarter clockwise, 7 transposes across the other
// diagonal, 8 turns a quarter anticlockwise. 1 and values outside 1 to 8
// give the picture back unchanged. The metadata goes along as it is.
Result<Bitmap> TurnPicture(Bitmap picture, int orientation);

// The EXIF orientation of a HEIF-style rotation (quarter turns
// anticlockwise, 0 to 3) followed by a mirroring (0: none, 1: top and bottom
// exchanged, 2: left and right exchanged).
int OrientationOfTransform(int quarterTurnsAnticlockwise, int mirror);

}  // namespace vantrel::imaging

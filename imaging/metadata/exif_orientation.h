#pragma once
#include <cstdint>

#include "common/bytes.h"

namespace vantrel::imaging {

// The orientation tag (0x0112) of IFD0 in an EXIF block (a TIFF structure):
// 1 to 8, or 1 where the tag is missing, out of range or the block unreadable.
int ExifOrientation(ByteView exif);

// Makes IFD0's orientation tag say 1 where it says anything else, in place,
// for pixels that have been turned upright already. The block keeps its size.
void SetExifOrientationUpright(Bytes& exif);

}  // namespace vantrel::imaging

#pragma once
#include "common/bytes.h"

namespace vantrel::imaging {

// Whether an EXIF block (a TIFF structure) can be read safely: a valid header,
// and every directory that describes the picture (IFD0, the EXIF, GPS and
// interoperability directories, the thumbnail directory) lies inside the block
// with every value it points to. Maker notes are not entered: they are the
// camera maker's own and are carried as they are.
bool IsWellFormedExif(ByteView exif);

}  // namespace vantrel::imaging

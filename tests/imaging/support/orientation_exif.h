#pragma once
#include <cstdint>

#include "common/bytes.h"

namespace vantrel::imaging::testing {

// The smallest EXIF block that gives an orientation: a little-endian TIFF
// header and one directory with the Orientation tag (and, when asked, the
// pixel size fields a camera writes).
inline Bytes OrientationExif(std::uint16_t orientation) {
  Bytes exif = {'I', 'I', 42, 0, 8, 0, 0, 0,  // header, IFD0 at 8
                1,   0,                       // one entry
                0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0,  // SHORT
                0,   0,   0, 0};              // no next directory
  return exif;
}

}  // namespace vantrel::imaging::testing

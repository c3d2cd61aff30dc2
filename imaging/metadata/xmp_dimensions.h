#pragma once
#include <string_view>

namespace vantrel::imaging {

// Whether an XMP packet names a pixel-dimension field at all; one that does
// not is carried as it came without being parsed.
inline bool XmpMentionsDimensions(std::string_view xmp) {
  return xmp.find("PixelXDimension") != xmp.npos || xmp.find("PixelYDimension") != xmp.npos ||
         xmp.find("ImageWidth") != xmp.npos || xmp.find("ImageLength") != xmp.npos;
}

}  // namespace vantrel::imaging

#include <string>

#include "imaging/metadata/exiv2/exiv2_metadata.h"
#include "imaging/metadata/exiv2/metadata_exiv2.h"
#include "imaging/metadata/exiv2/metadata_exiv2_include.h"

namespace vantrel::imaging {

void MarkXmpUprightWithExiv2(PictureMetadata& metadata) {
  PrepareExiv2();
  try {
    const std::string text(metadata.xmp.begin(), metadata.xmp.end());
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, text) != 0) return;
    auto it = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (it == xmp.end()) return;
    it->setValue("1");
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp) != 0) return;
    metadata.xmp.assign(packet.begin(), packet.end());
  } catch (...) {
    // XMP readers take the EXIF tag first; the stale field is left as it came.
  }
}

}  // namespace vantrel::imaging

#include "imaging/metadata/metadata_orientation.h"

#include <string_view>

#include "imaging/metadata/metadata_module.h"

namespace vantrel::imaging {

void MarkXmpUpright(PictureMetadata& metadata) {
  const std::string_view text(reinterpret_cast<const char*>(metadata.xmp.data()), metadata.xmp.size());
  if (text.find("Orientation") == text.npos) return;
  // Without the module the stale field is left as it came: XMP readers take
  // the EXIF tag first.
  if (auto module = LoadMetadataModule()) module.value()->markXmpUpright(metadata);
}

}  // namespace vantrel::imaging

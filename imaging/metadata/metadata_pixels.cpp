/*
 * Brings a picture's metadata in line with new pixel dimensions, loading the exiv2 module only
 * when there is something to rewrite. One entry updates in place; the other runs the same update
 * on its own copy and moves that into the result.
 */
#include "imaging/metadata/metadata_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "imaging/metadata/metadata_module.h"
#include "imaging/metadata/xmp_dimensions.h"
#include "translation/reason.h"

namespace vantrel::imaging {

namespace {

// exiv2 is needed only for EXIF, and for XMP that names a dimension.
bool needsRewriting(const PictureMetadata& metadata) {
  const std::string_view xmp(reinterpret_cast<const char*>(metadata.xmp.data()), metadata.xmp.size());
  return !metadata.exif.empty() || XmpMentionsDimensions(xmp);
}

}  // namespace

// Compares cross products, so nothing is divided. Truncating the width shifts the skew by less
// than oldHeight, truncating the height by less than oldWidth the other way, hence the larger side
// as the bound: 1001 x 667 halved to 500 x 333 gives 333500 - 333333 = 167, within 1001.
bool SameShape(std::int32_t oldWidth, std::int32_t oldHeight, std::int32_t newWidth, std::int32_t newHeight) {
  const std::int64_t skew = static_cast<std::int64_t>(newWidth) * oldHeight - static_cast<std::int64_t>(newHeight) * oldWidth;
  return std::llabs(skew) <= std::max(oldWidth, oldHeight);
}

void CarryMetadataTo(PictureMetadata& metadata, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     bool wholePicture, std::int32_t resultWidth, std::int32_t resultHeight) {
  if (!needsRewriting(metadata)) return;
  const bool keepThumbnail = wholePicture && SameShape(sourceWidth, sourceHeight, resultWidth, resultHeight);
  auto module = LoadMetadataModule();
  if (!module) {
    // Stale XMP dimensions are carried, as for XMP that does not parse.
    if (!metadata.exif.empty())
      metadata.notes.push_back(translation::ReasonWith(translation::Tr(kExifNotUpdated), module.error()));
    // EXIF with the old dimensions is dropped rather than handed on.
    metadata.exif.clear();
    return;
  }
  module.value()->updateDimensions(metadata, resultWidth, resultHeight, keepThumbnail);
}

void CarryMetadata(PictureMetadata metadata, std::int32_t sourceWidth, std::int32_t sourceHeight, bool wholePicture,
                   Bitmap& result) {
  CarryMetadataTo(metadata, sourceWidth, sourceHeight, wholePicture, result.width(), result.height());
  result.metadata() = std::move(metadata);
}

}  // namespace vantrel::imaging

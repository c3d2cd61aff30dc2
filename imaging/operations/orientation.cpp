#include "imaging/operations/orientation.h"

#include <utility>

#include "imaging/metadata/exif_orientation.h"
#include "imaging/metadata/metadata_orientation.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/pixels/turn_picture.h"

namespace vantrel::imaging {

Status AutoOrient(Bitmap& picture) {
  const int orientation = ExifOrientation(picture.metadata().exif);
  if (orientation == 1) return {};
  const std::int32_t width = picture.width(), height = picture.height();
  PictureMetadata metadata = std::move(picture.metadata());
  picture.metadata() = {};
  auto upright = TurnPicture(std::move(picture), orientation);
  if (!upright) return Status::failure(upright.error());
  SetExifOrientationUpright(metadata.exif);
  MarkXmpUpright(metadata);
  CarryMetadata(std::move(metadata), width, height, true, upright.value());
  picture = std::move(upright).value();
  return {};
}

}  // namespace vantrel::imaging

/*
 * Turns a picture upright and brings its metadata into line with the turn. The metadata step
 * stands on its own, so that CropJpeg can apply it to a cut-out.
 */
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
  // The stored size is noted before the picture is moved away, because MarkMetadataUpright needs
  // it after the turn. If the turn fails, picture has already given up its metadata.
  const std::int32_t width = picture.width(), height = picture.height();
  PictureMetadata metadata = std::move(picture.metadata());
  picture.metadata() = {};
  auto upright = TurnPicture(std::move(picture), orientation);
  if (!upright) return Status::failure(upright.error());
  MarkMetadataUpright(metadata, width, height, orientation);
  upright->metadata() = std::move(metadata);
  picture = std::move(upright).value();
  return {};
}

void MarkMetadataUpright(PictureMetadata& metadata, std::int32_t storedWidth, std::int32_t storedHeight,
                         int orientation) {
  SetExifOrientationUpright(metadata.exif);
  MarkXmpUpright(metadata);
  const bool sideways = TurnsSideways(orientation);
  // Orientation 6 carries a stored 4000 x 3000 to 3000 x 4000; orientation 3 keeps the size.
  CarryMetadataTo(metadata, storedWidth, storedHeight, true, sideways ? storedHeight : storedWidth,
                  sideways ? storedWidth : storedHeight);
}

}  // namespace vantrel::imaging

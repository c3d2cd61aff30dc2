#pragma once
#include <cstdint>

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// Hands the metadata of a picture on to the picture made from it by resizing
// or cutting, brought up to date for the new pixels: the pixel-dimension
// fields of EXIF and XMP, where present, say the result's size, and the EXIF
// thumbnail is dropped unless the result still shows the whole picture at its
// shape. Everything else is kept as it was, the orientation tag included.
void CarryMetadata(PictureMetadata metadata, std::int32_t sourceWidth, std::int32_t sourceHeight, bool wholePicture,
                   Bitmap& result);
// The same update, in place, for a result of the given size that is not at
// hand as pixels.
void CarryMetadataTo(PictureMetadata& metadata, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     bool wholePicture, std::int32_t resultWidth, std::int32_t resultHeight);

// Whether newWidth x newHeight has the shape of oldWidth x oldHeight, allowing
// for the pixel that truncation takes off each side when scaling by a percentage.
bool SameShape(std::int32_t oldWidth, std::int32_t oldHeight, std::int32_t newWidth, std::int32_t newHeight);

}  // namespace vantrel::imaging

#include "imaging/operations/crop_jpeg.h"

#include <utility>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/operations/orientation.h"
#include "imaging/pixels/turn_picture.h"

namespace vantrel::imaging {
namespace {

// Where a rectangle of the picture as shown lies in the stored picture of
// width x height, for the turn TurnPicture makes by orientation.
JpegRegion storedRegion(const CropRect& shown, std::int32_t width, std::int32_t height, int orientation) {
  const std::int32_t fromRight = width - shown.x - shown.width, fromBottom = height - shown.y - shown.height;
  switch (orientation) {
    case 2: return {fromRight, shown.y, shown.width, shown.height};
    case 3: return {fromRight, fromBottom, shown.width, shown.height};
    case 4: return {shown.x, fromBottom, shown.width, shown.height};
    case 5: return {shown.y, shown.x, shown.height, shown.width};
    case 6: return {shown.y, height - shown.x - shown.width, shown.height, shown.width};
    case 7: return {width - shown.y - shown.height, height - shown.x - shown.width, shown.height, shown.width};
    case 8: return {width - shown.y - shown.height, shown.x, shown.height, shown.width};
    default: return {shown.x, shown.y, shown.width, shown.height};
  }
}

}  // namespace

std::optional<Result<JpegCut>> CropJpeg(ByteView source, const CropRect& rect, bool upright, MetadataNotes*) {
  const FormatRow* row = SniffFormat(source);
  if (!row || row->format != Format::Jpeg) return std::nullopt;
  auto size = ProbeJpeg(source);
  if (!size) return Result<JpegCut>::failure(size.error());
  PictureMetadata metadata = ReadJpegMetadata(source);
  const int orientation = upright ? ExifOrientation(metadata.exif) : 1;
  const bool sideways = TurnsSideways(orientation);
  const std::int32_t shownWidth = sideways ? size->height : size->width;
  const std::int32_t shownHeight = sideways ? size->width : size->height;
  auto clipped = ClipCropRect(shownWidth, shownHeight, rect);
  if (!clipped || clipped->width == 0 || clipped->height == 0) return std::nullopt;
  MetadataNotes warnings;
  auto cut = DecodeJpegRegion(source, storedRegion(clipped.value(), size->width, size->height, orientation), warnings);
  if (!cut) return Result<JpegCut>::failure(cut.error());
  // After a warning libjpeg may resynchronise a skipped band differently from
  // a whole decode: such a file is cut from its whole decode instead.
  if (!warnings.empty()) return std::nullopt;
  DropProfileThatDoesNotFit(metadata);
  if (orientation != 1) {
    auto turned = TurnPicture(std::move(cut).value(), orientation);
    if (!turned) return Result<JpegCut>::failure(turned.error());
    // The whole decode marks the whole picture upright before cutting it.
    MarkMetadataUpright(metadata, size->width, size->height, orientation);
    turned->metadata() = std::move(metadata);
    return JpegCut{std::move(turned).value(), shownWidth, shownHeight};
  }
  cut->metadata() = std::move(metadata);
  return JpegCut{std::move(cut).value(), shownWidth, shownHeight};
}

}  // namespace vantrel::imaging

#include "imaging/operations/crop_jpeg.h"

#include <utility>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata/exif_orientation.h"

namespace vantrel::imaging {

std::optional<Result<JpegCut>> CropJpeg(ByteView source, const CropRect& rect, bool upright, MetadataNotes* notes) {
  const FormatRow* row = SniffFormat(source);
  if (!row || row->format != Format::Jpeg) return std::nullopt;
  auto size = ProbeJpeg(source);
  if (!size) return Result<JpegCut>::failure(size.error());
  auto clipped = ClipCropRect(size->width, size->height, rect);
  if (!clipped || clipped->width == 0 || clipped->height == 0) return std::nullopt;
  PictureMetadata metadata = ReadJpegMetadata(source);
  // A turned picture's rectangle lies elsewhere in the file: the whole
  // decode turns it first.
  if (upright && ExifOrientation(metadata.exif) != 1) return std::nullopt;
  MetadataNotes warnings;
  auto cut = DecodeJpegRegion(source, JpegRegion{clipped->x, clipped->y, clipped->width, clipped->height}, warnings);
  if (!cut) return Result<JpegCut>::failure(cut.error());
  // After a warning libjpeg may resynchronise a skipped band differently from
  // a whole decode: such a file is cut from its whole decode instead.
  if (!warnings.empty()) return std::nullopt;
  cut->metadata() = std::move(metadata);
  DropProfileThatDoesNotFit(cut->metadata());
  return JpegCut{std::move(cut).value(), size->width, size->height};
}

}  // namespace vantrel::imaging

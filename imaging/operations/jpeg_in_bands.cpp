/*
 * Decides whether a JPEG can be taken in bands: format, frame and pixel count are tested before
 * the metadata is read, and the first test that fails gives nullopt.
 */
#include "imaging/operations/jpeg_in_bands.h"

#include <cstdint>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

std::optional<JpegInBands> JpegSourceInBands(ByteView source, bool upright, bool stripping) {
  const FormatRow* row = SniffFormat(source);
  if (!row || row->format != Format::Jpeg) return std::nullopt;
  auto frame = CheckJpegBeforeDecoding(source);
  if (!frame || frame->cmyk) return std::nullopt;
  // Too big to decode whole: it fails as it always did.
  if (std::int64_t{frame->width} * frame->height > Bitmap::kMaxPixels) return std::nullopt;
  JpegInBands banded{frame.value(), ReadPictureMetadata(source)};
  // Orientation counts only when upright is asked for: otherwise a file with orientation 6 still
  // goes in bands, with its metadata as read.
  if (upright && ExifOrientation(banded.metadata.exif) != 1) return std::nullopt;
  if (stripping && ConvertsBeforeStrip(banded.metadata)) return std::nullopt;
  return banded;
}

}  // namespace vantrel::imaging

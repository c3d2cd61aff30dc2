#include "imaging/operations/crop_jpeg.h"

#include <algorithm>
#include <utility>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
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

// Where a cut-out lies in a JPEG file: its stored picture, its metadata and
// turn, the picture as shown, and the stored region to decode.
struct Placement {
  PictureSize stored;
  PictureMetadata metadata;
  int orientation = 1;
  std::int32_t shownWidth = 0, shownHeight = 0;
  JpegRegion region;
};

// nullopt where the whole decode must answer: not a JPEG, or a rectangle
// that clips to nothing or is refused; a failure where the header is broken.
std::optional<Result<Placement>> place(ByteView source, const CropRect& rect, bool upright) {
  const FormatRow* row = SniffFormat(source);
  if (!row || row->format != Format::Jpeg) return std::nullopt;
  auto size = ProbeJpeg(source);
  if (!size) return Result<Placement>::failure(size.error());
  Placement placed{size.value(), ReadJpegMetadata(source)};
  placed.orientation = upright ? ExifOrientation(placed.metadata.exif) : 1;
  const bool sideways = TurnsSideways(placed.orientation);
  placed.shownWidth = sideways ? size->height : size->width;
  placed.shownHeight = sideways ? size->width : size->height;
  auto clipped = ClipCropRect(placed.shownWidth, placed.shownHeight, rect);
  if (!clipped || clipped->width == 0 || clipped->height == 0) return std::nullopt;
  placed.region = storedRegion(clipped.value(), size->width, size->height, placed.orientation);
  return placed;
}

// Rows below the rectangle that the decode may still read: the rest of its
// last iMCU row (up to 16 rows), the row group the upsampler looks at next,
// and the bits the entropy decoder takes ahead.
constexpr std::int64_t kSpareRows = 64;
// Bytes of scan data per stored row vary with the content; a prefix this much
// larger than the rows' share, and this much more, rarely falls short.
constexpr double kSpareShare = 1.25;
constexpr std::uint64_t kSpareBytes = 64 * 1024;
// Above this share of the file, reading it all costs hardly more.
constexpr double kWorthShare = 0.8;

}  // namespace

std::optional<std::uint64_t> JpegCropPrefixBytes(ByteView head, std::uint64_t fileSize, const CropRect& rect,
                                                 bool upright) {
  const JpegSegments segments = ReadJpegSegments(head);
  if (!segments.frame || segments.arithmetic || segments.progressive || segments.scanAt == 0 ||
      segments.scanComponents != segments.components || fileSize <= segments.scanAt)
    return std::nullopt;
  const auto placed = place(head, rect, upright);
  if (!placed || !*placed) return std::nullopt;
  const JpegRegion& region = placed->value().region;
  const std::int32_t height = placed->value().stored.height;
  const std::int64_t rows = std::min<std::int64_t>(height, std::int64_t{region.y} + region.height + kSpareRows);
  const double share = kSpareShare * static_cast<double>(rows) / height;
  const auto prefix = static_cast<std::uint64_t>(static_cast<double>(fileSize - segments.scanAt) * share) +
                      segments.scanAt + kSpareBytes;
  if (static_cast<double>(prefix) >= kWorthShare * static_cast<double>(fileSize)) return std::nullopt;
  return prefix;
}

std::optional<Result<JpegCut>> CropJpeg(ByteView source, const CropRect& rect, bool upright, MetadataNotes*) {
  auto placed = place(source, rect, upright);
  if (!placed) return std::nullopt;
  if (!*placed) return Result<JpegCut>::failure(placed->error());
  Placement& at = placed->value();
  MetadataNotes warnings;
  auto cut = DecodeJpegRegion(source, at.region, warnings);
  if (!cut) return Result<JpegCut>::failure(cut.error());
  // After a warning libjpeg may resynchronise a skipped band differently from
  // a whole decode: such a file is cut from its whole decode instead.
  if (!warnings.empty()) return std::nullopt;
  PictureMetadata& metadata = at.metadata;
  DropProfileThatDoesNotFit(metadata);
  if (at.orientation != 1) {
    auto turned = TurnPicture(std::move(cut).value(), at.orientation);
    if (!turned) return Result<JpegCut>::failure(turned.error());
    // The whole decode marks the whole picture upright before cutting it.
    MarkMetadataUpright(metadata, at.stored.width, at.stored.height, at.orientation);
    turned->metadata() = std::move(metadata);
    return JpegCut{std::move(turned).value(), at.shownWidth, at.shownHeight};
  }
  cut->metadata() = std::move(metadata);
  return JpegCut{std::move(cut).value(), at.shownWidth, at.shownHeight};
}

}  // namespace vantrel::imaging

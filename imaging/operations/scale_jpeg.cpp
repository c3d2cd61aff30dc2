#include "imaging/operations/scale_jpeg.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"
#include "imaging/operations/scale_picture.h"

namespace vantrel::imaging {
namespace {

// Hands each window row, top first, to takeRow as soon as its source row is
// decoded; a row whose source row repeats the one before is handed over again
// unchanged. False where the whole decode must answer; takeRow's failure
// comes back in failed.
bool scaleInBands(ByteView source, const JpegFrame& frame, const ScaleGeometry& geometry,
                  const std::function<Status(std::int32_t, const std::uint8_t*)>& takeRow, Status& failed) {
  const NearestMapping mapping(frame.width, frame.height, geometry, 3);
  const std::vector<std::int32_t>& sourceRows = mapping.sourceRows();
  const std::int32_t height = geometry.windowHeight;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(geometry.windowWidth) * 3);
  std::int32_t y = 0;  // the next window row to make
  const auto fromBand = [&](const JpegBand& band) {
    const std::int32_t end = band.firstRow + band.count;
    for (; y < height && sourceRows[static_cast<std::size_t>(y)] < end; ++y) {
      const std::int32_t sy = sourceRows[static_cast<std::size_t>(y)];
      if (sy < band.firstRow) return Status::failure("a needed row was skipped");
      if (y == 0 || sy != sourceRows[static_cast<std::size_t>(y) - 1])
        mapping.scaleRow(band.row(sy - band.firstRow), row.data());
      if (Status taken = takeRow(y, row.data()); !taken) {
        failed = std::move(taken);
        return failed;
      }
    }
    return Status{};
  };
  std::vector<std::string> warnings;
  const Status decoded =
      DecompressJpegBands(source, JpegOutput::Bgr, frame.width, frame.height, sourceRows, fromBand, warnings);
  return decoded.ok() && warnings.empty() && y == height;
}

}  // namespace

std::optional<Bitmap> ScaleJpegNearest(ByteView source, const JpegFrame& frame, const ScaleGeometry& geometry) {
  auto made = Bitmap::createForOverwrite(geometry.windowWidth, geometry.windowHeight, 3);
  if (!made) return std::nullopt;
  Bitmap& out = made.value();
  const std::size_t rowBytes = static_cast<std::size_t>(out.width()) * 3;
  Status failed;
  const bool done = scaleInBands(
      source, frame, geometry,
      [&](std::int32_t y, const std::uint8_t* row) {
        std::memcpy(out.row(y), row, rowBytes);
        return Status{};
      },
      failed);
  if (!done) return std::nullopt;
  return std::move(made).value();
}

std::optional<Result<Bytes>> ScaleJpegNearestToJpeg(ByteView source, const JpegFrame& frame,
                                                    const ScaleGeometry& geometry, const PictureMetadata& metadata,
                                                    const EncodeOptions& options, MetadataNotes& notes) {
  // Larger than a picture may be: refused as it always was, though JPEG could hold it.
  if (std::int64_t{geometry.windowWidth} * geometry.windowHeight > Bitmap::kMaxPixels) return std::nullopt;
  auto writer = JpegRowWriter::start(geometry.windowWidth, geometry.windowHeight, options.jpegQuality);
  if (!writer) return Result<Bytes>::failure(writer.error());
  Status failed;
  const bool done = scaleInBands(
      source, frame, geometry, [&](std::int32_t, const std::uint8_t* row) { return writer->addRow(row); }, failed);
  if (!failed) return Result<Bytes>::failure(failed.error());
  if (!done) return std::nullopt;
  auto encoded = writer->finish();
  if (encoded) AddKeptMetadata(encoded.value(), Format::Jpeg, options, metadata, &notes);
  return encoded;
}

}  // namespace vantrel::imaging

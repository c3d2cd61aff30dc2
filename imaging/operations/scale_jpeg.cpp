#include "imaging/operations/scale_jpeg.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_picture.h"

namespace vantrel::imaging {
namespace {

using TakeRow = std::function<Status(std::int32_t, const std::uint8_t*)>;

// Each window row, top first, goes to takeRow as soon as the source rows it
// reads are decoded. False where the whole decode must answer; takeRow's
// failure comes back in failed.

// Nearest: a row whose source row repeats the one before is handed over again unchanged.

bool nearestInBands(ByteView source, const JpegFrame& frame, const ScaleGeometry& geometry, const TakeRow& takeRow,
                    Status& failed) {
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

// The source rows a filtered resize reads: those of the band at hand, and
// below it a ring of the rows above the band that later window rows read
// (fewer than any one window row reads).
class BandRows final : public ResampleRows {
 public:
  BandRows(std::int32_t width, std::int32_t ringRows, std::int32_t windowWidth, const TakeRow& takeRow)
      : rowBytes_(static_cast<std::size_t>(width) * 3),
        ring_(static_cast<std::size_t>(ringRows) * rowBytes_),
        held_(static_cast<std::size_t>(ringRows), -1),
        window_(static_cast<std::size_t>(windowWidth) * 3),
        takeRow_(takeRow) {}

  void setBand(const JpegBand& band) { band_ = &band; }
  // Keeps the band's rows from row first on, for the window rows still to make.
  void keepFrom(std::int32_t first) {
    for (std::int32_t y = std::max(first, band_->firstRow); y < band_->firstRow + band_->count; ++y) {
      const std::size_t slot = static_cast<std::size_t>(y) % held_.size();
      std::memcpy(&ring_[slot * rowBytes_], band_->row(y - band_->firstRow), rowBytes_);
      held_[slot] = y;
    }
  }
  bool missed() const { return missed_; }

  const std::uint8_t* sourceRow(std::int32_t y) override {
    if (y >= band_->firstRow) return band_->row(y - band_->firstRow);
    const std::size_t slot = static_cast<std::size_t>(y) % held_.size();
    missed_ = missed_ || held_[slot] != y;
    return &ring_[slot * rowBytes_];
  }
  std::uint8_t* windowRow(std::int32_t) override { return window_.data(); }
  Status madeRow(std::int32_t y) override { return takeRow_(y, window_.data()); }

 private:
  std::size_t rowBytes_;
  std::vector<std::uint8_t> ring_;
  std::vector<std::int32_t> held_;
  std::vector<std::uint8_t> window_;
  const TakeRow& takeRow_;
  const JpegBand* band_ = nullptr;
  bool missed_ = false;
};

// The other filters, by RowResampler.
bool resampleInBands(ByteView source, const JpegFrame& frame, ResizeFilter filter, const ScaleGeometry& geometry,
                     const TakeRow& takeRow, Status& failed) {
  RowResampler resampler(filter, frame.width, frame.height, 3, geometry);
  const std::vector<std::int32_t> needed = resampler.neededRows();
  BandRows rows(frame.width, std::max(resampler.rowsReadAtMost(), 1), geometry.windowWidth, takeRow);
  const auto fromBand = [&](const JpegBand& band) {
    rows.setBand(band);
    if (Status made = resampler.makeRows(band.firstRow + band.count, rows); !made) {
      failed = std::move(made);
      return failed;
    }
    if (rows.missed()) return Status::failure("a needed row was skipped");
    rows.keepFrom(resampler.nextSourceRow());
    return Status{};
  };
  std::vector<std::string> warnings;
  const Status decoded =
      DecompressJpegBands(source, JpegOutput::Bgr, frame.width, frame.height, needed, fromBand, warnings);
  return decoded.ok() && warnings.empty() && resampler.done();
}

bool scaleInBands(ByteView source, const JpegFrame& frame, ResizeFilter filter, const ScaleGeometry& geometry,
                  const TakeRow& takeRow, Status& failed) {
  if (filter == ResizeFilter::Nearest) return nearestInBands(source, frame, geometry, takeRow, failed);
  return resampleInBands(source, frame, filter, geometry, takeRow, failed);
}

}  // namespace

std::optional<Bitmap> ScaleJpeg(ByteView source, const JpegFrame& frame, ResizeFilter filter,
                                const ScaleGeometry& geometry) {
  auto made = Bitmap::createForOverwrite(geometry.windowWidth, geometry.windowHeight, 3);
  if (!made) return std::nullopt;
  Bitmap& out = made.value();
  const std::size_t rowBytes = static_cast<std::size_t>(out.width()) * 3;
  Status failed;
  const bool done = scaleInBands(
      source, frame, filter, geometry,
      [&](std::int32_t y, const std::uint8_t* row) {
        std::memcpy(out.row(y), row, rowBytes);
        return Status{};
      },
      failed);
  if (!done) return std::nullopt;
  return std::move(made).value();
}

std::optional<Result<Bytes>> ScaleJpegToJpeg(ByteView source, const JpegFrame& frame, ResizeFilter filter,
                                             const ScaleGeometry& geometry, const PictureMetadata& metadata,
                                             const EncodeOptions& options, MetadataNotes& notes) {
  // Larger than a picture may be: refused as it always was, though JPEG could hold it.
  if (std::int64_t{geometry.windowWidth} * geometry.windowHeight > Bitmap::kMaxPixels) return std::nullopt;
  auto writer = JpegRowWriter::start(geometry.windowWidth, geometry.windowHeight, options.jpegQuality);
  if (!writer) return Result<Bytes>::failure(writer.error());
  Status failed;
  const bool done = scaleInBands(
      source, frame, filter, geometry, [&](std::int32_t, const std::uint8_t* row) { return writer->addRow(row); }, failed);
  if (!failed) return Result<Bytes>::failure(failed.error());
  if (!done) return std::nullopt;
  auto encoded = writer->finish();
  if (encoded) AddKeptMetadata(encoded.value(), Format::Jpeg, options, metadata, &notes);
  return encoded;
}

}  // namespace vantrel::imaging

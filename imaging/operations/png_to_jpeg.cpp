/*
 * Feeds a PNG to a JPEG encoder through a buffer of one band, so memory grows with the width and
 * not the height. The PNG reader puts each row where rowAt points, and rowDone hands a finished
 * band to the writer, flattened onto white where there is alpha. Failures give nullopt, and notes
 * is passed on only after the encode has finished.
 */
#include "imaging/operations/png_to_jpeg.h"

#include <algorithm>
#include <vector>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"
#include "imaging/formats/png/png_reader.h"
#include "imaging/pixels/flatten.h"

namespace vantrel::imaging {
namespace {

// Rows are handed to the encoder this many at a time: one of its row groups.
constexpr std::int32_t kBandRows = 16;

}  // namespace

std::optional<Result<Bytes>> StreamPngToJpeg(ByteView source, const EncodeOptions& options, MetadataNotes* notes) {
  const auto rows = PlainPngRows::open(source);
  if (!rows) return std::nullopt;
  const PictureMetadata metadata = ReadPictureMetadata(source);
  if (!options.keepMetadata && ConvertsBeforeStrip(metadata)) return std::nullopt;
  // An EXIF block of any kind is enough to step aside; its orientation is not read here.
  if (options.autoOrient && !metadata.exif.empty()) return std::nullopt;
  auto started = JpegRowWriter::start(rows->width(), rows->height(), options.jpegQuality);
  if (!started) return std::nullopt;
  JpegRowWriter writer = std::move(started).value();

  const std::size_t rowBytes = static_cast<std::size_t>(rows->width()) * static_cast<std::size_t>(rows->channels());
  const bool alpha = rows->channels() == 4;
  std::vector<std::uint8_t> band(rowBytes * kBandRows);
  std::vector<std::uint8_t> flat(alpha ? static_cast<std::size_t>(rows->width()) * 3 * kBandRows : 0);
  std::vector<const std::uint8_t*> given(kBandRows);
  bool written = true;
  // Row y takes slot y % kBandRows: row 35 goes to slot 3, over row 19, whose band the writer has
  // had by then. This relies on rows arriving from top to bottom.
  const auto rowAt = [&](std::int32_t y) { return band.data() + rowBytes * static_cast<std::size_t>(y % kBandRows); };
  const auto rowDone = [&](std::int32_t y) {
    const std::int32_t inBand = y % kBandRows + 1;
    // Waits until the band is full or the picture ends: 40 rows go out after rows 15, 31 and 39,
    // the last band with 8 rows.
    if (inBand < kBandRows && y + 1 < rows->height()) return true;
    for (std::int32_t i = 0; i < inBand; ++i) {
      const std::uint8_t* row = band.data() + rowBytes * static_cast<std::size_t>(i);
      if (alpha) {
        std::uint8_t* out = flat.data() + static_cast<std::size_t>(rows->width()) * 3 * static_cast<std::size_t>(i);
        FlattenRowOntoWhite(row, rows->width(), out);
        row = out;
      }
      given[static_cast<std::size_t>(i)] = row;
    }
    written = static_cast<bool>(writer.addRows(given.data(), inBand));
    return written;
  };
  // written keeps a writer failure apart from the reader's own result, so either one leads to
  // nullopt.
  if (!rows->decode(rowAt, rowDone) || !written) return std::nullopt;
  auto encoded = writer.finish();
  if (!encoded) return std::nullopt;
  AddKeptMetadata(encoded.value(), Format::Jpeg, options, metadata, notes);
  return encoded;
}

}  // namespace vantrel::imaging

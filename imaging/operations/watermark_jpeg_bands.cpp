/*
 * Decodes a JPEG in bands, stamps each band in place and passes its rows straight to a JPEG
 * writer. The writer is started before decoding because the band callback feeds it, and it is
 * finished once decoding has succeeded.
 */
#include "imaging/operations/watermark_jpeg_bands.h"

#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"

namespace vantrel::imaging {

Result<Bytes> WatermarkJpegInBands(ByteView jpeg, const JpegFrame& frame, const PictureMetadata& metadata,
                                   const PreparedWatermark* mark, std::int32_t left, std::int32_t top,
                                   const EncodeOptions& options, MetadataNotes& notes) {
  auto started = JpegRowWriter::start(frame.width, frame.height, options.jpegQuality);
  if (!started) return Result<Bytes>::failure(started.error());
  JpegRowWriter& writer = started.value();
  std::vector<const std::uint8_t*> rows;
  const Status decoded = DecompressJpegBands(
      jpeg, JpegOutput::Bgr, frame.width, frame.height, {},
      [&](const JpegBand& band) {
        if (mark)
          mark->stampRows({band.firstRow, band.count, band.pixels, static_cast<std::ptrdiff_t>(band.stride)},
                          frame.width, frame.height, left, top);
        // The pointer list is refilled for each band and its storage reused. Stamping comes first,
        // since addRows must receive the marked pixels.
        rows.resize(static_cast<std::size_t>(band.count));
        for (int i = 0; i < band.count; ++i) rows[static_cast<std::size_t>(i)] = band.row(i);
        return writer.addRows(rows.data(), band.count);
      },
      notes);
  if (!decoded) return Result<Bytes>::failure(decoded.error());
  auto encoded = writer.finish();
  // Metadata is added to the finished file's bytes, so a failed finish skips it and is returned as
  // it is.
  if (encoded) AddKeptMetadata(encoded.value(), Format::Jpeg, options, metadata, &notes);
  return encoded;
}

}  // namespace vantrel::imaging

#include "imaging/operations/scale_jpeg.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/scale_picture.h"

namespace vantrel::imaging {

std::optional<JpegScale> ScaleJpegNearest(ByteView source,
                                          const std::function<ScaleGeometry(std::int32_t, std::int32_t)>& plan,
                                          bool upright, bool stripping) {
  auto banded = JpegSourceInBands(source, upright, stripping);
  if (!banded) return std::nullopt;
  const JpegFrame& frame = banded->frame;
  PictureMetadata& metadata = banded->metadata;
  const ScaleGeometry geometry = plan(frame.width, frame.height);
  if (!geometry.fits()) return std::nullopt;
  auto made = Bitmap::createForOverwrite(geometry.windowWidth, geometry.windowHeight, 3);
  if (!made) return std::nullopt;
  Bitmap& out = made.value();
  const NearestMapping mapping(frame.width, frame.height, geometry, 3);
  const std::vector<std::int32_t>& sourceRows = mapping.sourceRows();
  const std::size_t rowBytes = static_cast<std::size_t>(out.width()) * 3;
  std::int32_t y = 0;  // the next window row to make
  const auto fromBand = [&](const JpegBand& band) {
    const std::int32_t end = band.firstRow + band.count;
    for (; y < out.height() && sourceRows[static_cast<std::size_t>(y)] < end; ++y) {
      const std::int32_t sy = sourceRows[static_cast<std::size_t>(y)];
      if (sy < band.firstRow) return Status::failure("a needed row was skipped");
      if (y > 0 && sy == sourceRows[static_cast<std::size_t>(y) - 1]) std::memcpy(out.row(y), out.row(y - 1), rowBytes);
      else mapping.scaleRow(band.row(sy - band.firstRow), out.row(y));
    }
    return Status{};
  };
  std::vector<std::string> warnings;
  const Status decoded =
      DecompressJpegBands(source, JpegOutput::Bgr, frame.width, frame.height, sourceRows, fromBand, warnings);
  if (!decoded || !warnings.empty() || y != out.height()) return std::nullopt;
  return JpegScale{std::move(made).value(), std::move(metadata), frame.width, frame.height, geometry};
}

}  // namespace vantrel::imaging

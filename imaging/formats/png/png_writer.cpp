#include "imaging/formats/png/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/pixels/abandon.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/formats/png/igzip_deflater.h"
#include "imaging/formats/png/png_filter.h"
#include "imaging/formats/png/png_reader.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// Rows are filtered this many bytes at a time, so they are still in the cache
// when igzip reads them.
constexpr std::size_t kBlockBytes = 128 * 1024;
// On filtered photographs the residuals are close to noise: matches beyond a
// pixel or so cost more bits than they save. Letting igzip look back only 2
// bytes keeps the runs of equal residuals and drops the rest, which gave files
// about 0.91 times ImageMagick's, against 1.07 to 1.15 with the full window
// at any level, and with libdeflate below level 3.
constexpr int kLevel = 1;
constexpr int kHistoryBits = 1;

void putBigEndian(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void appendBigEndian(Bytes& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  putBigEndian(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// Starts a chunk; returns where its length field is.
std::size_t beginChunk(Bytes& out, const char* type) {
  const std::size_t at = out.size();
  out.insert(out.end(), 4, 0);
  out.insert(out.end(), type, type + 4);
  return at;
}

// Fills in the length and appends the checksum of type and data.
bool endChunk(Bytes& out, std::size_t at) {
  const std::size_t length = out.size() - at - 8;
  if (length > 0x7FFFFFFFu) return false;
  putBigEndian(out.data() + at, static_cast<std::uint32_t>(length));
  appendBigEndian(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + at + 4, length + 4)));
  return true;
}

}  // namespace

Result<Bytes> WritePng(const Bitmap& picture) {
  if (picture.empty()) return Result<Bytes>::failure(Tr("没有可编码的图片"));
  const int channels = picture.channels();
  const std::size_t filteredRow = static_cast<std::size_t>(picture.width()) * channels + 1;
  // Photographs deflate to well under half; more room is found if needed.
  Bytes out = TakeRoom(filteredRow * static_cast<std::size_t>(picture.height()) / 2 + 1024);
  out.insert(out.end(), kPngSignature, kPngSignature + 8);

  std::size_t chunk = beginChunk(out, "IHDR");
  appendBigEndian(out, static_cast<std::uint32_t>(picture.width()));
  appendBigEndian(out, static_cast<std::uint32_t>(picture.height()));
  const std::uint8_t format[5] = {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0};
  out.insert(out.end(), format, format + 5);
  endChunk(out, chunk);

  chunk = beginChunk(out, "IDAT");
  IgzipDeflater deflater(out, kLevel, kHistoryBits);
  const std::int32_t rowsPerBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kBlockBytes / filteredRow));
  std::vector<std::uint8_t> block(filteredRow * static_cast<std::size_t>(rowsPerBlock));
  for (std::int32_t first = 0; first < picture.height(); first += rowsPerBlock) {
    if (ShouldAbandon()) return Result<Bytes>::failure(Tr(kAbandoned));
    const std::int32_t rows = std::min(rowsPerBlock, picture.height() - first);
    for (std::int32_t y = first; y < first + rows; ++y)
      AverageFilterRow(picture.row(y), y > 0 ? picture.row(y - 1) : nullptr, picture.width(), channels,
                       block.data() + static_cast<std::size_t>(y - first) * filteredRow);
    const Status added = deflater.add(ByteView(block.data(), filteredRow * static_cast<std::size_t>(rows)),
                                      first + rows >= picture.height());
    if (!added) return Result<Bytes>::failure(added.error());
  }
  if (!endChunk(out, chunk)) return Result<Bytes>::failure(Tr("PNG 编码失败: 图像数据超过 2 GB"));

  chunk = beginChunk(out, "IEND");
  endChunk(out, chunk);
  return out;
}

}  // namespace vantrel::imaging

#include "imaging/formats/png/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/pixels/abandon.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/formats/png/igzip_deflater.h"
#include "imaging/formats/png/png_deflate.h"
#include "imaging/formats/png/png_plan.h"
#include "imaging/formats/png/png_reader.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// Rows are filtered this many bytes at a time, so they are still in the cache
// when igzip reads them.
constexpr std::size_t kBlockBytes = 128 * 1024;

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

// The rows filtered a block at a time and streamed through igzip.
Status deflateStreamed(const Bitmap& picture, PngFilter filter, Bytes& out) {
  const std::size_t filteredRow = static_cast<std::size_t>(picture.width()) * picture.channels() + 1;
  IgzipDeflater deflater(out, kPngIgzipLevel, kPngIgzipHistoryBits);
  const std::int32_t rowsPerBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kBlockBytes / filteredRow));
  std::vector<std::uint8_t> block(filteredRow * static_cast<std::size_t>(rowsPerBlock));
  for (std::int32_t first = 0; first < picture.height(); first += rowsPerBlock) {
    if (ShouldAbandon()) return Status::failure(Tr(kAbandoned));
    const std::int32_t rows = std::min(rowsPerBlock, picture.height() - first);
    FilterRows(picture, filter, first, rows, block.data());
    const Status added = deflater.add(ByteView(block.data(), filteredRow * static_cast<std::size_t>(rows)),
                                      first + rows >= picture.height());
    if (!added) return added;
  }
  return {};
}

// The whole picture filtered, then deflated by libdeflate in one call, into
// at most 3/4 of the filtered size: with the picture and the filtered copy,
// that keeps a worker within three pictures' worth of memory. False when it
// does not fit (the stream as igzip streams it is then written instead).
bool deflateWhole(const Bitmap& picture, PngFilter filter, int level, Bytes& out, Status& abandoned) {
  const std::size_t filteredRow = static_cast<std::size_t>(picture.width()) * picture.channels() + 1;
  KeptBuffer kept(TakeBuffer(filteredRow * static_cast<std::size_t>(picture.height())));
  Bytes& filtered = kept.bytes();
  const std::int32_t rowsPerBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kBlockBytes / filteredRow));
  for (std::int32_t first = 0; first < picture.height(); first += rowsPerBlock) {
    if (ShouldAbandon()) {
      abandoned = Status::failure(Tr(kAbandoned));
      return true;
    }
    const std::int32_t rows = std::min(rowsPerBlock, picture.height() - first);
    FilterRows(picture, filter, first, rows, filtered.data() + filteredRow * static_cast<std::size_t>(first));
  }
  const std::size_t at = out.size();
  const bool fitted = AppendLibdeflateZlib(ByteView(filtered.data(), filtered.size()), level, out,
                                           filtered.size() * 3 / 4 + 1024)
                          .ok();
  if (!fitted) out.resize(at);
  return fitted;
}

}  // namespace

Result<Bytes> WritePng(const Bitmap& picture, int effort) {
  if (picture.empty()) return Result<Bytes>::failure(Tr("没有可编码的图片"));
  return WritePngWith(picture, ChoosePngPlan(picture, effort));
}

Result<Bytes> WritePngWith(const Bitmap& picture, const PngPlan& plan) {
  if (picture.empty()) return Result<Bytes>::failure(Tr("没有可编码的图片"));
  const int channels = picture.channels();
  const std::size_t filteredRow = static_cast<std::size_t>(picture.width()) * channels + 1;
  // Photographs deflate to well under the raw size; more room is found if needed.
  Bytes out = TakeRoom(filteredRow * static_cast<std::size_t>(picture.height()) * 3 / 4 + 2048);
  out.insert(out.end(), kPngSignature, kPngSignature + 8);

  std::size_t chunk = beginChunk(out, "IHDR");
  appendBigEndian(out, static_cast<std::uint32_t>(picture.width()));
  appendBigEndian(out, static_cast<std::uint32_t>(picture.height()));
  const std::uint8_t format[5] = {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0};
  out.insert(out.end(), format, format + 5);
  endChunk(out, chunk);

  chunk = beginChunk(out, "IDAT");
  Status deflated;
  if (plan.libdeflateLevel == 0 || !deflateWhole(picture, plan.filter, plan.libdeflateLevel, out, deflated))
    deflated = deflateStreamed(picture, plan.filter, out);
  if (!deflated) return Result<Bytes>::failure(deflated.error());
  if (!endChunk(out, chunk)) return Result<Bytes>::failure(Tr("PNG 编码失败: 图像数据超过 2 GB"));

  chunk = beginChunk(out, "IEND");
  endChunk(out, chunk);
  return out;
}

}  // namespace vantrel::imaging

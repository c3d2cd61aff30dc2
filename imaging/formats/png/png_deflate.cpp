/*
 * Compresses whole buffers into zlib streams, either appended to the caller's output or only to
 * learn their size. libdeflate compressors are cached per thread, while igzip gets a new deflater
 * for each measurement.
 */
#include "imaging/formats/png/png_deflate.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/formats/png/igzip_deflater.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per level and thread, kept: the higher levels allocate
// several megabytes each.
libdeflate_compressor* compressor(int level) {
  // Indexed directly by level, hence 13 slots for 0 to 12. A failed allocation leaves its slot
  // null, so the next call tries again.
  thread_local std::array<std::unique_ptr<libdeflate_compressor, FreeCompressor>, 13> kept;
  auto& c = kept[static_cast<std::size_t>(level)];
  if (!c) c.reset(libdeflate_alloc_compressor(level));
  return c.get();
}

}  // namespace

Status AppendLibdeflateZlib(ByteView data, int level, Bytes& out, std::size_t room) {
  libdeflate_compressor* c = level >= 1 && level <= 12 ? compressor(level) : nullptr;
  if (!c) return Status::failure(Tr("PNG 编码失败: libdeflate 无法启动"));
  const std::size_t at = out.size();
  // Without room, the worst-case bound is reserved, so the stream is certain to fit.
  out.resize(at + (room ? room : libdeflate_zlib_compress_bound(c, data.size())));
  const std::size_t wrote = libdeflate_zlib_compress(c, data.data(), data.size(), out.data() + at, out.size() - at);
  // libdeflate returns 0 when the stream does not fit, so this also restores out to its old length
  // before the failure is reported.
  out.resize(at + wrote);
  if (wrote == 0) return Status::failure(Tr("PNG 编码失败: 压缩后的数据超出预留空间"));
  return {};
}

// A failure gives SIZE_MAX, which loses any comparison for the smallest size.
std::size_t ZlibSize(ByteView data, int libdeflateLevel) {
  Bytes out;
  out.reserve(data.size() + data.size() / 16 + 1024);
  if (libdeflateLevel > 0) return AppendLibdeflateZlib(data, libdeflateLevel, out) ? out.size() : SIZE_MAX;
  IgzipDeflater deflater(out, kPngIgzipLevel, kPngIgzipHistoryBits);
  return deflater.add(data, true) ? out.size() : SIZE_MAX;
}

}  // namespace vantrel::imaging

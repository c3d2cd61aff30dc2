#include "imaging/formats/png/igzip_deflater.h"
#include "translation/catalogue.h"

#include <immintrin.h>
#include <isa-l/igzip_lib.h>

#include <string>

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::size_t kRoomBytes = 256 * 1024;

std::size_t levelBufferSize(int level) {
  switch (level) {
    case 1: return ISAL_DEF_LVL1_DEFAULT;
    case 2: return ISAL_DEF_LVL2_DEFAULT;
    case 3: return ISAL_DEF_LVL3_DEFAULT;
    default: return 0;
  }
}

// igzip leaves the upper halves of the vector registers dirty; SSE code that
// runs next on the same core is then well over twice as slow until they are cleared.
__attribute__((target("avx"))) void clearUpperHalves() { _mm256_zeroupper(); }
const bool kHasAvx = __builtin_cpu_supports("avx");

}  // namespace

// Not zeroed: isal_deflate_init sets all that igzip reads, and zeroing the
// stream's 80 KB first cost a one-picture run a tenth of its page faults.
IgzipDeflater::IgzipDeflater(Bytes& out, int level, int historyBits)
    : out_(out),
      stream_(std::make_unique_for_overwrite<isal_zstream>()),
      levelBuffer_(std::make_unique_for_overwrite<std::uint8_t[]>(levelBufferSize(level))),
      levelBytes_(levelBufferSize(level)),
      room_(std::make_unique_for_overwrite<std::uint8_t[]>(kRoomBytes)) {
  isal_deflate_init(stream_.get());
  stream_->level = static_cast<std::uint32_t>(level);
  stream_->level_buf = levelBytes_ == 0 ? nullptr : levelBuffer_.get();
  stream_->level_buf_size = static_cast<std::uint32_t>(levelBytes_);
  stream_->hist_bits = static_cast<std::uint16_t>(historyBits);
  stream_->gzip_flag = IGZIP_ZLIB;
  stream_->flush = NO_FLUSH;
}

IgzipDeflater::~IgzipDeflater() = default;

Status IgzipDeflater::add(ByteView data, bool last) {
  isal_zstream& s = *stream_;
  s.next_in = const_cast<std::uint8_t*>(data.data());
  s.avail_in = static_cast<std::uint32_t>(data.size());
  s.end_of_stream = last ? 1 : 0;
  do {
    s.next_out = room_.get();
    s.avail_out = static_cast<std::uint32_t>(kRoomBytes);
    const int status = isal_deflate(&s);
    if (kHasAvx) clearUpperHalves();
    if (status != COMP_OK) return Status::failure(Tr("PNG 编码失败: igzip 错误 ") + std::to_string(status));
    out_.insert(out_.end(), room_.get(), s.next_out);
  } while (s.avail_in > 0 || (last && s.internal_state.state != ZSTATE_END));
  return {};
}

}  // namespace vantrel::imaging

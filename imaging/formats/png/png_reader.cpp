#include "imaging/formats/png/png_reader.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "imaging/formats/png/png_pixels.h"
#include "imaging/formats/png/png_unfilter.h"

// Everything here declines rather than refuses: a file that is not exactly as
// expected goes to libpng, which accepts or refuses it as it always has.
namespace vantrel::imaging {
namespace {

constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature and IHDR
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// Output is inflated into a block of this size and unfiltered from there:
// igzip is slow when handed one row at a time.
constexpr std::size_t kBlockBytes = 256 * 1024;

struct Plain {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int channels = 0;  // as stored: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  std::vector<ByteView> idat;
};

bool chunkIntact(ByteView bytes, std::size_t at, std::uint32_t length) {
  if (length > bytes.size() - at - 12) return false;
  const std::uint8_t* chunk = bytes.data() + at;
  return libdeflate_crc32(0, chunk + 4, length + 4) == PngUint32(chunk + 8 + length);
}

// libpng refuses chunk types that are not four ASCII letters.
bool lettersOnly(const std::uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = type[i] & ~0x20;
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

int storedChannels(std::uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

// Signature, IHDR, the chunks up to the image data and the run of IDAT
// chunks, held to libpng's limits.
std::optional<Plain> readPlainLayout(ByteView bytes) {
  if (bytes.size() < kHeaderEnd || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return std::nullopt;
  const std::uint8_t* ihdr = bytes.data() + 8;
  if (PngUint32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0 || !chunkIntact(bytes, 8, 13)) return std::nullopt;
  const std::uint32_t width = PngUint32(ihdr + 8), height = PngUint32(ihdr + 12);
  const int channels = storedChannels(ihdr[17]);
  // Bit depth 8; compression, filter method and interlacing all 0.
  if (ihdr[16] != 8 || channels == 0 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0) return std::nullopt;
  if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide) return std::nullopt;
  if (static_cast<std::uint64_t>(width) * height > static_cast<std::uint64_t>(Bitmap::kMaxPixels)) return std::nullopt;
  const std::uint64_t storedBytes = static_cast<std::uint64_t>(width) * height * channels;
  if (storedBytes / kPngMaxDeflateRatio > bytes.size()) return std::nullopt;

  Plain plain{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), channels, {}};
  std::size_t at = kHeaderEnd;
  // Ancillary chunks only (libpng is told to skip them all but tRNS), whole
  // and intact, up to the first IDAT.
  for (;;) {
    if (bytes.size() - at < 12) return std::nullopt;
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t length = PngUint32(chunk);
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) break;
    const bool ancillary = (chunk[4] & 0x20) != 0;
    if (!lettersOnly(chunk + 4) || !ancillary || std::memcmp(chunk + 4, "tRNS", 4) == 0 ||
        length > kPngMaxChunkBytes || !chunkIntact(bytes, at, length))
      return std::nullopt;
    at += 12 + std::size_t{length};
  }
  // libpng refuses an IDAT longer than both that limit and the image data
  // itself (with a little room for deflate's own bytes).
  const std::uint64_t idatLimit = std::max<std::uint64_t>(kPngMaxChunkBytes, storedBytes + height);
  // One run of IDAT chunks. libpng never reads what follows the image data,
  // so neither is it looked at here.
  while (bytes.size() - at >= 12 && std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
    const std::uint32_t length = PngUint32(bytes.data() + at);
    if (length > kMaxChunkLength || length > idatLimit || !chunkIntact(bytes, at, length)) return std::nullopt;
    plain.idat.emplace_back(bytes.data() + at + 8, length);
    at += 12 + std::size_t{length};
  }
  return plain;
}

// The zlib header across the IDAT chunks: deflate, no preset dictionary, a
// window of at most 32 KB. igzip would take a larger window and ignores a
// smaller one, where zlib refuses distances beyond it: such a stream is only
// taken when its whole output fits the window.
bool zlibHeaderFits(const std::vector<ByteView>& idat, std::uint64_t outputBytes) {
  std::uint8_t header[2];
  std::size_t got = 0;
  for (std::size_t k = 0; k < idat.size() && got < 2; ++k)
    for (std::size_t i = 0; i < idat[k].size() && got < 2; ++i) header[got++] = idat[k][i];
  if (got < 2) return false;
  const int method = header[0] & 0x0F, windowBits = (header[0] >> 4) + 8;
  const bool presetDictionary = (header[1] & 0x20) != 0;
  if (method != 8 || windowBits > 15 || presetDictionary || (header[0] * 256 + header[1]) % 31 != 0) return false;
  return windowBits == 15 || outputBytes <= (std::uint64_t{1} << windowBits);
}

#ifdef __SSE2__
// igzip leaves the upper halves of the vector registers dirty, which slows
// the SSE code that runs next on some cores until they are cleared.
__attribute__((target("avx"))) void clearUpperHalves() { _mm256_zeroupper(); }
const bool kHasAvx = __builtin_cpu_supports("avx");
#endif

// igzip over the IDAT chunks in place, zlib header and Adler-32 checked.
// One known difference from zlib: igzip takes a dynamic block whose
// literal/length or distance code does not fill its code space, which zlib
// refuses ("invalid distances set"). Only a broken or hostile writer makes
// such a stream, with its checksums right; finding it would mean walking
// every block, about what zlib's whole inflate costs.
class Inflater {
 public:
  explicit Inflater(const std::vector<ByteView>& idat) : idat_(idat), state_(std::make_unique<inflate_state>()) {
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_ZLIB;
  }

  // Inflates into out; how many bytes it wrote, or -1 when the stream is
  // damaged or stops short.
  std::ptrdiff_t inflate(std::uint8_t* out, std::size_t room) {
    inflate_state& s = *state_;
    while (s.avail_in == 0 && next_ < idat_.size()) {
      s.next_in = const_cast<std::uint8_t*>(idat_[next_].data());
      s.avail_in = static_cast<std::uint32_t>(idat_[next_].size());
      ++next_;
    }
    const std::uint32_t availIn = s.avail_in;
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(room);
    const int status = isal_inflate(&s);
#ifdef __SSE2__
    if (kHasAvx) clearUpperHalves();
#endif
    const std::size_t wrote = room - s.avail_out;
    if (status != ISAL_DECOMP_OK) return -1;
    // Nothing taken and nothing given: the input ran out, or the stream ended.
    if (wrote == 0 && s.avail_in == availIn) return -1;
    return static_cast<std::ptrdiff_t>(wrote);
  }

  // The stream has ended, checksum and all, with no byte of the IDAT data
  // left over and no output beyond what was taken.
  bool endsExactly() {
    std::uint8_t spill[64];
    while (state_->block_state != ISAL_BLOCK_FINISH)
      if (inflate(spill, sizeof spill) != 0) return false;
    // Whole bytes still buffered were never part of the stream; odd bits may
    // be left of the byte before the checksum.
    if (state_->avail_in != 0 || state_->read_in_length >= 8) return false;
    for (std::size_t i = next_; i < idat_.size(); ++i)
      if (!idat_[i].empty()) return false;
    return true;
  }

 private:
  const std::vector<ByteView>& idat_;
  std::size_t next_ = 0;
  std::unique_ptr<inflate_state> state_;
};

}  // namespace

std::optional<PlainPngRows> PlainPngRows::open(ByteView bytes) {
  auto layout = readPlainLayout(bytes);
  if (!layout) return std::nullopt;
  const std::uint64_t outputBytes =
      static_cast<std::uint64_t>(layout->height) * (static_cast<std::uint64_t>(layout->width) * layout->channels + 1);
  if (!zlibHeaderFits(layout->idat, outputBytes)) return std::nullopt;
  PlainPngRows rows;
  rows.width_ = layout->width;
  rows.height_ = layout->height;
  rows.storedChannels_ = layout->channels;
  rows.idat_ = std::move(layout->idat);
  return rows;
}

bool PlainPngRows::decode(const std::function<std::uint8_t*(std::int32_t)>& rowAt,
                          const std::function<bool(std::int32_t)>& rowDone) const {
  const int bpp = storedChannels_;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * bpp;
  const std::size_t rowLength = rowBytes + 1;  // with the filter-type byte
  // The raw row above (zero above the first) and the one being made.
  std::vector<std::uint8_t> rows(2 * rowBytes, 0);
  std::uint8_t* prior = rows.data();
  std::uint8_t* current = prior + rowBytes;
  std::vector<std::uint8_t> block(std::max(kBlockBytes, 2 * rowLength));
  Inflater inflater(idat_);

  std::size_t filled = 0;  // inflated bytes at the start of block
  std::uint64_t left = static_cast<std::uint64_t>(height_) * rowLength;
  for (std::int32_t y = 0; y < height_;) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(block.size() - filled, left));
    const std::ptrdiff_t wrote = inflater.inflate(block.data() + filled, room);
    if (wrote < 0) return false;
    filled += static_cast<std::size_t>(wrote);
    left -= static_cast<std::uint64_t>(wrote);
    std::size_t at = 0;
    for (; filled - at >= rowLength; at += rowLength, ++y) {
      const int filter = block[at];
      if (filter >= kPngFilterTypes) return false;
      UnfilterRow(filter, block.data() + at + 1, prior, current, rowBytes, bpp);
      PngRowToBitmap(current, bpp, static_cast<std::size_t>(width_), rowAt(y));
      if (!rowDone(y)) return false;
      std::swap(prior, current);
    }
    std::memmove(block.data(), block.data() + at, filled - at);
    filled -= at;
  }
  return inflater.endsExactly();
}

std::optional<Bitmap> ReadPlainPng(ByteView bytes) {
  const auto rows = PlainPngRows::open(bytes);
  if (!rows) return std::nullopt;
  auto made = Bitmap::createForOverwrite(rows->width(), rows->height(), rows->channels());
  if (!made) return std::nullopt;
  Bitmap& picture = made.value();
  if (!rows->decode([&](std::int32_t y) { return picture.row(y); }, [](std::int32_t) { return true; }))
    return std::nullopt;
  return std::move(picture);
}

}  // namespace vantrel::imaging

#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

// The two PNG decoders behind DecodePng (png_codec.h): our own reader for
// the plain files nearly every PNG is, and libpng for everything else. Only
// DecodePng, the PNG-to-JPEG stream (operations/png_to_jpeg.h), the tests and
// the fuzz targets call them directly.
namespace vantrel::imaging {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What libpng is set to accept; the plain reader takes no file beyond it.
// libpng's own default side limit, stated so it cannot change under us; the
// pixel count is checked against Bitmap::kMaxPixels separately.
constexpr std::uint32_t kPngMaxSide = 1000000;
// Largest chunk other than IDAT.
constexpr std::uint32_t kPngMaxChunkBytes = 8u << 20;
// Deflate never packs more than 1032 bytes into one.
constexpr std::uint64_t kPngMaxDeflateRatio = 1032;

inline std::uint32_t PngUint32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Decodes an 8-bit, non-interlaced grey, grey+alpha, RGB or RGBA file without
// tRNS or PLTE, whose every chunk up to the image data is whole with a valid
// checksum and whose zlib stream fills the rows exactly and ends exactly with
// the image data. Anything else, damage included, gives nullopt, and libpng
// decides. What it gives is what DecodePngWithLibpng gives, byte for byte.
std::optional<Bitmap> ReadPlainPng(ByteView bytes);

// ReadPlainPng's decoding one row at a time, for a caller that never needs
// the whole picture.
class PlainPngRows {
 public:
  // nullopt where ReadPlainPng declines before decoding.
  static std::optional<PlainPngRows> open(ByteView bytes);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Of each row given: 3 (blue-green-red) or 4 (with alpha).
  int channels() const { return storedChannels_ >= 3 ? storedChannels_ : storedChannels_ + 2; }

  // Every row, top first: row y goes to rowAt(y) (width x channels() bytes),
  // then rowDone(y) is called; false from it stops the decode. False where
  // that happened, or where ReadPlainPng declines part way (damage: what was
  // given then is not the picture).
  bool decode(const std::function<std::uint8_t*(std::int32_t)>& rowAt,
              const std::function<bool(std::int32_t)>& rowDone) const;

 private:
  PlainPngRows() = default;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int storedChannels_ = 0;  // as stored: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  std::vector<ByteView> idat_;
};

// libpng's decoding: palettes and low bit depths expanded, 16 bits scaled to
// 8, grey widened to colour, tRNS turned into alpha.
Result<Bitmap> DecodePngWithLibpng(ByteView bytes);

}  // namespace vantrel::imaging

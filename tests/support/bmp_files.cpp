/*
 * Assembles BMP files in memory from a shared 54-byte header block. BmpWith appends given bytes,
 * BmpBuilder::build() works out where masks, palette and pixels go, and MakeRawBmp computes each
 * row from a function. The last two derive the pixel offset from their layout before they write
 * the header, then grow the buffer and fill it by index.
 */
#include "support/bmp_files.h"

namespace vantrel::testing {
namespace {

constexpr std::size_t kHeaders = 54;

}  // namespace

Bytes BmpHeaderBytes(const BmpFields& f, std::uint64_t realSize) {
  Bytes b(kHeaders, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, f.fileSize ? f.fileSize : static_cast<std::uint32_t>(realSize));
  Put32(b, 10, f.pixelOffset);
  Put32(b, 14, f.infoSize);
  Put32(b, 18, static_cast<std::uint32_t>(f.width));
  // The cast keeps the bits of a negative height: -2 is stored as FE FF FF FF, which marks rows
  // stored from the top.
  Put32(b, 22, static_cast<std::uint32_t>(f.height));
  Put16(b, 26, 1);
  Put16(b, 28, f.bits);
  Put32(b, 30, f.compression);
  Put32(b, 34, f.imageSize);
  Put32(b, 38, f.pixelsPerMetre);
  Put32(b, 42, f.pixelsPerMetre);
  Put32(b, 46, f.coloursUsed);
  return b;
}

Bytes BmpWith(const BmpFields& fields, const Bytes& after) {
  // Only the file size follows from `after`. With a palette in it, the caller must set pixelOffset
  // to match.
  Bytes bmp = BmpHeaderBytes(fields, kHeaders + after.size());
  bmp.insert(bmp.end(), after.begin(), after.end());
  return bmp;
}

Bytes BmpBuilder::build() const {
  // Masks add to the offset only behind a 40-byte header: three masks and no palette give 14 + 40
  // + 12 = 66. In a 124-byte header they lie inside it, and the offset is 138.
  const std::size_t maskBytesAfter = infoSize == 40 ? masks.size() * 4 : 0;
  const std::size_t offset = 14 + infoSize + maskBytesAfter + palette.size() * 4;
  Bytes b = BmpHeaderBytes({.width = width,
                            .height = height,
                            .bits = bitCount,
                            .compression = compression,
                            .infoSize = infoSize,
                            .pixelOffset = static_cast<std::uint32_t>(offset),
                            .fileSize = static_cast<std::uint32_t>(offset + pixels.size()),
                            .imageSize = static_cast<std::uint32_t>(pixels.size()),
                            .coloursUsed = clrUsed,
                            .pixelsPerMetre = 0},
                           offset + pixels.size());
  b.resize(offset, 0);
  // Byte 54 in both cases; the header size decides only whether the masks count as extra bytes.
  std::size_t at = infoSize == 40 ? kHeaders : 14 + 40;
  for (std::uint32_t m : masks) Put32(b, at, m), at += 4;
  at = 14 + infoSize + maskBytesAfter;
  for (std::uint32_t c : palette) Put32(b, at, c), at += 4;
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

Bytes MakeRawBmp(const RawBmpLayout& layout, const std::function<std::uint32_t(int, int)>& value) {
  const int bytesPerPixel = layout.bits / 8;
  // Rows are rounded up to four bytes. Three pixels of 24 bits make 72 bits, (72 + 31) >> 5 = 3
  // words, so 12 bytes with 3 of padding.
  const std::size_t stride = ((static_cast<std::size_t>(layout.width) * layout.bits + 31) >> 5) << 2;
  // With 8 bits and `colours` 0 the table takes 1024 bytes, so behind a 40-byte header the pixels
  // start at 1078.
  const std::size_t tableBytes = layout.bits == 8 ? (layout.colours ? layout.colours : 256) * 4u : 0;
  const std::size_t offset = 14 + layout.headerSize + tableBytes;
  const std::int32_t rows = layout.height < 0 ? -layout.height : layout.height;
  Bytes file = BmpHeaderBytes({.width = layout.width,
                               .height = layout.height,
                               .bits = static_cast<std::uint16_t>(layout.bits),
                               .compression = layout.compression,
                               .infoSize = layout.headerSize,
                               .pixelOffset = static_cast<std::uint32_t>(offset),
                               .coloursUsed = layout.colours,
                               .pixelsPerMetre = 0},
                              offset + stride * static_cast<std::size_t>(rows));
  file.resize(offset + stride * static_cast<std::size_t>(rows), 0);
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  for (std::size_t i = 0; i < tableBytes / 4; ++i)
    put(14 + layout.headerSize + 4 * i, 0x00010203u * static_cast<std::uint32_t>(i), 4);
  for (std::int32_t y = 0; y < rows; ++y) {
    // value() counts rows from the top, but a positive height stores the bottom row first: of
    // three rows, y = 0 goes to place 2.
    const std::int32_t stored = layout.height < 0 ? y : rows - 1 - y;
    const std::size_t rowAt = offset + static_cast<std::size_t>(stored) * stride;
    for (std::int32_t x = 0; x < layout.width; ++x)
      put(rowAt + static_cast<std::size_t>(x) * bytesPerPixel, value(x, y), bytesPerPixel);
    for (std::size_t p = static_cast<std::size_t>(layout.width) * bytesPerPixel; p < stride; ++p)
      file[rowAt + p] = layout.padding;
  }
  return file;
}

}  // namespace vantrel::testing

#include "imaging/support/hostile_files.h"

#include "support/png_chunks.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vantrel::testing {
namespace {

void putBig32(Bytes& out, std::uint32_t v) { AppendBigEndian32(out, v); }
void putLittle(Bytes& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One TIFF directory entry: tag, type (3 SHORT, 4 LONG), count 1, value.
void tiffEntry(Bytes& out, std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
  putLittle(out, tag, 2);
  putLittle(out, type, 2);
  putLittle(out, 1, 4);
  putLittle(out, value, 4);
}

// A directory at `at` (which must be out.size()) describing one strip at stripAt.
void tiffDirectory(Bytes& out, std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                   std::uint32_t stripAt, std::uint32_t next) {
  putLittle(out, 9, 2);
  tiffEntry(out, 256, 4, width);
  tiffEntry(out, 257, 4, height);
  tiffEntry(out, 258, 3, 8);                     // BitsPerSample (one value stands for all samples)
  tiffEntry(out, 259, 3, 1);                     // no compression
  tiffEntry(out, 262, 3, samples >= 3 ? 2 : 1);  // RGB or black is zero
  tiffEntry(out, 273, 4, stripAt);
  tiffEntry(out, 277, 3, samples);
  tiffEntry(out, 278, 4, height);  // one strip
  tiffEntry(out, 279, 4, 16);
  putLittle(out, next, 4);
}

}  // namespace

Bytes PngDeclaring(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBig32(header, width);
  putBig32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  AppendPngChunk(png, "IHDR", header);
  // zlib stream of stored block: 16 zero bytes.
  Bytes idat = {0x78, 0x01, 0x01, 16, 0, 0xEF, 0xFF};
  idat.insert(idat.end(), 16, 0);
  putBig32(idat, 0x00100001);  // Adler-32 of 16 zeros
  AppendPngChunk(png, "IDAT", idat);
  AppendPngChunk(png, "IEND", {});
  return png;
}

Bytes TiffDeclaring(std::uint32_t width, std::uint32_t height, std::uint16_t samples, std::uint32_t nextDirectory) {
  Bytes tiff = {'I', 'I', 42, 0};
  putLittle(tiff, 8, 4);
  const std::uint32_t stripAt = 8 + 2 + 9 * 12 + 4;
  tiffDirectory(tiff, width, height, samples, stripAt, nextDirectory);
  tiff.insert(tiff.end(), 16, 0x80);
  return tiff;
}

Bytes TiffWithDirectoryCycle() {
  constexpr std::uint32_t kDirectoryBytes = 2 + 9 * 12 + 4;
  constexpr std::uint32_t first = 8, second = first + kDirectoryBytes, strip = second + kDirectoryBytes;
  Bytes tiff = {'I', 'I', 42, 0};
  putLittle(tiff, first, 4);
  tiffDirectory(tiff, 2, 2, 3, strip, second);
  tiffDirectory(tiff, 2, 2, 3, strip, first);
  tiff.insert(tiff.end(), 16, 0x40);
  return tiff;
}

Bytes GifDeclaring(std::uint16_t width, std::uint16_t height) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  putLittle(gif, width, 2);
  putLittle(gif, height, 2);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two-colour global palette
  gif.push_back(',');
  putLittle(gif, 0, 4);
  putLittle(gif, width, 2);
  putLittle(gif, height, 2);
  gif.push_back(0);
  // Minimum code size 2; one block holding clear, one pixel, end of information.
  gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0, ';'});
  return gif;
}

Bytes JpegWithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 2; i + 9 < jpeg.size();) {
    if (jpeg[i] != 0xFF) throw std::runtime_error("not a JPEG marker");
    const std::uint8_t marker = jpeg[i + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
    i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  }
  throw std::runtime_error("no frame header");
}

namespace {

void jpegSegment(Bytes& out, std::uint8_t marker, const Bytes& body) {
  out.insert(out.end(), {0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8),
                         static_cast<std::uint8_t>(body.size() + 2)});
  out.insert(out.end(), body.begin(), body.end());
}

// Headers of a 1024 x 1024 grey progressive frame whose two Huffman tables each
// hold one 1-bit code: DC difference 0, and EOB14 (a run of 16384 or more blocks).
Bytes progressiveHeaders() {
  Bytes out = {0xFF, 0xD8};
  Bytes quant = {0};
  quant.insert(quant.end(), 64, 1);
  jpegSegment(out, 0xDB, quant);
  jpegSegment(out, 0xC2, {8, 0x04, 0x00, 0x04, 0x00, 1, 1, 0x11, 0});
  for (const std::uint8_t tableClass : {0x00, 0x10}) {
    Bytes table = {tableClass, 1};
    table.insert(table.end(), 15, 0);
    table.push_back(tableClass ? 0xE0 : 0x00);
    jpegSegment(out, 0xC4, table);
  }
  // DC scan: one 0 bit per block, 16384 blocks.
  jpegSegment(out, 0xDA, {1, 1, 0x00, 0, 0, 0x00});
  out.insert(out.end(), 16384 / 8, 0x00);
  return out;
}

// One AC scan over coefficients first..last: EOB14 with extra bits 0 ends all 16384 blocks.
void acScan(Bytes& out, int first, int last, int high, int low) {
  jpegSegment(out, 0xDA, {1, 1, 0x00, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last),
                          static_cast<std::uint8_t>(high << 4 | low)});
  out.insert(out.end(), {0x00, 0x01});  // 15 zero bits, padded with a 1 bit
}

}  // namespace

Bytes JpegRepeatingOneScan(int scans) {
  Bytes out = progressiveHeaders();
  for (int i = 1; i < scans; ++i) acScan(out, 1, 63, 0, 0);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes JpegWithEveryBitInItsOwnScan() {
  Bytes out = progressiveHeaders();
  for (int k = 1; k <= 63; ++k) {
    acScan(out, k, k, 0, 13);
    for (int bit = 13; bit > 0; --bit) acScan(out, k, k, bit, bit - 1);
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace vantrel::testing

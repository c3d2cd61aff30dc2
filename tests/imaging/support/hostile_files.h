#pragma once
#include <cstdint>

#include "common/bytes.h"

// Small files written byte by byte that declare more than they hold, loop, or
// stop short: the inputs a decoder must refuse quickly and cheaply.
namespace vantrel::testing {

// Signature, IHDR (8-bit RGB), one IDAT holding a few zero rows, IEND.
Bytes PngDeclaring(std::uint32_t width, std::uint32_t height);

// A little-endian TIFF of 8-bit samples, one strip of 16 bytes. nextDirectory
// is the offset the directory links to (0: none; 8: itself).
Bytes TiffDeclaring(std::uint32_t width, std::uint32_t height, std::uint16_t samples, std::uint32_t nextDirectory = 0);
// Two directories that name each other as the next one.
Bytes TiffWithDirectoryCycle();

// GIF89a whose screen and only frame have the given size, with a few bytes of pixel data.
Bytes GifDeclaring(std::uint16_t width, std::uint16_t height);

// The file with the frame size of its first SOFn marker replaced.
Bytes JpegWithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);
// Progressive 1024 x 1024 grey JPEG files whose scans cost 14 bytes each, yet
// each makes a decoder visit all 16384 blocks: the same AC scan over and over,
// or every AC coefficient refined bit by bit in its own scan (883 scans, a
// progression the standard allows).
Bytes JpegRepeatingOneScan(int scans);
Bytes JpegWithEveryBitInItsOwnScan();

// BMP headers: a 40-byte information header, then `after` (palette, pixels).
struct BmpFields {
  std::int32_t width = 4;
  std::int32_t height = 4;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint32_t pixelOffset = 54;
  std::uint32_t fileSize = 0;     // 0: the real size
  std::uint32_t imageSize = 0;
  std::uint32_t coloursUsed = 0;
};
Bytes BmpWith(const BmpFields& fields, const Bytes& after);

}  // namespace vantrel::testing

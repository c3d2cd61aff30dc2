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

// BMP headers with any field values: support/bmp_files.h (BmpWith).

}  // namespace vantrel::testing

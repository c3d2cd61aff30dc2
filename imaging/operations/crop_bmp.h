#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/operations/crop_rect.h"

namespace vantrel::imaging {

// Cuts the rectangle out of an uncompressed bottom-up BMP file of 8, 16, 24 or
// 32 bits per pixel, byte for byte: the cut-out keeps the source's bit depth
// and, for 8 bits, its colour table (always written as 256 entries, missing
// ones zero). Nothing is decoded. The result has a 40-byte information header;
// an offset equal to the picture's width or height gives a BMP with no pixels.
// Refused: compression (bit fields included), 1 and 4 bits, top-down rows.
Result<Bytes> CropBmp(ByteView source, const CropRect& rect);

// The same cut in two steps, for a caller that reads only the rows it needs
// from a file: the plan holds the cut-out with its headers and colour table
// written and its rows still zero, and where in the source each row lies.
struct BmpCropPlan {
  Bytes output;
  std::uint64_t firstRowAt = 0;  // source offset of the bottom row's first byte
  std::uint64_t sourceStride = 0;
  std::size_t rowBytes = 0;  // bytes taken from each source row
  std::size_t outputRowsAt = 0;
  std::size_t outputStride = 0;
  std::int32_t rows = 0;  // 0 when the cut-out has no pixels
};

// head is the file's first bytes (at least its headers and colour table, or
// the whole file), fileSize the size of the whole file. Refuses exactly what
// CropBmp refuses for that file, and also a head too short to plan from.
Result<BmpCropPlan> PlanCropBmp(ByteView head, std::uint64_t fileSize, const CropRect& rect);

// A head of this many bytes holds the headers and colour table of every
// usual BMP (14 + 124 + 1024 at most), and is one page to read.
inline constexpr std::size_t kBmpCropHeadBytes = 4096;

}  // namespace vantrel::imaging

#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/operations/watermark_compositor.h"

namespace vantrel::testing {

// A copy of a 24-bit BMP file with the watermark (24-bit BMP bytes) stamped on
// it, as a run stamps a BMP where it lies; the inputs are not changed.
inline Result<Bytes> StampedCopy(ByteView picture, ByteView watermark, std::int32_t left, std::int32_t top,
                                 std::uint32_t keyColour = imaging::kWhiteKey) {
  const auto prepared = imaging::PreparedWatermark::fromBmp(watermark, keyColour);
  if (!prepared) return Result<Bytes>::failure(prepared.error());
  Bytes result(picture.begin(), picture.end());
  if (const Status stamped = imaging::CompositeWatermark(result, prepared.value(), left, top); !stamped)
    return Result<Bytes>::failure(stamped.error());
  return result;
}

}  // namespace vantrel::testing

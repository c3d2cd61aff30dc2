#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/operations/scale_size.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Which source pixel each pixel of a nearest-neighbour resize takes, biased
// toward the right and lower neighbour: destination column x (counted from 1)
// takes source column trunc(x * sw / width - 1), rows likewise. Only the
// window of the resized picture that geometry keeps is mapped.
class NearestMapping {
 public:
  NearestMapping(std::int32_t sourceWidth, std::int32_t sourceHeight, const ScaleGeometry& geometry, int channels);

  // The source row of each window row, from the top: never decreasing.
  const std::vector<std::int32_t>& sourceRows() const { return sourceRows_; }
  // One window row from the source row it maps to.
  void scaleRow(const std::uint8_t* from, std::uint8_t* to) const;

 private:
  std::vector<std::int32_t> sourceRows_;
  std::vector<std::uint32_t> columnOffsets_;  // in bytes
  std::size_t wideColumns_ = 0;               // the first columns, which may copy 4 bytes
  int channels_ = 3;
};

// The nearest-neighbour resize to width x height by NearestMapping.
// Transparency is kept: whether it goes is the output format's affair.
Result<Bitmap> ScalePicture(const Bitmap& source, std::int32_t width, std::int32_t height);

}  // namespace vantrel::imaging

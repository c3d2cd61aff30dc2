#pragma once
#include <cstdint>
#include <vector>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/operations/resize_filter.h"
#include "imaging/operations/scale_size.h"

namespace vantrel::imaging {

// Where a RowResampler reads its source rows and puts its window rows: the
// whole picture, or a stream of bands and a writer.
class ResampleRows {
 public:
  virtual ~ResampleRows() = default;
  // Source row y, valid until makeRows returns.
  virtual const std::uint8_t* sourceRow(std::int32_t y) = 0;
  // Where window row y is written.
  virtual std::uint8_t* windowRow(std::int32_t y) = 0;
  // Window row y is written; a failure stops the resize.
  virtual Status madeRow(std::int32_t y) = 0;
};

// The resize of ResampleBitmap, made a window row at a time, top first, as
// the source rows it reads come to hand; those only move down.
class RowResampler {
 public:
  RowResampler(ResizeFilter filter, std::int32_t sourceWidth, std::int32_t sourceHeight, int channels,
               const ScaleGeometry& geometry);

  // Every source row the resize reads, ascending.
  std::vector<std::int32_t> neededRows() const;
  // The first source row the next window row reads (INT32_MAX once all are made).
  std::int32_t nextSourceRow() const;
  // The most source rows one window row reads.
  std::int32_t rowsReadAtMost() const { return rows_.stride; }
  // Makes each next window row whose source rows are all above row available.
  Status makeRows(std::int32_t available, ResampleRows& rows);
  bool done() const { return next_ == height_; }

 private:
  template <int Channels>
  Status makeRows(std::int32_t available, ResampleRows& rows);

  FilterTaps columns_, rows_;
  std::int32_t fixedStride_ = 0;       // even
  std::vector<std::int16_t> fixedWeights_;  // rows_' weights in fixed point
  std::vector<float> spread_;          // columns_' weights, four times over, for AVX2
  std::vector<float> sum_, four_;
  std::vector<std::int16_t> premultiplied_;  // a ring of source rows, with alpha
  std::vector<std::int32_t> held_;           // the row each slot of the ring holds
  int channels_;
  std::int32_t sourceWidth_, height_;
  std::int32_t next_ = 0;  // the next window row to make
};

// Resizes a picture as geometry says with a filter that weighs neighbours
// (any but Nearest), in single precision, separably: rows first, then
// columns. Pictures with alpha are filtered premultiplied, so transparent
// pixels lend no colour to their neighbours, and keep their alpha.
Result<Bitmap> ResampleBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& geometry);

// The scale of every filter: Nearest by the program's own rule (a picture with
// transparency laid over white, as it always was), the others as ResampleBitmap.
Result<Bitmap> ResizeBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& geometry);

}  // namespace vantrel::imaging

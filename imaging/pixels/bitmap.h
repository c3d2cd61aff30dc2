#pragma once
#include <cstddef>
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bmp_file_header.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// A decoded picture laid out as a BMP file in memory: a 54-byte header
// (file header + BITMAPINFOHEADER), then the pixel rows bottom-up, in
// blue-green-red order (plus alpha for 4 channels), each row padded to 4 bytes.
// For 3 channels file() is a complete 24-bit BMP file, so "BMP bytes" and a
// decoded picture are the same memory.
class Bitmap {
 public:
  static constexpr std::size_t kHeaderSize = BmpFileHeader::kWrittenSize;
  // Largest picture accepted anywhere: 16383 x 16383 pixels.
  static constexpr std::int64_t kMaxPixels = 16383LL * 16383LL;

  // Its memory goes back to the thread's kept buffers (buffer_reuse.h) when
  // it is destroyed.
  Bitmap() = default;
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&&) = default;
  Bitmap& operator=(Bitmap&&) = default;

  // A black (and, with 4 channels, transparent) picture of the given size;
  // fails when the size is not positive or holds more than kMaxPixels pixels.
  // channels is 3 or 4.
  static Result<Bitmap> create(std::int32_t width, std::int32_t height, int channels = 3);
  // The same with undefined pixels, for callers that write every pixel: it
  // may reuse memory a thread kept (buffer_reuse.h). Row padding is zero.
  static Result<Bitmap> createForOverwrite(std::int32_t width, std::int32_t height, int channels = 3);
  // Takes over the bytes of a BMP file laid out exactly as this class lays it
  // out (54-byte header, 24 or 32 bits, uncompressed, bottom-up); fails otherwise.
  static Result<Bitmap> adopt(Bytes bmpFile);
  static std::size_t strideFor(std::int32_t width, int channels) {
    return (static_cast<std::size_t>(width) * channels + 3) & ~std::size_t{3};
  }

  bool empty() const { return file_.bytes().empty(); }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  int channels() const { return channels_; }
  bool hasAlpha() const { return channels_ == 4; }
  std::size_t stride() const { return stride_; }

  // Stored rows: storedRow(0) is the bottom row of the picture.
  std::uint8_t* storedRow(std::int32_t i) { return pixels() + static_cast<std::size_t>(i) * stride_; }
  const std::uint8_t* storedRow(std::int32_t i) const { return pixels() + static_cast<std::size_t>(i) * stride_; }
  // Rows counted from the top of the picture.
  std::uint8_t* row(std::int32_t y) { return storedRow(height_ - 1 - y); }
  const std::uint8_t* row(std::int32_t y) const { return storedRow(height_ - 1 - y); }
  std::uint8_t* pixels() { return file_.bytes().data() + kHeaderSize; }
  const std::uint8_t* pixels() const { return file_.bytes().data() + kHeaderSize; }
  std::size_t pixelBytes() const { return stride_ * static_cast<std::size_t>(height_); }

  // The whole BMP file image (header + rows).
  const Bytes& file() const { return file_.bytes(); }
  Bytes releaseFile() && { return std::move(file_).release(); }

  // Camera data and colour profile of the file it was decoded from; empty for
  // a picture made here.
  PictureMetadata& metadata() { return metadata_; }
  const PictureMetadata& metadata() const { return metadata_; }

 private:
  KeptBuffer file_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int channels_ = 3;
  std::size_t stride_ = 0;
  PictureMetadata metadata_;
};

}  // namespace vantrel::imaging

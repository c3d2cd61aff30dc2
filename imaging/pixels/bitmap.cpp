/*
 * Builds Bitmaps whose storage is a complete BMP file: the header, then padded rows.
 * createForOverwrite checks the size, takes a buffer and writes the header; create does the same
 * and then clears the pixels. adopt accepts existing bytes just when their header describes that
 * same layout, so the rest of the class can rely on one fixed pixel offset.
 */
#include "imaging/pixels/bitmap.h"

#include <cstring>

#include "imaging/pixels/bmp_file_header.h"
#include "imaging/pixels/buffer_reuse.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;

Bitmap::Bitmap(const Bitmap& other)
    : file_(Bytes(other.file_.bytes())),
      width_(other.width_),
      height_(other.height_),
      channels_(other.channels_),
      stride_(other.stride_),
      metadata_(other.metadata_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  // Copies into a temporary first and then moves it in, so a copy that throws leaves this picture
  // unchanged.
  if (this != &other) *this = Bitmap(other);
  return *this;
}

Result<Bitmap> Bitmap::create(std::int32_t width, std::int32_t height, int channels) {
  auto made = createForOverwrite(width, height, channels);
  if (made) std::memset(made->pixels(), 0, made->pixelBytes());
  return made;
}

// Pixel contents are unspecified on return, so the caller must write each pixel; the header and
// row padding are already set.
Result<Bitmap> Bitmap::createForOverwrite(std::int32_t width, std::int32_t height, int channels) {
  if (channels != 3 && channels != 4) return Result<Bitmap>::failure(Tr("不支持的像素格式"));
  if (width <= 0 || height <= 0) return Result<Bitmap>::failure(Tr("图片尺寸无效"));
  // The product is taken in 64 bits, as two large 32-bit sides would overflow before the limit
  // could be checked.
  if (static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Result<Bitmap>::failure(Tr("图片过大(超过 16383×16383 像素)"));
  Bitmap b;
  b.width_ = width;
  b.height_ = height;
  b.channels_ = channels;
  b.stride_ = strideFor(width, channels);
  const std::size_t total = kHeaderSize + b.stride_ * static_cast<std::size_t>(height);
  b.file_ = KeptBuffer(TakeBuffer(total));
  WriteBmpFileHeader(b.file_.bytes().data(), {.fileSize = total <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(total) : 0,
                                      .pixelOffset = kHeaderSize,
                                      .width = width,
                                      .height = height,
                                      .bitCount = static_cast<std::uint16_t>(channels * 8)});
  // Padding is part of the file: it must not carry an earlier picture's bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  if (b.stride_ > rowBytes)
    for (std::int32_t i = 0; i < height; ++i) std::memset(b.storedRow(i) + rowBytes, 0, b.stride_ - rowBytes);
  return b;
}

Result<Bitmap> Bitmap::adopt(Bytes bmpFile) {
  // Too short a buffer is turned away before its header is read.
  const auto h = bmpFile.size() < kHeaderSize ? std::nullopt : ReadBmpFileHeader(bmpFile);
  if (!h) return Result<Bitmap>::failure(Tr("不是本程序布局的 BMP 数据"));
  const std::int32_t width = h->width;
  const std::int32_t height = h->height;
  const int bits = h->bitCount;
  // Requiring a positive height also refuses top-down BMPs, which store it as a negative number.
  if (h->pixelOffset != kHeaderSize || h->infoSize != 40 || h->compression != 0 ||
      (bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
      static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Result<Bitmap>::failure(Tr("不是本程序布局的 BMP 数据"));
  const int channels = bits / 8;
  const std::size_t stride = strideFor(width, channels);
  if (bmpFile.size() < kHeaderSize + stride * static_cast<std::size_t>(height))
    return Result<Bitmap>::failure(Tr("BMP 数据不完整"));
  Bitmap b;
  b.width_ = width;
  b.height_ = height;
  b.channels_ = channels;
  b.stride_ = stride;
  // The check above ensures this can only shorten the buffer: bytes after the last row are
  // dropped, so the file ends with its pixels.
  bmpFile.resize(kHeaderSize + stride * static_cast<std::size_t>(height));
  b.file_ = KeptBuffer(std::move(bmpFile));
  return b;
}

}  // namespace vantrel::imaging

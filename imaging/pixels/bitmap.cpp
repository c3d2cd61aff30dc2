#include "imaging/pixels/bitmap.h"

#include <cstring>

#include "imaging/pixels/buffer_reuse.h"

namespace vantrel::imaging {
namespace {

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

Bitmap::~Bitmap() { GiveBuffer(std::move(file_)); }

Result<Bitmap> Bitmap::create(std::int32_t width, std::int32_t height, int channels) {
  auto made = createForOverwrite(width, height, channels);
  if (made) std::memset(made->pixels(), 0, made->pixelBytes());
  return made;
}

Result<Bitmap> Bitmap::createForOverwrite(std::int32_t width, std::int32_t height, int channels) {
  if (channels != 3 && channels != 4) return Result<Bitmap>::failure("不支持的像素格式");
  if (width <= 0 || height <= 0) return Result<Bitmap>::failure("图片尺寸无效");
  if (static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Result<Bitmap>::failure("图片过大(超过 16383×16383 像素)");
  Bitmap b;
  b.width_ = width;
  b.height_ = height;
  b.channels_ = channels;
  b.stride_ = strideFor(width, channels);
  const std::size_t total = kHeaderSize + b.stride_ * static_cast<std::size_t>(height);
  b.file_ = TakeBuffer(total);
  std::uint8_t* h = b.file_.data();
  std::memset(h, 0, kHeaderSize);
  h[0] = 'B';
  h[1] = 'M';
  put32(h + 2, total <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(total) : 0);
  put32(h + 10, kHeaderSize);
  put32(h + 14, 40);
  put32(h + 18, static_cast<std::uint32_t>(width));
  put32(h + 22, static_cast<std::uint32_t>(height));
  put16(h + 26, 1);
  put16(h + 28, static_cast<std::uint16_t>(channels * 8));
  // Padding is part of the file: it must not carry an earlier picture's bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  if (b.stride_ > rowBytes)
    for (std::int32_t i = 0; i < height; ++i) std::memset(b.storedRow(i) + rowBytes, 0, b.stride_ - rowBytes);
  return b;
}

Result<Bitmap> Bitmap::adopt(Bytes bmpFile) {
  if (bmpFile.size() < kHeaderSize || bmpFile[0] != 'B' || bmpFile[1] != 'M')
    return Result<Bitmap>::failure("不是本程序布局的 BMP 数据");
  const std::uint8_t* h = bmpFile.data();
  const auto width = static_cast<std::int32_t>(get32(h + 18));
  const auto height = static_cast<std::int32_t>(get32(h + 22));
  const int bits = get16(h + 28);
  if (get32(h + 10) != kHeaderSize || get32(h + 14) != 40 || get32(h + 30) != 0 ||
      (bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
      static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Result<Bitmap>::failure("不是本程序布局的 BMP 数据");
  const int channels = bits / 8;
  const std::size_t stride = strideFor(width, channels);
  if (bmpFile.size() < kHeaderSize + stride * static_cast<std::size_t>(height))
    return Result<Bitmap>::failure("BMP 数据不完整");
  Bitmap b;
  b.width_ = width;
  b.height_ = height;
  b.channels_ = channels;
  b.stride_ = stride;
  bmpFile.resize(kHeaderSize + stride * static_cast<std::size_t>(height));
  b.file_ = std::move(bmpFile);
  return b;
}

}  // namespace vantrel::imaging

#include <cstring>

#include "imaging/formats/png/libpng_module.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/png/png_reader.h"
#include "imaging/formats/png/png_writer.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

template <class T>
Result<T> damaged(const std::string& why) {
  return Result<T>::failure(Tr("PNG 文件已损坏: ") + why);
}

// The size from the IHDR chunk, which must come first, right after the
// signature: libpng would also accept unknown chunks before it, and then the
// probe and the decoder would disagree about what a PNG is.
Result<PictureSize> readIhdrSize(ByteView bytes) {
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature, 8) != 0 || PngUint32(bytes.data() + 8) != 13 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return damaged<PictureSize>(Tr("缺少文件头"));
  const std::uint32_t width = PngUint32(bytes.data() + 16);
  const std::uint32_t height = PngUint32(bytes.data() + 20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    return damaged<PictureSize>(Tr("图片尺寸无效"));
  return PictureSize{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

}  // namespace

Result<PictureSize> ProbePng(ByteView bytes) { return readIhdrSize(bytes); }

Result<Bitmap> DecodePngWithLibpng(ByteView bytes) {
  if (auto size = readIhdrSize(bytes); !size) return Result<Bitmap>::failure(size.error());
  auto module = LoadLibpngModule();
  if (!module) return Result<Bitmap>::failure(module.error());
  return module.value()->decode(bytes);
}

Result<Bitmap> DecodePng(ByteView bytes) {
  if (auto plain = ReadPlainPng(bytes)) return std::move(*plain);
  return DecodePngWithLibpng(bytes);
}

Result<Bytes> EncodePng(const Bitmap& bitmap, const EncodeOptions& options) { return WritePng(bitmap, options.effort); }

}  // namespace vantrel::imaging

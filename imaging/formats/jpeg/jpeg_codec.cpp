#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/flatten.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_markers.h"

namespace vantrel::imaging {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A truncated or damaged file must be refused, not filled with grey rows;
// a progressive file with absurdly many scans must not run for minutes.
constexpr int kCheckedDecode = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

std::string libraryMessage(void* handle) {
  const char* text = tjGetErrorStr2(handle);
  return text && *text ? text : "未知错误";
}

template <class T>
Result<T> damaged(void* handle) {
  return Result<T>::failure("JPEG 文件已损坏: " + libraryMessage(handle));
}

struct Header {
  int width = 0;
  int height = 0;
  int colourspace = 0;
};

Result<Header> readHeader(void* handle, ByteView bytes) {
  Header header;
  int subsampling = 0;
  if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &header.width,
                          &header.height, &subsampling, &header.colourspace) != 0)
    return damaged<Header>(handle);
  if (header.width <= 0 || header.height <= 0) return Result<Header>::failure("JPEG 文件已损坏: 图片尺寸无效");
  return header;
}

// The library cannot turn CMYK into RGB itself, so this one path goes through
// a CMYK buffer of its own.
Result<Bitmap> decodeCmyk(void* handle, ByteView bytes, bool inverted, Bitmap picture) {
  const std::size_t pitch = static_cast<std::size_t>(picture.width()) * 4;
  std::vector<std::uint8_t> cmyk(pitch * static_cast<std::size_t>(picture.height()));
  if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), cmyk.data(), picture.width(),
                    static_cast<int>(pitch), picture.height(), TJPF_CMYK, kCheckedDecode) != 0)
    return damaged<Bitmap>(handle);
  CmykToBitmap(cmyk.data(), pitch, inverted, picture);
  return picture;
}

Result<Bytes> compress(const Bitmap& picture, int quality) {
  Handle handle(tjInitCompress());
  if (!handle) return Result<Bytes>::failure("JPEG 编码器无法启动");
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const int status = tjCompress2(handle.get(), picture.pixels(), picture.width(), static_cast<int>(picture.stride()),
                                 picture.height(), TJPF_BGR, &out, &outSize, TJSAMP_420, quality, TJFLAG_BOTTOMUP);
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
  if (status != 0) return Result<Bytes>::failure("JPEG 编码失败: " + libraryMessage(handle.get()));
  Bytes encoded = TakeBuffer(outSize);
  std::copy_n(out, outSize, encoded.data());
  return encoded;
}

}  // namespace

Result<PictureSize> ProbeJpeg(ByteView bytes) {
  Handle handle(tjInitDecompress());
  if (!handle) return Result<PictureSize>::failure("JPEG 解码器无法启动");
  auto header = readHeader(handle.get(), bytes);
  if (!header) return Result<PictureSize>::failure(header.error());
  return PictureSize{header->width, header->height};
}

Result<Bitmap> DecodeJpeg(ByteView bytes) {
  Handle handle(tjInitDecompress());
  if (!handle) return Result<Bitmap>::failure("JPEG 解码器无法启动");
  auto header = readHeader(handle.get(), bytes);
  if (!header) return Result<Bitmap>::failure(header.error());
  // A few bytes declaring a huge picture must not cost its memory first.
  const JpegSegments segments = ReadJpegSegments(bytes);
  if (bytes.size() < LeastCodedBytes(segments, header->width, header->height))
    return Result<Bitmap>::failure("JPEG 文件已损坏: 数据远少于所声明的图片尺寸");
  auto made = Bitmap::createForOverwrite(header->width, header->height, 3);
  if (!made) return made;
  if (header->colourspace == TJCS_CMYK || header->colourspace == TJCS_YCCK)
    return decodeCmyk(handle.get(), bytes, segments.adobe, std::move(made).value());
  Bitmap& picture = made.value();
  // Bottom-up BGR rows with the BMP stride are exactly the Bitmap's pixel array.
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), picture.pixels(),
                    picture.width(), static_cast<int>(picture.stride()), picture.height(), TJPF_BGR,
                    TJFLAG_BOTTOMUP | kCheckedDecode) != 0)
    return damaged<Bitmap>(handle.get());
  return made;
}

Result<Bytes> EncodeJpeg(const Bitmap& bitmap, const EncodeOptions& options) {
  if (options.jpegQuality < 1 || options.jpegQuality > 100)
    return Result<Bytes>::failure("JPEG 质量须在 1 到 100 之间");
  if (!bitmap.hasAlpha()) return compress(bitmap, options.jpegQuality);
  auto flat = FlattenOntoWhite(bitmap);
  if (!flat) return Result<Bytes>::failure(flat.error());
  return compress(flat.value(), options.jpegQuality);
}

}  // namespace vantrel::imaging

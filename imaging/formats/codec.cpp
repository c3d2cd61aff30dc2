#include "imaging/formats/codec.h"

#include <cstring>

#include "imaging/formats/format_codecs.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/formats/png/metadata_png.h"
#include "imaging/formats/tiff/metadata_tiff.h"
#include "imaging/formats/metadata_write.h"

namespace vantrel::imaging {
namespace {

enum class Kind { Unknown, Bmp, Jpeg, Png, Tiff, Gif };

bool startsWith(ByteView bytes, const char* magic, std::size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

Kind sniff(ByteView bytes) {
  if (startsWith(bytes, "BM", 2)) return Kind::Bmp;
  if (startsWith(bytes, "\xFF\xD8\xFF", 3)) return Kind::Jpeg;
  if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return Kind::Png;
  if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4)) return Kind::Tiff;
  if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) return Kind::Gif;
  return Kind::Unknown;
}

constexpr const char* kNotAPicture = "不是可识别的图片";

Result<Bitmap> withMetadata(Result<Bitmap> picture, PictureMetadata (*read)(ByteView), ByteView bytes) {
  if (picture) picture->metadata() = read(bytes);
  return picture;
}

Result<Bytes> encodeAs(const Bitmap& bitmap, int formatCode, const EncodeOptions& options) {
  switch (formatCode) {
    case kBmp: return EncodeBmp(bitmap);
    case kJpeg: return EncodeJpeg(bitmap, options);
    case kGif: return EncodeGif(bitmap);
    case kTiff: return EncodeTiff(bitmap);
    case kPng: return EncodePng(bitmap);
    default: return Result<Bytes>::failure("未知的目标格式");
  }
}

}  // namespace

Result<Bitmap> DecodePicture(ByteView bytes) {
  switch (sniff(bytes)) {
    case Kind::Bmp: return DecodeBmp(bytes);
    case Kind::Jpeg: return withMetadata(DecodeJpeg(bytes), ReadJpegMetadata, bytes);
    case Kind::Png: return withMetadata(DecodePng(bytes), ReadPngMetadata, bytes);
    case Kind::Tiff: return withMetadata(DecodeTiff(bytes), ReadTiffMetadata, bytes);
    case Kind::Gif: return DecodeGif(bytes);
    case Kind::Unknown: break;
  }
  return Result<Bitmap>::failure(kNotAPicture);
}

Result<PictureSize> ProbePictureSize(ByteView bytes) {
  switch (sniff(bytes)) {
    case Kind::Bmp: return ProbeBmp(bytes);
    case Kind::Jpeg: return ProbeJpeg(bytes);
    case Kind::Png: return ProbePng(bytes);
    case Kind::Tiff: return ProbeTiff(bytes);
    case Kind::Gif: return ProbeGif(bytes);
    case Kind::Unknown: break;
  }
  return Result<PictureSize>::failure(kNotAPicture);
}

Result<Bytes> EncodePicture(const Bitmap& bitmap, int formatCode, const EncodeOptions& options,
                            MetadataNotes* notes) {
  if (bitmap.empty()) return Result<Bytes>::failure("没有可编码的图片");
  auto encoded = encodeAs(bitmap, formatCode, options);
  if (encoded && options.keepMetadata) AddMetadata(encoded.value(), formatCode, bitmap.metadata(), notes);
  return encoded;
}

}  // namespace vantrel::imaging

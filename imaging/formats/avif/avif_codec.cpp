#include "imaging/formats/avif/avif_codec.h"

#include <avif/avif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "imaging/formats/borrowed_threads.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/metadata/metadata_blocks.h"
#include "imaging/pixels/turn_picture.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// The speed chosen by measurement with the chosen encoder.
constexpr int kDefaultSpeed = 6;
// Without row-based threads aom gains nothing from more than this (one 12 MP
// picture: 4.0 s on one thread, 1.7 s on three or four, 2.1 s on six).
constexpr int kMostAomThreads = 4;
constexpr int kMostDav1dThreads = 8;

avifCodecChoice choiceOf(Av1Encoder encoder) {
  switch (encoder) {
    case Av1Encoder::Svt: return AVIF_CODEC_CHOICE_SVT;
    case Av1Encoder::Rav1e: return AVIF_CODEC_CHOICE_RAV1E;
    default: return AVIF_CODEC_CHOICE_AOM;
  }
}

template <class T>
Result<T> damaged(avifResult result) {
  return Result<T>::failure(std::string(Tr("AVIF 文件已损坏 (")) + avifResultToString(result) + ")");
}

struct DecoderCloser {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
using Decoder = std::unique_ptr<avifDecoder, DecoderCloser>;

struct ImageCloser {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};

struct EncoderCloser {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

// Parses the container only: sizes and metadata, no AV1 decoding yet.
Result<Decoder> parse(ByteView bytes) {
  Decoder decoder(avifDecoderCreate());
  if (!decoder) return Result<Decoder>::failure(Tr("AVIF 解码器无法启动"));
  decoder->maxThreads = 1;
  decoder->imageSizeLimit = static_cast<std::uint32_t>(Bitmap::kMaxPixels);
  // Files that other readers show are read here too, missing boxes and all.
  decoder->strictFlags = AVIF_STRICT_DISABLED;
  avifResult result = avifDecoderSetIOMemory(decoder.get(), bytes.data(), bytes.size());
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) return damaged<Decoder>(result);
  const avifImage* image = decoder->image;
  if (image->width == 0 || image->height == 0 ||
      std::int64_t{image->width} * image->height > Bitmap::kMaxPixels)
    return Result<Decoder>::failure(Tr("AVIF 图片过大"));
  return decoder;
}

// The Exif item may start with the offset of its TIFF header (ISO/IEC 23008-12).
// libavif hands it over without that offset, so what follows it comes
// first: the TIFF header, or JPEG's "Exif\0\0" in front of it (libheif's and
// libvips' files), which TakeExif passes over.
ByteView tiffOf(const avifRWData& exif) {
  ByteView block(exif.data, exif.size);
  if (block.size() >= 2 && (block[0] == 'I' || block[0] == 'M')) return block;
  if (block.size() >= 6 && std::memcmp(block.data(), "Exif\0\0", 6) == 0) return block;
  if (block.size() < 4) return {};
  const std::uint64_t offset = std::uint64_t{block[0]} << 24 | block[1] << 16 | block[2] << 8 | block[3];
  return offset <= block.size() - 4 ? block.subspan(4 + offset) : ByteView{};
}

PictureMetadata readMetadata(const avifImage& image) {
  PictureMetadata metadata;
  if (image.icc.size) metadata.icc.assign(image.icc.data, image.icc.data + image.icc.size);
  if (image.xmp.size) metadata.xmp.assign(image.xmp.data, image.xmp.data + image.xmp.size);
  if (image.exif.size) TakeExif(tiffOf(image.exif), metadata);
  return metadata;
}

// The part of the coded picture a clean aperture box shows; the whole picture
// when there is no box or when its numbers do not make a rectangle inside it
// (the box is then ignored, as a viewer that does not read it would).
struct Aperture {
  avifCropRect rect;
  bool ignored = false;
};

Aperture apertureOf(const avifImage& image) {
  const avifCropRect whole{0, 0, image.width, image.height};
  if (!(image.transformFlags & AVIF_TRANSFORM_CLAP)) return {whole};
  avifCropRect rect{};
  avifDiagnostics diagnostics;
  avifDiagnosticsClearError(&diagnostics);
  if (!avifCropRectConvertCleanApertureBox(&rect, &image.clap, image.width, image.height, image.yuvFormat,
                                           &diagnostics) ||
      rect.width == 0 || rect.height == 0)
    return {whole, true};
  return {rect};
}

int orientationOf(const avifImage& image) {
  const int turns = image.transformFlags & AVIF_TRANSFORM_IROT ? image.irot.angle : 0;
  const int mirror = image.transformFlags & AVIF_TRANSFORM_IMIR ? (image.imir.mode == 0 ? 1 : 2) : 0;
  return OrientationOfTransform(turns, mirror);
}

// The rotation and mirroring boxes that show the picture as an EXIF orientation says.
void setTransform(avifImage& image, int orientation) {
  static constexpr struct {
    int turns;
    int mode;  // -1: no mirroring
  } kBoxes[9] = {{0, -1}, {0, -1}, {0, 1}, {2, -1}, {0, 0}, {1, 0}, {3, -1}, {3, 0}, {1, -1}};
  const auto boxes = kBoxes[orientation >= 1 && orientation <= 8 ? orientation : 1];
  image.transformFlags &= ~(AVIF_TRANSFORM_IROT | AVIF_TRANSFORM_IMIR);
  if (boxes.turns) {
    image.transformFlags |= AVIF_TRANSFORM_IROT;
    image.irot.angle = static_cast<std::uint8_t>(boxes.turns);
  }
  if (boxes.mode >= 0) {
    image.transformFlags |= AVIF_TRANSFORM_IMIR;
    image.imir.mode = static_cast<std::uint8_t>(boxes.mode);
  }
}

void setMetadata(avifImage& image, const PictureMetadata& metadata) {
  if (!metadata.icc.empty()) avifImageSetProfileICC(&image, metadata.icc.data(), metadata.icc.size());
  if (!metadata.xmp.empty()) avifImageSetMetadataXMP(&image, metadata.xmp.data(), metadata.xmp.size());
  if (metadata.exif.empty()) return;
  // The boxes carry the orientation and the EXIF says 1, so that no viewer
  // turns the picture twice; our reader applies the boxes.
  Bytes upright = metadata.exif;
  SetExifOrientationUpright(upright);
  avifImageSetMetadataExif(&image, upright.data(), upright.size());
  setTransform(image, ExifOrientation(metadata.exif));
}

}  // namespace

int AvifQuantizerForQuality(int quality) {
  return ((100 - std::clamp(quality, 0, 100)) * 63 + 50) / 100;
}

int AvifSpeedForEffort(int effort) { return effort >= 1 && effort <= 9 ? 10 - effort : kDefaultSpeed; }

Result<PictureSize> ProbeAvif(ByteView bytes) {
  auto decoder = parse(bytes);
  if (!decoder) return Result<PictureSize>::failure(decoder.error());
  const avifImage& image = *decoder.value()->image;
  const avifCropRect shown = apertureOf(image).rect;
  const auto width = static_cast<std::int32_t>(shown.width), height = static_cast<std::int32_t>(shown.height);
  // The size of the picture once it is cut and turned as its boxes say.
  if (orientationOf(image) >= 5) return PictureSize{height, width};
  return PictureSize{width, height};
}

Result<Bitmap> DecodeAvif(ByteView bytes) {
  MetadataNotes notes;
  return DecodeAvifNoting(bytes, notes);
}

Result<Bitmap> DecodeAvifNoting(ByteView bytes, MetadataNotes& notes) {
  auto parsed = parse(bytes);
  if (!parsed) return Result<Bitmap>::failure(parsed.error());
  avifDecoder* decoder = parsed.value().get();
  // dav1d's pictures are the same whatever its threads, which it starts here.
  const BorrowedThreads threads(LentToDecoder(), kMostDav1dThreads);
  decoder->maxThreads = threads.threads();
  const avifResult result = avifDecoderNextImage(decoder);
  if (result != AVIF_RESULT_OK) return damaged<Bitmap>(result);
  const avifImage& coded = *decoder->image;
  // Only the clean aperture is converted: a view on the decoded planes.
  const Aperture aperture = apertureOf(coded);
  if (aperture.ignored) notes.push_back(Tr("AVIF 的显示区域 (clap) 无效, 已显示整幅图片"));
  std::unique_ptr<avifImage, ImageCloser> view(avifImageCreateEmpty());
  if (!view) return Result<Bitmap>::failure(Tr("AVIF 解码器无法启动"));
  if (const avifResult cut = avifImageSetViewRect(view.get(), &coded, &aperture.rect); cut != AVIF_RESULT_OK)
    return damaged<Bitmap>(cut);
  const avifImage& image = *view;
  const int channels = image.alphaPlane ? 4 : 3;
  auto made = Bitmap::createForOverwrite(static_cast<std::int32_t>(image.width),
                                         static_cast<std::int32_t>(image.height), channels);
  if (!made) return made;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, &image);
  rgb.format = channels == 4 ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
  rgb.depth = 8;
  rgb.pixels = made->pixels();
  rgb.rowBytes = static_cast<std::uint32_t>(made->stride());
  if (const avifResult converted = avifImageYUVToRGB(&image, &rgb); converted != AVIF_RESULT_OK)
    return damaged<Bitmap>(converted);
  // The rows came top-down into a bottom-up picture: mirroring them puts them
  // in place, then the file's own boxes turn it upright.
  auto upright = TurnPicture(TurnPicture(std::move(made).value(), 4).value(), orientationOf(coded));
  if (!upright) return upright;
  upright->metadata() = readMetadata(coded);
  SetExifOrientationUpright(upright->metadata().exif);
  return upright;
}

Result<Bytes> EncodeAvif(const Bitmap& bitmap, const EncodeOptions& options) {
  return EncodeAvifWith(kChosenAv1Encoder, bitmap, options);
}

Result<Bytes> EncodeAvifWith(Av1Encoder av1, const Bitmap& bitmap, const EncodeOptions& options) {
  if (options.avifQuality < 0 || options.avifQuality > 100) return Result<Bytes>::failure(Tr("AVIF 质量须在 0 到 100 之间"));
  // Chroma at full resolution for lossless and for the highest qualities, as libvips does.
  const bool fullChroma = options.lossless || options.avifQuality >= 90;
  std::unique_ptr<avifImage, ImageCloser> image(
      avifImageCreate(static_cast<std::uint32_t>(bitmap.width()), static_cast<std::uint32_t>(bitmap.height()), 8,
                      fullChroma ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420));
  if (!image) return Result<Bytes>::failure(Tr("AVIF 编码器无法启动"));
  image->yuvRange = AVIF_RANGE_FULL;
  image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
  image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  if (options.lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;

  // libavif reads rows from the top; the Bitmap keeps them from the bottom.
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * bitmap.channels();
  avifResult result;
  {
    KeptBuffer topDown(TakeBuffer(rowBytes * static_cast<std::size_t>(bitmap.height())));
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
      std::memcpy(topDown.bytes().data() + y * rowBytes, bitmap.row(y), rowBytes);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = bitmap.hasAlpha() ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = topDown.bytes().data();
    rgb.rowBytes = static_cast<std::uint32_t>(rowBytes);
    result = avifImageRGBToYUV(image.get(), &rgb);
  }  // the rows go back before the encoder runs
  if (result != AVIF_RESULT_OK) return Result<Bytes>::failure(std::string(Tr("AVIF 编码失败 (")) + avifResultToString(result) + ")");
  if (options.keepMetadata) setMetadata(*image, bitmap.metadata());

  std::unique_ptr<avifEncoder, EncoderCloser> encoder(avifEncoderCreate());
  if (!encoder) return Result<Bytes>::failure(Tr("AVIF 编码器无法启动"));
  // SVT-AV1 has no lossless mode; aom does.
  encoder->codecChoice = options.lossless ? AVIF_CODEC_CHOICE_AOM : choiceOf(av1);
  // Idle workers of the run lend aom their share. Its row-based threads
  // would change the bytes from those one thread writes; without them (tiles,
  // the loop filters) a picture comes out the same whatever it was lent.
  const bool aom = encoder->codecChoice == AVIF_CODEC_CHOICE_AOM;
  const BorrowedThreads threads(options, aom ? kMostAomThreads : 1);
  encoder->maxThreads = threads.threads();
  if (aom && encoder->maxThreads > 1) avifEncoderSetCodecSpecificOption(encoder.get(), "row-mt", "0");
  encoder->speed = AvifSpeedForEffort(options.effort);
  const int quantizer = options.lossless ? 0 : AvifQuantizerForQuality(options.avifQuality);
  encoder->minQuantizer = encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
  avifRWData output = AVIF_DATA_EMPTY;
  result = avifEncoderWrite(encoder.get(), image.get(), &output);
  if (result != AVIF_RESULT_OK) {
    avifRWDataFree(&output);
    return Result<Bytes>::failure(std::string(Tr("AVIF 编码失败 (")) + avifResultToString(result) + ")");
  }
  Bytes encoded = TakeBuffer(output.size);
  std::copy_n(output.data, output.size, encoded.data());
  avifRWDataFree(&output);
  return encoded;
}

}  // namespace vantrel::imaging

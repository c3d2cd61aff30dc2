#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "translation/reason.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "imaging/formats/tiff/tiff_memory.h"
#include "imaging/formats/tiff/tiff_samples.h"
#include "imaging/pixels/abandon.h"
#include "imaging/pixels/cmyk.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::size_t kStripBytes = 256 << 10;

template <class T>
Result<T> damaged(const std::string& why) {
  return Result<T>::failure(Tr("TIFF 文件已损坏: ") + why);
}

using tiff::Shape;

// How many bytes one stored byte can unpack to, where the compression bounds
// it (a PackBits run, the longest LZW string over its shortest code, deflate's
// limit); 0 where it does not.
std::uint64_t maxUnpacking(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    default: return 0;
  }
}

// A few bytes declaring a huge picture must not cost its memory first.
bool holdsTooLittle(const Shape& s, std::size_t fileSize) {
  const std::uint64_t ratio = maxUnpacking(s.compression);
  const std::uint64_t storedBytes = static_cast<std::uint64_t>(s.width) * s.height * s.samples * s.bits / 8;
  return ratio != 0 && storedBytes / ratio > fileSize;
}

// 8-bit RGB or RGB + straight alpha in strips, top row first: what this
// program writes and most tools do. Its rows are read as stored, bit for bit.
// An alpha sample of unspecified kind counts as straight: ImageMagick writes
// such files with straight colour and reads them back that way.
bool isPlainRgb(const Shape& s) {
  const bool opaque = s.samples == 3 && s.extraCount == 0;
  const bool straightAlpha = s.samples == 4 && s.extraCount == 1 && s.firstExtra != EXTRASAMPLE_ASSOCALPHA;
  return s.photometric == PHOTOMETRIC_RGB && s.bits == 8 && (opaque || straightAlpha) &&
         s.planar == PLANARCONFIG_CONTIG && s.orientation == ORIENTATION_TOPLEFT && !s.tiled;
}

Result<Bitmap> readPlainRgb(TiffMemory& memory, const Shape& shape) {
  auto made = Bitmap::create(static_cast<std::int32_t>(shape.width), static_cast<std::int32_t>(shape.height),
                             shape.samples);
  if (!made) return made;
  Bitmap& picture = made.value();
  if (TIFFScanlineSize64(memory.tiff()) > static_cast<std::uint64_t>(picture.stride()))
    return damaged<Bitmap>(Tr("行数据长度与图片宽度不符"));
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    std::uint8_t* row = picture.row(y);
    if (TIFFReadScanline(memory.tiff(), row, static_cast<std::uint32_t>(y), 0) < 0)
      return damaged<Bitmap>(memory.error(Tr("读取行数据失败")));
    for (std::int32_t x = 0; x < picture.width(); ++x, row += shape.samples) std::swap(row[0], row[2]);
  }
  return made;
}

// Palette, YCbCr, bilevel and the other layouts go through libtiff's RGBA
// reader, which needs a raster of its own and hands back premultiplied colour.
Result<Bitmap> readThroughRgba(TiffMemory& memory) {
  char message[1024] = {};
  TIFFRGBAImage image;
  if (!TIFFRGBAImageBegin(&image, memory.tiff(), 1, message))
    return Result<Bitmap>::failure(translation::ReasonWith(Tr("不支持的 TIFF 图片"), message));
  const int channels = image.alpha ? 4 : 3;
  auto made = Bitmap::create(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), channels);
  if (!made) {
    TIFFRGBAImageEnd(&image);
    return made;
  }
  Bitmap& picture = made.value();
  // Left uninitialised: a damaged file stops libtiff early, and untouched
  // pages of a huge raster then cost nothing.
  auto raster = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(image.width) * image.height);
  image.req_orientation = ORIENTATION_BOTLEFT;  // the Bitmap's row order
  const bool read = TIFFRGBAImageGet(&image, raster.get(), image.width, image.height) != 0;
  TIFFRGBAImageEnd(&image);
  if (!read) return damaged<Bitmap>(memory.error(Tr("读取像素失败")));
  for (std::int32_t i = 0; i < picture.height(); ++i) {
    const std::uint32_t* in = raster.get() + static_cast<std::size_t>(i) * image.width;
    std::uint8_t* out = picture.storedRow(i);
    for (std::int32_t x = 0; x < picture.width(); ++x, out += channels) {
      const std::uint32_t p = in[x];
      const unsigned r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
      if (channels == 3) {
        out[0] = static_cast<std::uint8_t>(b);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(r);
        continue;
      }
      auto straight = [a](unsigned c) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255u + a / 2) / a));
      };
      out[0] = straight(b);
      out[1] = straight(g);
      out[2] = straight(r);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return made;
}

}  // namespace

Result<PictureSize> ProbeTiff(ByteView bytes) {
  auto memory = TiffMemory::openForReading(bytes);
  if (!memory->tiff()) return damaged<PictureSize>(memory->error(Tr("无法读取文件头")));
  const Shape shape = tiff::ReadShape(memory->tiff());
  if (shape.width == 0 || shape.height == 0 || shape.width > 0x7FFFFFFFu || shape.height > 0x7FFFFFFFu)
    return damaged<PictureSize>(Tr("图片尺寸无效"));
  return PictureSize{static_cast<std::int32_t>(shape.width), static_cast<std::int32_t>(shape.height)};
}

Result<Bitmap> DecodeTiff(ByteView bytes) {
  auto memory = TiffMemory::openForReading(bytes);
  if (!memory->tiff()) return damaged<Bitmap>(memory->error(Tr("无法读取文件头")));
  const Shape shape = tiff::ReadShape(memory->tiff());
  if (shape.width == 0 || shape.height == 0 ||
      static_cast<std::uint64_t>(shape.width) * shape.height > static_cast<std::uint64_t>(Bitmap::kMaxPixels))
    return Result<Bitmap>::failure(Tr("TIFF 图片尺寸无效或过大"));
  if (holdsTooLittle(shape, bytes.size())) return damaged<Bitmap>(Tr("数据远少于所声明的图片尺寸"));
  if (isPlainRgb(shape)) return readPlainRgb(*memory, shape);
  if (tiff::ReadsDirectly(shape)) {
    // CMYK goes through the file's own profile into sRGB where it has a usable
    // one, through the plain formula otherwise.
    std::optional<CmykToSrgb> profile;
    if (tiff::ColourSamples(shape) == 4) {
      std::uint32_t length = 0;
      void* data = nullptr;
      if (TIFFGetField(memory->tiff(), TIFFTAG_ICCPROFILE, &length, &data) && data)
        if (auto made = CmykToSrgb::make(ByteView(static_cast<const std::uint8_t*>(data), length), false))
          profile = std::move(made).value();
    }
    const tiff::CmykRow cmykRow = [&](const std::uint8_t* cmyk, std::size_t pixels, std::uint8_t* out,
                                      std::size_t outStep) {
      if (profile) profile->convert(cmyk, pixels, out, outStep);
      else PlainCmykRow(cmyk, pixels, false, out, outStep);
    };
    return tiff::ReadSamples(*memory, shape, cmykRow);
  }
  return readThroughRgba(*memory);
}

Result<Bytes> EncodeTiff(const Bitmap& bitmap, const EncodeOptions&) {
  auto memory = TiffMemory::openForWriting();
  TIFF* tiff = memory->tiff();
  if (!tiff) return Result<Bytes>::failure(memory->error(Tr("TIFF 编码器无法启动")));
  const int channels = bitmap.channels();
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(bitmap.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(bitmap.height()));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (channels == 4) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  // LZW with the horizontal predictor: every TIFF reader knows it, and on
  // photographs it writes as fast as Deflate at level 1 and smaller.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * channels;
  const auto rowsPerStrip = static_cast<std::uint32_t>(std::max<std::size_t>(1, kStripBytes / rowBytes));
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  // The predictor and the compressor work in the row they are given: hand
  // them a copy, turned from BGR to RGB on the way.
  std::vector<std::uint8_t> row(rowBytes);
  for (std::int32_t y = 0; y < bitmap.height(); ++y) {
    if (ShouldAbandon()) return Result<Bytes>::failure(Tr(kAbandoned));
    const std::uint8_t* in = bitmap.row(y);
    std::copy(in, in + rowBytes, row.begin());
    for (std::size_t x = 0; x < rowBytes; x += static_cast<std::size_t>(channels)) std::swap(row[x], row[x + 2]);
    if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
      return Result<Bytes>::failure(Tr("TIFF 编码失败: ") + memory->error(Tr("写入行数据失败")));
  }
  if (!memory->finish()) return Result<Bytes>::failure(Tr("TIFF 编码失败: ") + memory->error(Tr("写入目录失败")));
  return std::move(memory->written());
}

}  // namespace vantrel::imaging

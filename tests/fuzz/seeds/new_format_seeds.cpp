// WebP, AVIF, JPEG XL and HEIF seeds, written with the libraries: still and
// animated, lossy and lossless, alpha, deeper samples, turned pictures and
// metadata, each small enough for many runs a second.
#include <avif/avif.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <string>

#include "fuzz/seeds/seeds.h"
#include "imaging/formats/codec.h"
#include "support/heif_files.h"

namespace vantrel::fuzz::seeds {
namespace {

using imaging::Bitmap;

// TestPixels laid into a Bitmap, with a small EXIF block saying orientation 6.
Bitmap picture(int width, int height, int channels, bool withMetadata) {
  Bitmap b = Bitmap::create(width, height, channels).value();
  const Bytes rows = TestPixels(width, height, channels);
  // Copied row by row because the source rows are packed and the Bitmap's rows may be padded.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(y) * width * channels, width * channels, b.row(y));
  if (withMetadata) {
    // IFD0 with one entry: Orientation = 6.
    b.metadata().exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    b.metadata().xmp.assign(xmp.begin(), xmp.end());
  }
  return b;
}

// Feeds two frames, at 0 and 100 ms, to libwebp's animation encoder and returns the assembled
// file, or empty Bytes if assembling fails.
Bytes animatedWebp() {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(24, 16, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  Bytes file;
  for (int frame = 0; frame < 2; ++frame) {
    WebPPicture pic;
    WebPPictureInit(&pic);
    pic.width = 24;
    pic.height = 16;
    // Has to be set before the import, which then fills the ARGB buffer instead of the YUV planes.
    pic.use_argb = 1;
    const Bytes rows = TestPixels(24, 16, 4);
    WebPPictureImportRGBA(&pic, rows.data(), 24 * 4);
    WebPAnimEncoderAdd(encoder, &pic, frame * 100, &config);
    WebPPictureFree(&pic);
  }
  // A null frame ends the input. Its timestamp gives the last frame its duration: 200 - 100 = 100
  // ms.
  WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
  WebPData data;
  WebPDataInit(&data);
  // The bytes are copied out here because WebPDataClear frees the encoder's buffer just below.
  if (WebPAnimEncoderAssemble(encoder, &data)) file.assign(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return file;
}

// AVIF at 10 or 12 bits, which our writer never makes; with a clean aperture
// box (cut 2 pixels off every side) when asked.
Bytes deepAvif(int depth, avifPixelFormat yuv, bool clap = false) {
  avifImage* image = avifImageCreate(20, 12, static_cast<std::uint32_t>(depth), yuv);
  avifImageAllocatePlanes(image, AVIF_PLANES_ALL);
  // YUV400 is grey and has a luma plane only, so there are no chroma planes to fill.
  const int planes = yuv == AVIF_PIXEL_FORMAT_YUV400 ? 1 : 3;
  for (int p = 0; p < planes; ++p) {
    // 4:2:0 halves both chroma dimensions, so planes 1 and 2 are 10x6 beside a 20x12 luma plane.
    const std::uint32_t w = p && yuv == AVIF_PIXEL_FORMAT_YUV420 ? 10 : 20, h = p && yuv == AVIF_PIXEL_FORMAT_YUV420 ? 6 : 12;
    for (std::uint32_t y = 0; y < h; ++y) {
      // yuvRowBytes counts bytes, so the row is found on the byte pointer before the cast. Samples
      // deeper than 8 bits take two bytes each.
      auto* row = reinterpret_cast<std::uint16_t*>(image->yuvPlanes[p] + y * image->yuvRowBytes[p]);
      // The shift spreads an 8-bit pattern over the deeper range and the mask wraps what
      // overflows. At 10 bits, x = 7 in the first luma row gives 259 << 2 = 1036, which wraps to
      // 12.
      for (std::uint32_t x = 0; x < w; ++x) row[x] = static_cast<std::uint16_t>(((x * 37 + y * 11 + p * 5) << (depth - 8)) & ((1 << depth) - 1));
    }
  }
  if (clap) {
    // 2 + 16 + 2 = 20 across and 2 + 8 + 2 = 12 down. The offsets are even because 4:2:0 chroma
    // cannot be cut at an odd pixel.
    const avifCropRect rect{2, 2, 16, 8};
    avifDiagnostics diagnostics;
    // The flag is what makes the encoder write the box, so it is set only when the rectangle
    // converted.
    if (avifCleanApertureBoxConvertCropRect(&image->clap, &rect, 20, 12, yuv, &diagnostics))
      image->transformFlags |= AVIF_TRANSFORM_CLAP;
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData out = AVIF_DATA_EMPTY;
  Bytes file;
  // A failed encode leaves file empty. On success the bytes are copied before avifRWDataFree
  // releases them.
  if (avifEncoderWrite(encoder, image, &out) == AVIF_RESULT_OK) file.assign(out.data, out.data + out.size);
  avifRWDataFree(&out);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return file;
}

// Fills the description that testing::WriteHeic encodes. The pixels have four channels exactly
// when alpha is set, so the two must change together.
testing::HeifPicture heifPicture(int width, int height, bool alpha, int orientation) {
  testing::HeifPicture p;
  p.width = width;
  p.height = height;
  p.alpha = alpha;
  p.orientation = orientation;
  p.quality = 50;
  const Bytes rows = TestPixels(width, height, alpha ? 4 : 3);
  p.pixels.assign(rows.begin(), rows.end());
  return p;
}

}  // namespace

void MakeNewFormatSeeds(const std::filesystem::path& out) {
  imaging::EncodeOptions lossless;
  lossless.lossless = true;
  imaging::EncodeOptions fast;
  // Low effort keeps the lossy AVIF and JPEG XL encodes quick; the lossless ones run at the
  // default effort.
  fast.effort = 1;
  for (int channels : {3, 4})
    for (bool metadata : {false, true}) {
      // Runs for each pairing of 3 or 4 channels with and without metadata. The name carries both,
      // as in lossy-4-metadata.webp, so no pairing overwrites another.
      const Bitmap b = picture(24, 16, channels, metadata);
      const std::string name = std::to_string(channels) + (metadata ? "-metadata" : "");
      Write(out / "webp", "lossy-" + name + ".webp", imaging::EncodePicture(b, imaging::Format::Webp, {}).value());
      Write(out / "webp", "lossless-" + name + ".webp", imaging::EncodePicture(b, imaging::Format::Webp, lossless).value());
      Write(out / "avif", "lossy-" + name + ".avif", imaging::EncodePicture(b, imaging::Format::Avif, fast).value());
      Write(out / "jxl", "lossy-" + name + ".jxl", imaging::EncodePicture(b, imaging::Format::Jxl, fast).value());
      Write(out / "jxl", "lossless-" + name + ".jxl", imaging::EncodePicture(b, imaging::Format::Jxl, lossless).value());
    }
  Write(out / "webp", "animated.webp", animatedWebp());
  Write(out / "avif", "10-bit-420.avif", deepAvif(10, AVIF_PIXEL_FORMAT_YUV420));
  Write(out / "avif", "12-bit-444.avif", deepAvif(12, AVIF_PIXEL_FORMAT_YUV444));
  Write(out / "avif", "10-bit-grey.avif", deepAvif(10, AVIF_PIXEL_FORMAT_YUV400));
  Write(out / "avif", "10-bit-420-clap.avif", deepAvif(10, AVIF_PIXEL_FORMAT_YUV420, true));
  // HEIF files come from the test support writer, not from EncodePicture. The last argument is the
  // orientation: 1 leaves the picture as stored, while 6 and 2 make the turned and mirrored seeds.
  Write(out / "heif", "plain.heic", testing::WriteHeic(heifPicture(24, 16, false, 1)));
  Write(out / "heif", "alpha-turned.heic", testing::WriteHeic(heifPicture(24, 16, true, 6)));
  Write(out / "heif", "mirrored.heic", testing::WriteHeic(heifPicture(16, 24, false, 2)));
}

}  // namespace vantrel::fuzz::seeds

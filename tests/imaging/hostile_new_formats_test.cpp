// Hostile WebP, AVIF, JPEG XL and HEIF files: a declared picture far over the
// limit, data cut short, a metadata block far larger than the file. Each is
// measured in a child process, as the other hostile inputs are: refused with
// a reason (or, for a metadata block, read without it), cheaply.
#include <gtest/gtest.h>

#include <jxl/encode_cxx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/avif/avif_codec.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/heif/heif_codec.h"
#include "imaging/formats/jxl/jxl_codec.h"
#include "imaging/formats/webp/webp_codec.h"
#include "jxl_test_files.h"
#include "support/heif_files.h"
#include "support/resource_use.h"

namespace vantrel::imaging {
namespace {

constexpr double kCpuLimitSeconds = 1.0;
constexpr std::size_t kMemoryLimitBytes = 64u << 20;

using Decoder = Result<Bitmap> (*)(ByteView);

struct Hostile {
  const char* name;
  Decoder decode;
  Bytes bytes;
  bool mayDecode = false;  // a metadata block too large may be dropped instead
};

void expectCheap(const Hostile& file) {
  const auto use = vantrel::testing::MeasureInChild([&] {
    auto decoded = file.decode(file.bytes);
    if (decoded) return std::string("decoded");
    return decoded.error().empty() ? std::string("refused without a reason") : "refused: " + decoded.error();
  });
  ASSERT_TRUE(use.finished) << file.name << ": the child crashed or was killed";
  const bool refused = use.outcome.rfind("refused: ", 0) == 0;
  EXPECT_TRUE(refused || (file.mayDecode && use.outcome == "decoded")) << file.name << ": " << use.outcome;
  EXPECT_LT(use.cpuSeconds, kCpuLimitSeconds) << file.name;
  EXPECT_LT(use.peakBytes, kMemoryLimitBytes) << file.name;
  std::printf("  %-52s %8.3f s %8.1f MB  %s\n", file.name, use.cpuSeconds, use.peakBytes / 1048576.0,
              use.outcome.c_str());
}

void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Every ispe box of an ISO-BMFF file made to say width x height.
Bytes withSpatialExtent(Bytes file, std::uint32_t width, std::uint32_t height) {
  for (std::size_t at = 0; at + 16 <= file.size(); ++at)
    if (std::memcmp(file.data() + at, "ispe", 4) == 0) {
      put32be(file, at + 8, width);
      put32be(file, at + 12, height);
    }
  return file;
}

std::size_t find(const Bytes& file, const Bytes& what) {
  return static_cast<std::size_t>(std::search(file.begin(), file.end(), what.begin(), what.end()) - file.begin());
}

// A small TIFF-structured EXIF block followed by padding, size bytes in all.
Bytes largeExif(std::size_t size) {
  Bytes exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  exif.resize(size, 0x5A);
  return exif;
}

Bitmap photo() { return testing::NaturalPicture(1024, 768, 3); }

// A JPEG XL codestream whose header declares side x side pixels, and nothing after.
Bytes jxlDeclaring(std::uint32_t side) {
  std::vector<bool> bits;
  auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bits.push_back((value >> i) & 1);
  };
  put(0, 1);           // not small
  put(2, 2);           // height: 18 bits + 1
  put(side - 1, 18);
  put(1, 3);           // ratio 1:1
  put(1, 1);           // all metadata at defaults
  Bytes out = {0xFF, 0x0A};
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= static_cast<std::uint8_t>(bits[i + j] << j);
    out.push_back(byte);
  }
  return out;
}

// A JPEG XL file with an Exif box brotli-compressed from size zero bytes.
Bytes jxlWithInflatingExif(std::size_t size) {
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  JxlEncoderUseContainer(encoder.get(), JXL_TRUE);
  JxlEncoderUseBoxes(encoder.get());
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = info.ysize = 8;
  info.bits_per_sample = 8;
  JxlEncoderSetBasicInfo(encoder.get(), &info);
  JxlColorEncoding srgb;
  JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
  JxlEncoderSetColorEncoding(encoder.get(), &srgb);
  const Bytes box(size, 0);
  EXPECT_EQ(JxlEncoderAddBox(encoder.get(), "Exif", box.data(), box.size(), JXL_TRUE), JXL_ENC_SUCCESS);
  JxlEncoderCloseBoxes(encoder.get());
  const Bytes pixels(8 * 8 * 3, 100);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  JxlEncoderAddImageFrame(JxlEncoderFrameSettingsCreate(encoder.get(), nullptr), &format, pixels.data(), pixels.size());
  const Bytes file = testing::FinishJxl(encoder.get());
  return file;
}

TEST(HostileNewFormats, HugeDeclaredSizesAreRefusedCheaply) {
  Bitmap small = testing::NaturalPicture(16, 16, 3);
  small.metadata().exif = largeExif(64);
  // A WebP with metadata has the extended header, whose canvas size is patched.
  Bytes webp = EncodePicture(small, Format::Webp).value();
  ASSERT_EQ(std::memcmp(webp.data() + 12, "VP8X", 4), 0);
  for (std::size_t at : {24u, 27u}) webp[at] = 0x9F, webp[at + 1] = 0x86, webp[at + 2] = 0x01;  // 99999
  vantrel::testing::HeifPicture heif;
  heif.width = heif.height = 16;
  heif.pixels.assign(16 * 16 * 3, 90);
  for (const Hostile& file : std::vector<Hostile>{
           {"WebP canvas of 100000 x 100000", DecodeWebp, webp},
           {"AVIF declaring 100000 x 100000", DecodeAvif, withSpatialExtent(EncodeAvif(small, {}).value(), 100000, 100000)},
           {"AVIF declaring 16384 x 16384", DecodeAvif, withSpatialExtent(EncodeAvif(small, {}).value(), 16384, 16384)},
           {"JPEG XL declaring 100000 x 100000", DecodeJxl, jxlDeclaring(100000)},
           // Found by the fuzzer: within the pixel limit, no frame; once 3.5 s and 1 GB.
           {"JPEG XL header of 1 x 235875981 alone (14 bytes)", DecodeJxl,
            {0xFF, 0x0A, 0x66, 0x74, 0x79, 0x70, 0x00, 0x00, 0x00, 0x79, 0x73, 0x03, 0xC1, 0x4A}},
           {"HEIF declaring 100000 x 100000", DecodeHeif, withSpatialExtent(vantrel::testing::WriteHeic(heif), 100000, 100000)},
       })
    expectCheap(file);
}

TEST(HostileNewFormats, TruncatedFilesAreRefusedCheaply) {
  const Bitmap source = photo();
  vantrel::testing::HeifPicture heif;
  heif.width = source.width();
  heif.height = source.height();
  heif.quality = 50;
  heif.pixels.assign(static_cast<std::size_t>(source.width()) * source.height() * 3, 0);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      for (int c = 0; c < 3; ++c) heif.pixels[(y * source.width() + x) * 3 + c] = static_cast<std::uint8_t>(testing::PixelAt(source, x, y)[c]);
  const Bytes webp = EncodeWebp(source, {}).value(), avif = EncodeAvif(source, {}).value(),
              jxl = EncodeJxl(source, {}).value(), heic = vantrel::testing::WriteHeic(heif);
  for (const Hostile& file : std::vector<Hostile>{
           {"WebP 1024 x 768 cut in half", DecodeWebp, testing::Prefix(webp, webp.size() / 2)},
           {"AVIF 1024 x 768 cut in half", DecodeAvif, testing::Prefix(avif, avif.size() / 2)},
           {"JPEG XL 1024 x 768 cut in half", DecodeJxl, testing::Prefix(jxl, jxl.size() / 2)},
           {"HEIF 1024 x 768 cut in half", DecodeHeif, testing::Prefix(heic, heic.size() / 2)},
       })
    expectCheap(file);
}

TEST(HostileNewFormats, MetadataFarLargerThanTheFileCostsLittle) {
  Bitmap small = testing::NaturalPicture(16, 16, 3);
  small.metadata().exif = largeExif(64);
  // The EXIF chunk, last in the file, claims 2 GB.
  Bytes webp = EncodePicture(small, Format::Webp).value();
  const std::size_t exifChunk = find(webp, {'E', 'X', 'I', 'F'});
  ASSERT_LT(exifChunk, webp.size());
  put32be(webp, exifChunk + 4, 0);
  webp[exifChunk + 4] = 0xF0, webp[exifChunk + 5] = 0xFF, webp[exifChunk + 6] = 0xFF, webp[exifChunk + 7] = 0x7F;

  // Metadata items cut off in the middle of their data.
  small.metadata().exif = largeExif(300000);
  const Bytes avif = EncodeAvif(small, {}).value();
  const std::size_t avifExif = find(avif, {'I', 'I', 42, 0, 8, 0});
  ASSERT_LT(avifExif, avif.size());
  vantrel::testing::HeifPicture heif;
  heif.width = heif.height = 16;
  heif.pixels.assign(16 * 16 * 3, 90);
  heif.exif = largeExif(300000);
  const Bytes heic = vantrel::testing::WriteHeic(heif);
  const std::size_t heicExif = find(heic, {'I', 'I', 42, 0, 8, 0});
  ASSERT_LT(heicExif, heic.size());

  for (const Hostile& file : std::vector<Hostile>{
           {"WebP EXIF chunk claiming 2 GB", DecodeWebp, webp, true},
           {"AVIF EXIF item cut off after 100 KB", DecodeAvif, testing::Prefix(avif, avifExif + 100000), true},
           {"HEIF EXIF item cut off after 100 KB", DecodeHeif, testing::Prefix(heic, heicExif + 100000), true},
           {"JPEG XL Exif box inflating to 256 MB", DecodeJxl, jxlWithInflatingExif(256u << 20), true},
       })
    expectCheap(file);
}

}  // namespace
}  // namespace vantrel::imaging

// Hostile pictures: each must be refused with a reason, in well under a second
// and without growing the process by more than a few megabytes. The limits
// are far from what the refusals take and far below what decoding would cost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/gif/gif_codec.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "imaging/support/hostile_files.h"
#include "support/bmp_files.h"
#include "imaging/operations/watermark_compositor.h"
#include "support/resource_use.h"
#include "support/temp_dir.h"
#include "support/stamped_copy.h"

namespace vantrel::imaging {
namespace {

using testing::BmpFields;
using testing::BmpWith;

constexpr double kCpuLimitSeconds = 1.0;
constexpr std::size_t kMemoryLimitBytes = 64u << 20;

struct Hostile {
  const char* name;
  Bytes bytes;
};

std::string decodeOutcome(const Bytes& bytes) {
  auto decoded = DecodePicture(bytes);
  if (decoded) return "decoded";
  return decoded.error().empty() ? "refused without a reason" : "refused: " + decoded.error();
}

// Runs work in a child; it must refuse, within the limits.
void expectCheapRefusal(const std::string& name, const std::function<std::string()>& work) {
  const testing::ResourceUse use = testing::MeasureInChild(work);
  ASSERT_TRUE(use.finished) << name << ": the child crashed or was killed";
  EXPECT_EQ(use.outcome.rfind("refused: ", 0), 0u) << name << ": " << use.outcome;
  EXPECT_LT(use.cpuSeconds, kCpuLimitSeconds) << name;
  EXPECT_LT(use.peakBytes, kMemoryLimitBytes) << name;
  std::printf("  %-48s %8.3f s %8.1f MB  %s\n", name.c_str(), use.cpuSeconds, use.peakBytes / 1048576.0,
              use.outcome.c_str());
}

void expectCheapRefusals(const std::vector<Hostile>& files) {
  for (const Hostile& file : files) expectCheapRefusal(file.name, [&] { return decodeOutcome(file.bytes); });
}

Bytes smallJpeg() {
  auto picture = Bitmap::create(16, 16, 3);
  std::fill(picture->pixels(), picture->pixels() + picture->pixelBytes(), 0x5A);
  return EncodeJpeg(picture.value(), {}).value();
}

TEST(HostileInputs, HugeDeclaredSizesAreRefusedCheaply) {
  expectCheapRefusals({
      {"PNG declaring 100000 x 100000", testing::PngDeclaring(100000, 100000)},
      {"PNG declaring 16000 x 16000 with 16 bytes of data", testing::PngDeclaring(16000, 16000)},
      {"TIFF declaring 100000 x 100000", testing::TiffDeclaring(100000, 100000, 3)},
      {"GIF declaring 65535 x 65535", testing::GifDeclaring(65535, 65535)},
      {"JPEG declaring 65000 x 65000", testing::JpegWithFrameSize(smallJpeg(), 65000, 65000)},
      // Within the pixel limit, but a few hundred bytes cannot hold these pictures.
      {"TIFF declaring 16000 x 16000 RGB in 138 bytes", testing::TiffDeclaring(16000, 16000, 3)},
      {"TIFF declaring 16000 x 16000 grey in 138 bytes", testing::TiffDeclaring(16000, 16000, 1)},
      {"GIF declaring 16383 x 16383 in 35 bytes", testing::GifDeclaring(16383, 16383)},
      {"JPEG declaring 16000 x 16000 with 16 x 16 of data", testing::JpegWithFrameSize(smallJpeg(), 16000, 16000)},
  });
}

// Each scan costs 14 bytes but makes the decoder visit every block: read to
// the end, 100000 of them take minutes.
TEST(HostileInputs, ThousandsOfProgressiveScansAreRefusedCheaply) {
  ASSERT_TRUE(DecodeJpeg(testing::JpegRepeatingOneScan(2)).ok()) << "the frame itself must decode";
  expectCheapRefusals({
      {"JPEG repeating one scan 100000 times", testing::JpegRepeatingOneScan(100000)},
      {"JPEG refining every bit in its own scan (883)", testing::JpegWithEveryBitInItsOwnScan()},
  });
}

TEST(HostileInputs, TiffDirectoriesThatLoopEndTheRead) {
  // A directory naming itself or a pair naming each other must not be walked for ever;
  // the first directory is a plain picture, so the file either decodes or is refused.
  for (const auto& [name, bytes] : std::vector<Hostile>{{"directory that links to itself", testing::TiffDeclaring(2, 2, 3, 8)},
                                                        {"two directories in a cycle", testing::TiffWithDirectoryCycle()}}) {
    const testing::ResourceUse use = testing::MeasureInChild([&bytes = bytes] { return decodeOutcome(bytes); });
    ASSERT_TRUE(use.finished) << name;
    EXPECT_TRUE(use.outcome == "decoded" || use.outcome.rfind("refused: ", 0) == 0) << name << ": " << use.outcome;
    EXPECT_LT(use.cpuSeconds, kCpuLimitSeconds) << name;
    EXPECT_LT(use.peakBytes, kMemoryLimitBytes) << name;
    std::printf("  %-48s %8.3f s %8.1f MB  %s\n", name, use.cpuSeconds, use.peakBytes / 1048576.0, use.outcome.c_str());
  }
}

std::string cropOutcome(const Bytes& bmp) {
  auto cut = CropBmp(bmp, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF});
  return cut ? std::string("cut") : "refused: " + cut.error();
}

std::string watermarkOutcome(const Bytes& bmp) {
  auto stamped = testing::StampedCopy(bmp, bmp, 0, 0);
  return stamped ? std::string("stamped") : "refused: " + stamped.error();
}

// The decoder, the byte crop and the compositor each read these headers themselves.
TEST(HostileInputs, BmpHeaderSizesBeyond32BitsAreRefusedEverywhere) {
  const Bytes few(64, 0x11);
  const std::vector<Hostile> sizes = {
      {"BMP 2^31-1 x 2^31-1", BmpWith({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF}, few)},
      {"BMP 65536 x 65536 (2^32 pixels)", BmpWith({.width = 65536, .height = 65536}, few)},
      {"BMP 2^30 x 4 (row of 2^32 + bytes)", BmpWith({.width = 0x40000000, .height = 4}, few)},
      {"BMP 16383 x 16383 in 64 bytes", BmpWith({.width = 16383, .height = 16383}, few)},
      {"BMP height -2^31", BmpWith({.height = INT32_MIN}, few)},
  };
  const std::vector<Hostile> fields = {
      {"BMP information header of 2^32-1 bytes", BmpWith({.infoSize = 0xFFFFFFFF}, few)},
      {"BMP pixel offset 2^32-1", BmpWith({.pixelOffset = 0xFFFFFFFF}, few)},
      {"BMP 2^32-1 palette entries", BmpWith({.bits = 8, .pixelOffset = 54 + 1024, .coloursUsed = 0xFFFFFFFF}, few)},
  };
  expectCheapRefusals(sizes);
  expectCheapRefusals(fields);
  for (const Hostile& file : sizes) {
    expectCheapRefusal(std::string("crop of ") + file.name, [&] { return cropOutcome(file.bytes); });
    expectCheapRefusal(std::string("watermark on ") + file.name, [&] { return watermarkOutcome(file.bytes); });
  }
  for (const Hostile& file : fields)
    expectCheapRefusal(std::string("crop of ") + file.name, [&] { return cropOutcome(file.bytes); });
}

TEST(HostileInputs, RleThatRunsPastItsRowsIsRefused) {
  // 4 x 2 pixels, 8 bits, RLE8: a two-entry palette, then the runs.
  Bytes palette = {0, 0, 0, 0, 255, 255, 255, 0};
  auto rle = [&](std::vector<std::uint8_t> runs, std::int32_t width = 4, std::int32_t height = 2) {
    Bytes after = palette;
    after.insert(after.end(), runs.begin(), runs.end());
    return BmpWith({.width = width, .height = height, .bits = 8, .compression = 1, .pixelOffset = 54 + 8, .coloursUsed = 2},
                   after);
  };
  expectCheapRefusals({
      {"RLE8 with a third row after two", rle({4, 1, 0, 0, 4, 0, 0, 0, 4, 1, 0, 1})},
      {"RLE8 long run after the last row", rle({200, 1, 0, 0, 200, 0, 0, 0, 200, 1, 0, 1})},
      {"RLE8 delta above the top row", rle({0, 2, 0, 5, 1, 1, 0, 1})},
      {"RLE8 absolute run after the last row", rle({4, 1, 0, 0, 4, 0, 0, 0, 0, 6, 1, 1, 1, 1, 1, 1, 0, 1})},
      {"RLE8 of 16383 x 16383 in 12 bytes", rle({255, 1, 255, 1, 255, 1, 0, 1}, 16383, 16383)},
  });
}

// Files the fuzzers found costing far too much: each is now refused, or
// decoded, within the limits.
TEST(HostileInputs, PicturesThatOnceCostTooMuchStayCheap) {
  namespace fs = std::filesystem;
  int seen = 0;
  for (const char* format : {"bmp", "jpeg", "png", "tiff", "gif"}) {
    const fs::path folder = fs::path(VANTREL_TESTDATA) / "regressions" / format;
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++seen;
      const Bytes bytes = testing::ReadFile(entry.path().string());
      const testing::ResourceUse use = testing::MeasureInChild([&] { return decodeOutcome(bytes); });
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(use.finished) << name;
      EXPECT_LT(use.cpuSeconds, kCpuLimitSeconds) << name;
      EXPECT_LT(use.peakBytes, kMemoryLimitBytes) << name;
    }
  }
  EXPECT_GT(seen, 0);
}

// The size checks must not take a small file that is valid for a hostile one:
// arithmetic coding spends far less than a bit on a block of a blank picture.
TEST(HostileInputs, SmallValidPicturesStillDecode) {
  const Bytes arithmetic = testing::ReadFile(std::string(VANTREL_TESTDATA) +
                                             "/regressions/jpeg/arithmetic-coded-blank-refused-as-damaged.jpg");
  ASSERT_EQ(arithmetic.size(), 214u);
  auto decoded = DecodePicture(arithmetic);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width(), 4000);
  EXPECT_EQ(decoded->height(), 3000);
}

// Every cut inside the headers of each format, down to nothing at all.
TEST(HostileInputs, FilesEndingMidHeaderAreRefusedCheaply) {
  auto picture = Bitmap::create(8, 8, 3);
  std::fill(picture->pixels(), picture->pixels() + picture->pixelBytes(), 0x33);
  const struct {
    const char* format;
    Bytes whole;
    std::size_t headerBytes;
  } files[] = {
      {"BMP", EncodeBmp(picture.value()).value(), 54},
      {"PNG", EncodePng(picture.value()).value(), 8 + 25},
      {"JPEG", EncodeJpeg(picture.value(), {}).value(), 0},
      {"TIFF", EncodeTiff(picture.value()).value(), 0},
      {"GIF", EncodeGif(picture.value()).value(), 6 + 7 + 10},
  };
  for (const auto& file : files) {
    ASSERT_TRUE(DecodePicture(file.whole).ok()) << file.format << " must decode whole";
    // Where the headers are not at the front, every cut short of the end;
    // a JPEG whose scan is whole and only lacks its end marker is read.
    const std::size_t tail = std::string(file.format) == "JPEG" ? 2 : 1;
    const std::size_t cuts = file.headerBytes ? file.headerBytes : file.whole.size() - tail;
    expectCheapRefusal(std::string(file.format) + " cut at every byte of its headers", [&] {
      for (std::size_t length = 0; length < cuts; ++length) {
        const std::string outcome = decodeOutcome(Bytes(file.whole.begin(), file.whole.begin() + length));
        if (outcome.rfind("refused: ", 0) != 0) return "cut at " + std::to_string(length) + ": " + outcome;
      }
      return std::string("refused: every cut");
    });
  }
}

}  // namespace
}  // namespace vantrel::imaging

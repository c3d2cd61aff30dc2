// libjpeg's warnings: those after which the whole picture is there give the
// same pixels and a note; those that mean lost rows fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/operations/reencode.h"
#include "support/temp_dir.h"

namespace vantrel::imaging {
namespace {

Bytes ourJpeg() {
  return testing::ValueOrFail(EncodeJpeg(testing::NaturalPicture(67, 45, 3), EncodeOptions{}));
}

// Where the first marker `code` starts (its 0xFF).
std::size_t markerAt(const Bytes& jpeg, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  ADD_FAILURE() << "no marker " << int(code);
  return 0;
}

Bytes inserted(Bytes jpeg, std::size_t at, Bytes what) {
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), what.begin(), what.end());
  return jpeg;
}

struct WarnedFile {
  const char* what;
  Bytes bytes;
  const char* noteNames;  // part of the library's text in the note
};

std::vector<WarnedFile> warnedButWhole() {
  const Bytes good = ourJpeg();
  Bytes jfix2 = good;
  jfix2[11] = 2;  // JFIF major revision: FF D8, FF E0, length, "JFIF\0", major
  return {
      {"two extraneous bytes before the frame header", inserted(good, markerAt(good, 0xC0), {0x12, 0x34}),
       "extraneous bytes before marker 0xc0"},
      {"extraneous bytes before the scan", inserted(good, markerAt(good, 0xDA), {0x00, 0x00, 0x00}),
       "extraneous bytes before marker 0xda"},
      {"unknown JFIF revision", jfix2, "JFIF revision"},
      {"end marker missing after the last row", testing::Prefix(good, good.size() - 2), "Premature end"},
  };
}

TEST(JpegWarnings, AWholePictureDespiteAWarningDecodesAsTheCleanFileWithANote) {
  auto clean = DecodePicture(ourJpeg());
  ASSERT_TRUE(clean.ok()) << clean.error();
  for (const WarnedFile& file : warnedButWhole()) {
    SCOPED_TRACE(file.what);
    MetadataNotes notes;
    auto decoded = DecodePicture(file.bytes, &notes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(testing::SamePixels(clean.value(), decoded.value()));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("JPEG 文件有小错", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find(file.noteNames), std::string::npos) << notes[0];
    // The note reaches the run report of a conversion too.
    MetadataNotes converted;
    EXPECT_TRUE(ReencodePicture(file.bytes, Format::Bmp, EncodeOptions{}, &converted).ok());
    EXPECT_EQ(converted, notes);
  }
}

TEST(JpegWarnings, DataThatEndsOrBreaksBeforeTheLastRowIsANamedFailure) {
  const Bytes good = ourJpeg();
  const std::size_t scan = markerAt(good, 0xDA);
  Bytes badCode = good;
  // Runs of one bits, longer than any Huffman code (0xFF is stuffed with 0x00).
  for (std::size_t i = scan + 40; i < scan + 60; i += 2) badCode[i] = 0xFF, badCode[i + 1] = 0x00;
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"cut in the middle of the scan", testing::Prefix(good, scan + (good.size() - scan) / 2), "中断"},
      {"cut just after the scan header", testing::Prefix(good, scan + 20), "中断"},
      {"bad Huffman codes", badCode, "图片数据有错"},
      {"a marker inside the entropy data", inserted(good, scan + 80, {0xFF, 0xD0}), "图片数据有错"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = DecodePicture(c.bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().rfind("JPEG 文件已损坏", 0), 0u) << decoded.error();
    EXPECT_NE(decoded.error().find(c.reason), std::string::npos) << decoded.error();
  }
}

// ImageMagick, where installed, reads each accepted file to the same pixels.
TEST(JpegWarnings, ImageMagickReadsTheAcceptedFilesAlike) {
  if (!std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  vantrel::testing::TempDir dir;
  for (const WarnedFile& file : warnedButWhole()) {
    SCOPED_TRACE(file.what);
    const std::string path = dir.write("in.jpg", file.bytes);
    FILE* pipe = popen(("/usr/bin/convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint8_t> rgb(67 * 45 * 3);
    const std::size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
    pclose(pipe);
    ASSERT_EQ(got, rgb.size());
    auto decoded = DecodePicture(file.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    int differ = 0;
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 67; ++x) {
        const testing::Rgba ours = testing::PixelAt(decoded.value(), x, y);
        for (int c = 0; c < 3; ++c) differ += ours[c] != rgb[(y * 67 + x) * 3 + c];
      }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace vantrel::imaging

/*
 * Checks the crop operation both directly, for the names and formats it plans, and through runs
 * that write files. Expected results come from two places: the byte-level BMP cut, compared byte
 * for byte, and the decoded source, compared pixel by pixel at the shifted position. Which one
 * applies depends on whether the byte cut accepts the source and whether the output is a BMP. The
 * last test checks that a crop which yields nothing leaves an earlier output as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/operation.h"
#include "imaging/operations/crop_bmp.h"
#include "support/bmp_files.h"
#include "support/operation_fixtures.h"

namespace vantrel::batch {
namespace {

using testing::Colour;
using testing::CropAt;
using testing::Decoded;
using testing::Encoded;
using testing::Folder;
using testing::Painted;
using testing::PixelOf;
using testing::ReadFile;
using testing::TempDir;

RunReport run(const CropParams& params, std::vector<std::string> files, const std::string& destination) {
  return testing::RunOperation(params, SourceMode::Files, std::move(files), destination);
}

// 16 x 16 blocks of colours that survive JPEG: block (bx, by) has its own
// colour.
Colour blocks(int x, int y) {
  // The pattern repeats after six blocks, or 96 pixels, which keeps values at 200 or below. Pixel
  // (36, 20) lies in block (2, 1) and gets 80, 40, 128.
  const int bx = x / 16, by = y / 16;
  return {static_cast<std::uint8_t>(40 * (bx % 6)), static_cast<std::uint8_t>(40 * (by % 6)), 128};
}

TEST(CropOperation, NamesOutputsByTheChosenOrTheirOwnExtension) {
  const auto chosen = MakeOperation(CropAt(0, 0, 1, 1, ".jpg"), {});
  // Only the last extension is replaced; the dot inside the name stays.
  EXPECT_EQ(testing::OutputOf(*chosen, "/p/holiday.2019.bmp").fileName, "holiday.2019.jpg");
  EXPECT_EQ(testing::OutputOf(*chosen, "/p/holiday.2019.bmp").format, imaging::Format::Jpeg);
  EXPECT_EQ(chosen->folderPattern(), "*.*");
  // Despite the pattern's dot, a name without an extension is accepted too.
  EXPECT_TRUE(chosen->acceptsFolderFile("/p/readme", SourceMode::Folders));
  EXPECT_EQ(chosen->check(), std::nullopt);
  EXPECT_EQ(chosen->completionText(), "处理完毕");
  const auto own = MakeOperation(CropAt(0, 0, 1, 1), {});
  // With no extension chosen, the name is kept as it stands, capitals included.
  EXPECT_EQ(testing::OutputOf(*own, "/p/a.BMP").fileName, "a.BMP");
  EXPECT_EQ(testing::OutputOf(*own, "/p/a.BMP").format, imaging::Format::Bmp);
  // A name of no format: the plan reads the format from the source itself.
  EXPECT_EQ(testing::OutputOf(*own, "/p/photo").fileName, "photo");
  EXPECT_EQ(testing::OutputOf(*own, "/p/photo").format, std::nullopt);
}

TEST(CropOperation, CutsBmpSourcesByteForByteKeepingTheirDepth) {
  TempDir dir;
  testing::RawBmpLayout layout;
  layout.width = 100;
  layout.height = 80;
  // The value changes with each step in x or y, so a cut that is off by one column or row gives
  // other bytes.
  const auto value = [](int x, int y) { return static_cast<std::uint32_t>(x * 3 + y * 5); };
  const Bytes deep = testing::MakeRawBmp(layout, value);
  // Changed only after the first file is built, so that one keeps the layout's default depth.
  layout.bits = 8;
  const Bytes paletted = testing::MakeRawBmp(layout, value);
  const auto a = dir.write("in/a.BMP", deep);
  const auto b = dir.write("in/b.Bmp", paletted);
  const auto c = dir.write("in/c.jpg", deep);  // named by another format: the content decides
  const std::string out = Folder(dir, "out");

  ASSERT_TRUE(run(CropAt(10, 20, 30, 40, ".bmp"), {a, b, c}, out).failures.empty());
  // The chosen .bmp replaces .BMP, so the name is in small letters while the pixels are copied.
  EXPECT_EQ(ReadFile(out + "/a.bmp"), imaging::CropBmp(deep, {10, 20, 30, 40}).value());
  EXPECT_EQ(ReadFile(out + "/c.bmp"), imaging::CropBmp(deep, {10, 20, 30, 40}).value());
  const Bytes cut8 = ReadFile(out + "/b.bmp");
  // Going through the decoder would give 24 bits, so a depth of 8 shows that the palette was kept.
  EXPECT_EQ(testing::BmpBits(cut8), 8);
  EXPECT_EQ(cut8, imaging::CropBmp(paletted, {10, 20, 30, 40}).value());
}

TEST(CropOperation, WritesTheCutOutInTheFormatItsExtensionNames) {
  TempDir dir;
  const imaging::Bitmap picture = Painted(160, 128, blocks);
  const auto bmp = dir.write("in/a.bmp", Encoded(picture, imaging::Format::Bmp));
  const auto jpg = dir.write("in/b.jpg", Encoded(picture, imaging::Format::Jpeg));
  const std::string out = Folder(dir, "out");

  // The corner (32, 16) lies on a block boundary, so blocks in the cut-out start at multiples of
  // 16 as well.
  ASSERT_TRUE(run(CropAt(32, 16, 64, 48, ".jpg"), {bmp}, out).failures.empty());
  ASSERT_TRUE(run(CropAt(32, 16, 64, 48, ".bmp"), {jpg}, out).failures.empty());
  const Bytes jpegOut = ReadFile(out + "/a.jpg");
  ASSERT_TRUE(testing::IsJpeg(jpegOut));
  const Bytes bmpOut = ReadFile(out + "/b.bmp");
  ASSERT_TRUE(testing::IsBmp(bmpOut));
  EXPECT_EQ(testing::BmpBits(bmpOut), 24);

  const imaging::Bitmap decodedJpeg = Decoded(ReadFile(jpg));
  for (const Bytes* written : {&jpegOut, &bmpOut}) {
    const imaging::Bitmap cut = Decoded(*written);
    ASSERT_EQ(cut.width(), 64);
    ASSERT_EQ(cut.height(), 48);
    // Samples sit four pixels inside each block, away from the edges where JPEG blurs colours
    // together: 4, 20, 36, 52 across and 4, 20, 36 down.
    for (int y = 4; y < 48; y += 16)
      for (int x = 4; x < 64; x += 16)
        EXPECT_TRUE(testing::Near(PixelOf(cut, x, y), blocks(32 + x, 16 + y))) << x << "," << y;
  }
  // A JPEG source written as BMP holds exactly the decoded source's pixels.
  const imaging::Bitmap cutFromJpeg = Decoded(bmpOut);
  // BMP stores pixels without loss, so the comparison can be exact, against the decoded JPEG
  // rather than the painted picture.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelOf(cutFromJpeg, x, y), PixelOf(decodedJpeg, 32 + x, 16 + y));
}

TEST(CropOperation, CutsBmpsTheByteCutRefusesThroughTheDecoder) {
  TempDir dir;
  const std::string suite = std::string(VANTREL_TESTDATA) + "/bmpsuite/g/";
  const std::string out = Folder(dir, "out");
  // These are 16-bit, run-length coded, top-down and 4-bit files. At x = 7 a 4-bit cut would begin
  // in the middle of a byte.
  for (const char* name : {"rgb16-565.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal4.bmp"}) {
    SCOPED_TRACE(name);
    const RunReport report = run(CropAt(7, 5, 20, 30), {suite + name}, out);
    ASSERT_TRUE(report.failures.empty()) << report.failures[0].reason;
    const imaging::Bitmap source = Decoded(ReadFile(suite + name));
    const Bytes written = ReadFile(out + "/" + name);
    // The decoder path writes 24 bits whatever the source depth.
    EXPECT_EQ(testing::BmpBits(written), 24);
    const imaging::Bitmap cut = Decoded(written);
    ASSERT_EQ(cut.width(), 20);
    ASSERT_EQ(cut.height(), 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelOf(cut, x, y), PixelOf(source, 7 + x, 5 + y)) << x << "," << y;
  }
}

TEST(CropOperation, WritesNoFileForASourceWithoutACutOut) {
  TempDir dir;
  const auto a = dir.write("in/a.bmp", Encoded(Painted(100, 80, blocks), imaging::Format::Bmp));
  const auto text = dir.write("in/notes.txt", std::string("not a picture"));
  const std::string out = Folder(dir, "out");
  // Stands for an earlier result under the name the crop would write, to show that a failed crop
  // does not touch it.
  const Bytes previous = {'o', 'l', 'd'};
  dir.write("out/a.bmp", previous);

  // The picture is 100 by 80, so its last column is 99 and its last row 79: x = 100 and y = 80 are
  // the first positions outside.
  const CropParams refused[] = {CropAt(100, 0, 5, 5, ".bmp"), CropAt(0, 80, 5, 5, ".jpg"), CropAt(101, 0, 5, 5, ".bmp"),
                                CropAt(-1, 0, 5, 5, ".bmp"),  CropAt(0, 0, 0, 5, ".bmp"),  CropAt(0, 0, 5, -2, ".bmp")};
  for (const CropParams& params : refused) {
    const RunReport report = run(params, {a, text}, out);
    // Both sources fail each time: the picture because of the rectangle, the text because it
    // cannot be decoded.
    ASSERT_EQ(report.failures.size(), 2u) << params.x << "," << params.y;
    for (const auto& failure : report.failures) EXPECT_FALSE(failure.reason.empty());
  }
  // Also rules out an a.jpg from the refused crop to .jpg, and any leftover temporary file.
  EXPECT_EQ(testing::FileNames(out), std::vector<std::string>{"a.bmp"});
  EXPECT_EQ(ReadFile(out + "/a.bmp"), previous);
  // The picture still crops, the text file still fails.
  EXPECT_EQ(run(CropAt(0, 0, 5, 5, ".bmp"), {a, text}, out).failures.size(), 1u);
  // The same name is replaced once the rectangle is valid, so the old file was not simply
  // protected from writing.
  EXPECT_NE(ReadFile(out + "/a.bmp"), previous);
}

}  // namespace
}  // namespace vantrel::batch

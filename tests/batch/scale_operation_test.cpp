/*
 * Tests scaling at three levels: the operation's own checks and names, its transform on bytes in
 * memory, and whole runs that read and write files in a temporary folder. Many sources are painted
 * with a colour per coordinate, so a pixel taken from the wrong place shows as a wrong colour.
 * Expected results come from plain arithmetic or from a second route through the imaging
 * functions, which the operation has to match. Nearest neighbour copies source colours unchanged,
 * which is what lets the pixel checks on lossless output be exact.
 */
#include <gtest/gtest.h>

#include "batch/decode_source.h"
#include "batch/operation.h"
#include "batch/run.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_picture.h"
#include "imaging/support/orientation_exif.h"
#include "imaging/pixels/flatten.h"
#include "support/bmp_files.h"
#include "support/operation_fixtures.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::Colour;
using testing::Decoded;
using testing::Encoded;
using testing::Painted;
using testing::PixelOf;
using testing::ReadFile;
using testing::TempDir;

ScaleParams percent(std::int32_t p) {
  ScaleParams params;
  params.percent = p;
  return params;
}

// With keepAspect off the two sides count and the percentage does not: the check test below
// accepts a fixed size whose percent is 0.
ScaleParams fixedSize(std::int32_t width, std::int32_t height) {
  ScaleParams params;
  params.keepAspect = false;
  params.width = width;
  params.height = height;
  return params;
}

RunReport run(const ScaleParams& params, SourceMode mode, std::vector<std::string> entries, const std::string& destination) {
  return testing::RunOperation(params, mode, std::move(entries), destination);
}

// Column x in blue and green, row y in red: which source pixel landed where.
Colour numbered(int x, int y) { return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(y)}; }

TEST(ScaleOperation, ChecksThePercentageOrBothSides) {
  const struct {
    ScaleParams params;
    const char* message;
  } cases[] = {
      {percent(0), "缩放百分比必须大于0!"},
      {percent(-5), "缩放百分比必须大于0!"},
      {fixedSize(-1, 100), "缩放后的宽和高都必须大于0!"},
      {fixedSize(100, 0), "缩放后的宽和高都必须大于0!"},
      {percent(1), nullptr},
      {[] { auto p = fixedSize(5, 5); p.percent = 0; return p; }(), nullptr},
  };
  // A null message stands for parameters that pass, for which check() returns no text. The cases
  // sit at the boundary: 0 % is refused and 1 % accepted, and one bad side is enough to refuse a
  // fixed size.
  for (const auto& c : cases) {
    const auto message = MakeOperation(c.params, {})->check();
    if (c.message) {
      EXPECT_EQ(message, std::optional<std::string>(c.message));
    } else {
      EXPECT_EQ(message, std::nullopt);
    }
  }
}

TEST(ScaleOperation, TakesOnlyTheFiveExtensionsFromFolders) {
  const auto operation = MakeOperation(percent(50), {});
  EXPECT_EQ(operation->folderPattern(), "*.*");
  for (const char* name : {"/p/a.jpg", "/p/A.JPG", "/p/a.bmp", "/p/a.Png", "/p/a.tiff", "/p/a.gif"})
    EXPECT_TRUE(operation->acceptsFolderFile(name, SourceMode::Folders)) << name;
  // The spellings .jpeg and .tif are refused in folders, though the next test scales such files
  // when they are named one by one. The last path has .jpg in a folder name, which must not count
  // as the file's extension.
  for (const char* name : {"/p/a.jpeg", "/p/a.tif", "/p/a.txt", "/p/noext", "/p.jpg/noext"})
    EXPECT_FALSE(operation->acceptsFolderFile(name, SourceMode::Folders)) << name;
  // Only what follows the last dot is the extension: .2019 stays part of the name, and .JPG keeps
  // its capitals yet still means JPEG.
  EXPECT_EQ(testing::OutputOf(*operation, "/p/holiday.2019.JPG").fileName, "holiday.2019.JPG");
  EXPECT_EQ(testing::OutputOf(*operation, "/p/holiday.2019.JPG").format, imaging::Format::Jpeg);
  EXPECT_EQ(operation->completionText(), "转换完毕!");
}

TEST(ScaleOperation, WritesEachPictureUnderItsOwnNameInItsOwnFormat) {
  TempDir dir;
  // The odd sides show the rounding: half of 333 x 201 is 166.5 x 100.5, which comes out as 166 x
  // 100.
  const auto photo = dir.write("in/holiday.JPG", Encoded(Painted(333, 201, [](int, int) { return Colour{40, 90, 200}; }), imaging::Format::Jpeg));
  const auto other = dir.write("in/b.jpeg", Encoded(Painted(40, 20, [](int, int) { return Colour{10, 20, 30}; }), imaging::Format::Jpeg));
  testing::RawBmpLayout layout;
  layout.width = 6;
  layout.height = 4;
  layout.bits = 8;
  // The indexes run from 0 to 23, one per pixel, so a colour in the result identifies its source
  // pixel; the largest component, 3 * 23 = 69, still fits a byte.
  const auto paletted = dir.write("in/pal.bmp", testing::MakeRawBmp(layout, [](int x, int y) { return static_cast<std::uint32_t>(x + 6 * y); }));

  // BMP bytes under a .tif name: the content decides how the source is read and the name decides
  // what is written, so the output has to be a real TIFF.
  const auto tiff = dir.write("in/c.tif", Encoded(Painted(8, 8, numbered), imaging::Format::Bmp));
  const RunReport report = run(percent(50), SourceMode::Files, {photo, other, paletted, tiff}, testing::Folder(dir, "out"));
  ASSERT_TRUE(report.failures.empty()) << report.failures[0].reason;
  EXPECT_EQ(report.written, 4u);
  const Bytes tiffOut = ReadFile(dir.file("out/c.tif"));
  ASSERT_GT(tiffOut.size(), 4u);
  // A TIFF opens with II or MM for its byte order and either is accepted; the BM of a BMP would
  // fail.
  EXPECT_EQ(std::string(tiffOut.begin(), tiffOut.begin() + 2), tiffOut[0] == 'I' ? "II" : "MM");
  EXPECT_EQ(PixelOf(Decoded(tiffOut), 3, 3), numbered(7, 7));

  const Bytes jpeg = ReadFile(dir.file("out/holiday.JPG"));
  ASSERT_TRUE(testing::IsJpeg(jpeg));
  const auto scaled = Decoded(jpeg);
  EXPECT_EQ(scaled.width(), 166);
  EXPECT_EQ(scaled.height(), 100);
  EXPECT_TRUE(testing::Near(PixelOf(scaled, 80, 50), Colour{40, 90, 200}));
  EXPECT_TRUE(testing::IsJpeg(ReadFile(dir.file("out/b.jpeg"))));

  // A paletted BMP comes back as a 24-bit BMP; nearest neighbour keeps colours exactly.
  const Bytes bmp = ReadFile(dir.file("out/pal.bmp"));
  ASSERT_EQ(testing::BmpBits(bmp), 24);
  const auto small = Decoded(bmp);
  ASSERT_EQ(small.width(), 3);
  ASSERT_EQ(small.height(), 2);
  // The raw builder's palette entry i is blue 3i, green 2i, red i; columns 1, 3, 5 and rows 1, 3.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // For x = 2, y = 1 this is column 5 and row 3: 5 + 18 = 23, hence blue 69, green 46, red 23.
      const int index = (2 * x + 1) + 6 * (2 * y + 1);
      EXPECT_EQ(PixelOf(small, x, y), (Colour{static_cast<std::uint8_t>(3 * index), static_cast<std::uint8_t>(2 * index),
                                              static_cast<std::uint8_t>(index)}))
          << x << "," << y;
    }
}

TEST(ScaleOperation, EnlargesAndDistortsPixelExactly) {
  TempDir dir;
  const auto twoByOne = dir.write("in/a.bmp", Encoded(Painted(2, 1, numbered), imaging::Format::Bmp));
  const auto wide = dir.write("in/b.bmp", Encoded(Painted(400, 200, numbered), imaging::Format::Bmp));

  ASSERT_TRUE(run(percent(200), SourceMode::Files, {twoByOne}, testing::Folder(dir, "big")).failures.empty());
  const auto big = Decoded(ReadFile(dir.file("big/a.bmp")));
  ASSERT_EQ(big.width(), 4);
  ASSERT_EQ(big.height(), 2);
  // These fit (x + 1) * 2 / 4 - 1 in whole numbers, held at 0 or above: x = 0 gives -1 and so 0, x
  // = 1 and 2 give 0, x = 3 gives 1.
  const int expectedColumns[] = {0, 0, 0, 1};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(big, x, y), numbered(expectedColumns[x], 0));

  ASSERT_TRUE(run(fixedSize(100, 100), SourceMode::Files, {wide}, testing::Folder(dir, "fixed")).failures.empty());
  const auto fixed = Decoded(ReadFile(dir.file("fixed/b.bmp")));
  ASSERT_EQ(fixed.width(), 100);
  ASSERT_EQ(fixed.height(), 100);
  // The sides scale separately: columns by four, so x comes from 4x + 3, and rows by two, so y
  // comes from 2y + 1. The far corner is therefore the last source pixel, 4 * 99 + 3 = 399 and 2 *
  // 99 + 1 = 199.
  EXPECT_EQ(PixelOf(fixed, 0, 0), numbered(3, 1));
  EXPECT_EQ(PixelOf(fixed, 99, 99), numbered(399, 199));
}

// What the scale writes from a picture decoded whole: the way every source
// but a JPEG goes.
Bytes scaledFromTheWholeDecode(const Bytes& source, const imaging::SizeRequest& size, imaging::ResizeFilter filter,
                               const imaging::EncodeOptions& encode, imaging::Format format) {
  auto decoded = DecodeSource(source, encode.autoOrient);
  EXPECT_TRUE(decoded.ok()) << decoded.error();
  // Stripping drops the profile that explains the colours, so the pixels are converted while it is
  // still attached, and before the filter mixes neighbouring ones.
  if (!encode.keepMetadata) imaging::ConvertToSrgbBeforeStrip(decoded.value());
  // Planned from the decoded size, which a quarter turn during decoding has already swapped.
  const imaging::ScaleGeometry geometry = imaging::PlanScale(size, decoded->width(), decoded->height());
  auto scaled = imaging::ResizeBitmap(decoded.value(), filter, geometry);
  EXPECT_TRUE(scaled.ok()) << scaled.error();
  if (format == imaging::Format::Bmp) return std::move(scaled).value().releaseFile();
  // The metadata is moved out of decoded, so this step has to follow the conversion and the
  // resize, and come before the encoding that writes it.
  if (encode.keepMetadata && imaging::FormatCarriesMetadata(format))
    imaging::CarryMetadata(std::move(decoded->metadata()), decoded->width(), decoded->height(), geometry.wholePicture(),
                           scaled.value());
  auto encoded = imaging::EncodePicture(scaled.value(), format, encode);
  EXPECT_TRUE(encoded.ok()) << encoded.error();
  return encoded.ok() ? std::move(encoded).value() : Bytes{};
}

// A JPEG is scaled as it decodes unless it must be turned or converted first;
// either way the bytes written are those of scaling its whole decode.
TEST(ScaleOperation, AJpegScaledByAnyFilterWritesWhatScalingItsWholeDecodeWrites) {
  // Neither side is a multiple of 8, so the last JPEG blocks are only partly picture, and 50 % has
  // to round both sides.
  const Bytes plain = Encoded(Painted(123, 77, numbered), imaging::Format::Jpeg);
  Bytes upright = plain;  // EXIF that says orientation 1, and XMP
  imaging::PictureMetadata tags;
  tags.exif = imaging::testing::OrientationExif(1);
  tags.xmp = imaging::ReadJpegMetadata(ReadFile(std::string(VANTREL_TESTDATA) + "/metadata/camera.jpg")).xmp;
  imaging::AddJpegMetadata(upright, tags, nullptr);
  const struct {
    const char* what;
    Bytes bytes;
  } sources[] = {
      {"no metadata", plain},
      {"upright, with EXIF and XMP", upright},
      {"turned, with a profile that is not sRGB", ReadFile(std::string(VANTREL_TESTDATA) + "/metadata/camera.jpg")},
  };
  const imaging::SizeRequest sizes[] = {{.mode = imaging::SizeMode::Percent, .percent = 50},
                                        {.mode = imaging::SizeMode::Fill, .width = 40, .height = 13}};
  // Two filters, three sources, keep or strip, turn or not, two sizes and three formats make 144
  // comparisons; the traces name the one that fails.
  for (const imaging::ResizeFilter filter : {imaging::ResizeFilter::Nearest, imaging::ResizeFilter::Lanczos3})
    for (const auto& source : sources) {
      SCOPED_TRACE(std::string(imaging::NameOf(filter)) + ", " + source.what);
      for (const bool keep : {true, false})
        for (const bool autoOrient : {true, false})
          for (const imaging::SizeRequest& size : sizes)
            for (const imaging::Format format : {imaging::Format::Jpeg, imaging::Format::Png, imaging::Format::Bmp}) {
              SCOPED_TRACE(std::string(keep ? "keep" : "strip") + (autoOrient ? ", auto-orient, " : ", as stored, ") +
                           std::to_string(static_cast<int>(size.mode)) + ", " +
                           std::string(imaging::FindFormat(format)->extension));
              imaging::EncodeOptions encode;
              encode.keepMetadata = keep;
              encode.autoOrient = autoOrient;
              ScaleParams params;
              params.size = size;
              params.filter = filter;
              imaging::MetadataNotes notes;
              // The buffer is built from a copy, so the source stays whole for the reference below
              // and for the next round.
              auto written =
                  MakeOperation(params, encode)->transform("", format, imaging::KeptBuffer(Bytes(source.bytes)), notes);
              ASSERT_TRUE(written.ok()) << written.error();
              // Compared inside EXPECT_TRUE, so a mismatch does not print two whole pictures as
              // bytes.
              EXPECT_TRUE(written.value() == scaledFromTheWholeDecode(source.bytes, size, filter, encode, format));
            }
    }
  // A size the scale refuses (half of one pixel): the reason of the whole decode's way.
  const Bytes dot = Encoded(Painted(1, 1, numbered), imaging::Format::Jpeg);
  imaging::MetadataNotes notes;
  auto refused = MakeOperation(percent(50), {})->transform("", imaging::Format::Jpeg, imaging::KeptBuffer(Bytes(dot)), notes);
  ASSERT_FALSE(refused.ok());
  // The expected text comes from the resize itself, given a default geometry, so the test fixes no
  // wording, only that both ways agree.
  EXPECT_EQ(refused.error(),
            imaging::ResizeBitmap(Decoded(dot), imaging::ResizeFilter::Nearest, imaging::ScaleGeometry{}).error());
  // A result larger than a picture may be, which JPEG could hold: refused all the same.
  auto huge = MakeOperation(fixedSize(16384, 16385), {})->transform("", imaging::Format::Jpeg, imaging::KeptBuffer(Bytes(dot)), notes);
  // Both sides are far below the 65535 a JPEG side may have, but together they make 268451840
  // pixels, one row more than 2^28.
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), imaging::ScalePicture(Decoded(dot), 16384, 16385).error());
}

// Transparency is lost data where the output holds it: PNG and TIFF keep it
// exactly, GIF as its encoder keeps it (on or off); only JPEG and BMP results
// are laid over white, byte for byte as they always were.
TEST(ScaleOperation, KeepsTransparencyWhereTheOutputFormatHoldsIt) {
  TempDir dir;
  imaging::Bitmap withAlpha = imaging::Bitmap::create(8, 4, 4).value();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Alphas come in pairs because halving keeps one column of two: whichever is taken, the
      // result has 255, 0, 128 and 1. Blue in column 7 is 280 and wraps to 24, which no other
      // column has.
      const std::uint8_t alphas[] = {255, 255, 0, 0, 128, 128, 1, 1};
      const std::uint8_t pixel[] = {static_cast<std::uint8_t>(40 * x), 90, static_cast<std::uint8_t>(60 * y),
                                    alphas[x]};
      std::copy(std::begin(pixel), std::end(pixel), withAlpha.row(y) + 4 * x);
    }
  const imaging::Bitmap scaled = imaging::ScalePicture(withAlpha, 4, 2).value();
  const imaging::Bitmap flat = imaging::FlattenOntoWhite(scaled).value();
  const struct {
    const char* name;
    imaging::Format format;
    const imaging::Bitmap& expected;  // what is encoded
  } cases[] = {
      {"A.PNG", imaging::Format::Png, scaled}, {"b.tiff", imaging::Format::Tiff, scaled},
      {"c.gif", imaging::Format::Gif, scaled}, {"d.jpg", imaging::Format::Jpeg, flat},
      {"e.bmp", imaging::Format::Bmp, flat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // PNG bytes under every name, so the alpha gets in whatever the extension, which here only
    // picks the output format.
    const auto source = dir.write(std::string("in/") + c.name, Encoded(withAlpha, imaging::Format::Png));
    ASSERT_TRUE(run(percent(50), SourceMode::Files, {source}, testing::Folder(dir, "out")).failures.empty());
    const Bytes written = ReadFile(dir.file(std::string("out/") + c.name));
    EXPECT_EQ(written, Encoded(c.expected, c.format));
    const imaging::Bitmap back = Decoded(written);
    EXPECT_EQ(back.channels(), c.format == imaging::Format::Png || c.format == imaging::Format::Tiff ||
                                       c.format == imaging::Format::Gif
                                   ? 4
                                   : 3);
    // GIF is left out because its alpha is only on or off, so 128 and 1 cannot come back exactly;
    // JPEG and BMP results have no alpha to compare.
    if (c.format == imaging::Format::Png || c.format == imaging::Format::Tiff) EXPECT_EQ(back.file(), scaled.file());
  }
}

TEST(ScaleOperation, ReportsPicturesItCannotScaleAndWritesNothingForThem) {
  TempDir dir;
  const auto tiny = dir.write("in/tiny.bmp", Encoded(Painted(1, 1, numbered), imaging::Format::Bmp));
  const auto notPicture = dir.write("in/notes.jpg", std::string("just some text"));
  const auto fine = dir.write("in/fine.bmp", Encoded(Painted(4, 4, numbered), imaging::Format::Bmp));
  const std::string out = testing::Folder(dir, "out");
  // Three sources fail for different reasons: half of one pixel is no pixel, text is no picture,
  // and the last file does not exist. The good one between them must still be written.
  const RunReport report = run(percent(50), SourceMode::Files, {tiny, notPicture, fine, dir.file("in/missing.png")}, out);
  ASSERT_EQ(report.failures.size(), 3u);
  for (const auto& failure : report.failures) EXPECT_FALSE(failure.reason.empty()) << failure.source;
  EXPECT_EQ(report.failures[0].source, tiny);
  EXPECT_NE(report.failures[0].reason.find("0"), std::string::npos) << report.failures[0].reason;
  EXPECT_EQ(testing::FileNames(out), std::vector<std::string>{"fine.bmp"});
}

TEST(ScaleOperation, FolderModeSkipsOtherExtensions) {
  TempDir dir;
  dir.write("in/a.bmp", Encoded(Painted(4, 4, numbered), imaging::Format::Bmp));
  // A readable picture, so only its extension can keep it out; skipped files count neither as
  // failures nor in the total, which is 1 for a folder of three.
  dir.write("in/b.tif", Encoded(Painted(4, 4, numbered), imaging::Format::Bmp));
  dir.write("in/c.txt", std::string("text"));
  const RunReport report = run(percent(50), SourceMode::Folders, {dir.file("in")}, testing::Folder(dir, "out"));
  EXPECT_EQ(report.total, 1u);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(testing::FileNames(testing::Folder(dir, "out")), std::vector<std::string>{"a.bmp"});
}

}  // namespace
}  // namespace vantrel::batch

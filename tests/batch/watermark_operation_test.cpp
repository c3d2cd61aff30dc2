/*
 * Runs the watermark operation on small pictures built in memory and compares the written files
 * with pixels or bytes worked out beforehand. redSquare draws the stamp, at wraps it into
 * parameters with a position, and inSquare tells which picture pixels must turn red for that
 * position. The white of the stamp counts as see-through, so outside the square the expected
 * pixels come from the source alone. The position given to at and the one given to inSquare must
 * agree, as nothing links the two.
 */
#include <gtest/gtest.h>

#include "batch/operation.h"
#include "support/bmp_files.h"
#include "imaging/operations/watermark_compositor.h"
#include "support/operation_fixtures.h"
#include "support/stamped_copy.h"

namespace vantrel::batch {
namespace {

using testing::Colour;
using testing::Decoded;
using testing::Encoded;
using testing::Folder;
using testing::Painted;
using testing::PixelOf;
using testing::ReadFile;
using testing::TempDir;

// Colours are in blue, green, red order, so red has its 255 last.
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{0, 0, 255};
constexpr Colour kGrey{120, 120, 120};

// A 48 x 32 watermark: white with a red 16 x 16 square at (16, 8).
Bytes redSquare() {
  return Painted(48, 32, [](int x, int y) { return x >= 16 && x < 32 && y >= 8 && y < 24 ? kRed : kWhite; }).file();
}
// Repeats the bounds of redSquare, moved by the stamp's position: at (40, 20) the red covers x 56
// to 71 and y 28 to 43. Change both together.
bool inSquare(int x, int y, int left, int top) { return x >= left + 16 && x < left + 32 && y >= top + 8 && y < top + 24; }

// The default image is drawn anew on each call that omits it, so moving it into the parameters is
// harmless.
WatermarkParams at(std::int32_t left, std::int32_t top, Bytes image = redSquare()) {
  WatermarkParams params;
  params.watermarkImage = std::move(image);
  params.left = left;
  params.top = top;
  return params;
}

TEST(WatermarkOperation, RefusesToRunWithoutAUsableWatermark) {
  // No bytes at all means that no watermark was made yet, which has a message of its own.
  EXPECT_EQ(MakeOperation(at(0, 0, {}), {})->check(), std::optional<std::string>("请先生成水印!"));
  testing::RawBmpLayout layout;
  // An 8-bit BMP is refused as a watermark; only the presence of a reason is checked, not its
  // wording.
  layout.bits = 8;
  const auto invalid = MakeOperation(at(0, 0, testing::MakeRawBmp(layout, [](int, int) { return 0u; })), {})->check();
  ASSERT_TRUE(invalid);
  EXPECT_FALSE(invalid->empty());
  const auto operation = MakeOperation(at(0, 0), {});
  EXPECT_EQ(operation->check(), std::nullopt);
  // The upper-case extension must survive in the output name and still be recognised as PNG.
  EXPECT_EQ(testing::OutputOf(*operation, "/p/A.PNG").fileName, "A.PNG");
  EXPECT_EQ(testing::OutputOf(*operation, "/p/A.PNG").format, imaging::Format::Png);
  EXPECT_EQ(operation->folderPattern(), "*.*");
  EXPECT_EQ(operation->completionText(), "水印添加完毕!");
}

TEST(WatermarkOperation, StampsA24BitBmpInPlaceInBothModes) {
  TempDir dir;
  testing::RawBmpLayout layout;
  // 61 pixels of 3 bytes make 183, so each row carries one padding byte to reach a multiple of
  // four.
  layout.width = 61;  // odd width: padded rows
  layout.height = 40;
  layout.headerSize = 108;
  // Gives each pixel a value of its own, at most 60 * 1000 + 39 = 60039, so a shifted row or
  // column cannot go unnoticed.
  const Bytes source = testing::MakeRawBmp(layout, [](int x, int y) { return static_cast<std::uint32_t>(x * 1000 + y); });
  dir.write("in/a.bmp", source);
  // At (30, -4) the stamp is cut on two sides: its top four rows are lost, and the square spans x
  // 46 to 61 while the picture ends at 60. Comparing whole files also covers headers and padding.
  const Bytes expected = testing::StampedCopy(source, redSquare(), 30, -4).value();

  for (SourceMode mode : {SourceMode::Files, SourceMode::Folders}) {
    const std::string out = Folder(dir, mode == SourceMode::Files ? "files" : "folders");
    const std::string entry = mode == SourceMode::Files ? dir.file("in/a.bmp") : dir.file("in");
    ASSERT_TRUE(testing::RunOperation(at(30, -4), mode, {entry}, out).failures.empty());
    EXPECT_EQ(ReadFile(out + "/a.bmp"), expected);
  }
}

TEST(WatermarkOperation, StampsEveryDecodableSourceInTheFormatOfItsName) {
  TempDir dir;
  const imaging::Bitmap grey = Painted(96, 64, [](int, int) { return kGrey; });
  testing::RawBmpLayout layout;
  layout.width = 96;
  layout.height = 64;
  layout.bits = 8;
  // One palette index fills the picture, and red has to appear in the result, which must come out
  // as 24-bit.
  const auto paletted = dir.write("in/p.bmp", testing::MakeRawBmp(layout, [](int, int) { return 40u; }));
  const auto jpeg = dir.write("in/photo.JPG", Encoded(grey, imaging::Format::Jpeg));
  // BMP bytes under a JPEG name: the decoder must go by the content, the output format by the
  // name.
  const auto renamed = dir.write("in/d.jpeg", Encoded(grey, imaging::Format::Bmp));
  const std::string out = Folder(dir, "out");

  const RunReport report = testing::RunOperation(at(40, 20), SourceMode::Files, {paletted, jpeg, renamed}, out);
  ASSERT_TRUE(report.failures.empty()) << report.failures[0].reason;

  const Bytes stamped8 = ReadFile(out + "/p.bmp");
  EXPECT_EQ(testing::BmpBits(stamped8), 24);
  const Colour entry40{120, 80, 40};  // the raw builder's palette entry 40
  const imaging::Bitmap p = Decoded(stamped8);
  // BMP loses nothing, so an exact match is asked for; the JPEG results below get a tolerance of
  // 40.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(PixelOf(p, x, y), inSquare(x, y, 40, 20) ? kRed : entry40) << x << "," << y;

  for (const char* name : {"photo.JPG", "d.jpeg"}) {
    const Bytes written = ReadFile(out + "/" + name);
    ASSERT_TRUE(testing::IsJpeg(written)) << name;
    const imaging::Bitmap stamped = Decoded(written);
    // The first element names the pair type, so the others may be bare braces. With the square at
    // x 56 to 71 and y 28 to 43, (63, 35) and (58, 30) are red, the other two grey.
    for (const auto& [x, y] : {std::pair{63, 35}, {2, 2}, {90, 60}, {58, 30}})
      EXPECT_TRUE(testing::Near(PixelOf(stamped, x, y), inSquare(x, y, 40, 20) ? kRed : kGrey, 40)) << name << " " << x << "," << y;
  }
}

// A transparent picture keeps its transparency where the output holds it;
// the stamped pixels are opaque there. JPEG and BMP results are laid over
// white first, as they always were.
TEST(WatermarkOperation, KeepsTransparencyWhereTheOutputFormatHoldsIt) {
  TempDir dir;
  imaging::Bitmap clear = imaging::Bitmap::create(64, 40, 4).value();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      // The left half is fully transparent but still has a colour underneath, so a BMP that
      // ignored alpha would not come out white there. x * 3 reaches 189 at most and fits a byte.
      const std::uint8_t pixel[] = {30, static_cast<std::uint8_t>(x * 3), 200, static_cast<std::uint8_t>(x < 32 ? 0 : 255)};
      std::copy(std::begin(pixel), std::end(pixel), clear.row(y) + 4 * x);
    }
  const std::string out = Folder(dir, "out");
  for (const char* name : {"A.PNG", "b.tiff", "c.gif", "d.bmp"}) {
    SCOPED_TRACE(name);
    // The bytes are PNG under all four names, so transparency reaches the operation each time and
    // only the output format differs.
    const auto source = dir.write(std::string("in/") + name, testing::Encoded(clear, imaging::Format::Png));
    // At (10, 5) the square spans x 26 to 41 and thus crosses the edge at x = 32 between
    // transparent and opaque.
    ASSERT_TRUE(testing::RunOperation(at(10, 5), SourceMode::Files, {source}, out).failures.empty());
    const imaging::Bitmap stamped = Decoded(ReadFile(out + "/" + name));
    const bool holdsAlpha = std::string(name) != "d.bmp";
    // Must stop the test on a mismatch: the channel count is the pixel stride below, and p[3] is
    // read only when there are four.
    ASSERT_EQ(stamped.channels(), holdsAlpha ? 4 : 3);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t* p = stamped.row(y) + stamped.channels() * x;
        const Colour colour = PixelOf(stamped, x, y);
        if (inSquare(x, y, 10, 5)) {
          ASSERT_EQ(colour, kRed) << x << "," << y;
          if (holdsAlpha) ASSERT_EQ(p[3], 255) << x << "," << y;
        } else if (x < 32) {
          if (holdsAlpha) ASSERT_EQ(p[3], 0) << x << "," << y;
          else ASSERT_EQ(colour, kWhite) << x << "," << y;
        } else if (std::string(name) != "c.gif") {  // GIF's palette may move a colour
          ASSERT_EQ(colour, (Colour{30, static_cast<std::uint8_t>(x * 3), 200})) << x << "," << y;
        }
      }
  }
}

TEST(WatermarkOperation, WritesTiffNamesAsLosslessTiffs) {
  TempDir dir;
  const Bytes grey = Encoded(Painted(64, 40, [](int, int) { return kGrey; }), imaging::Format::Bmp);
  const std::string out = Folder(dir, "out");
  for (const char* name : {"b.tiff", "c.tif", "D.TIF"}) {
    SCOPED_TRACE(name);
    const auto source = dir.write(std::string("in/") + name, grey);
    ASSERT_TRUE(testing::RunOperation(at(10, 5), SourceMode::Files, {source}, out).failures.empty());
    const Bytes written = ReadFile(out + "/" + name);
    // Guards the two index reads that follow.
    ASSERT_GT(written.size(), 4u);
    // A TIFF starts with its byte order mark, II or MM.
    EXPECT_TRUE(written[0] == written[1] && (written[0] == 'I' || written[0] == 'M')) << "not a TIFF";
    const imaging::Bitmap stamped = Decoded(written);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelOf(stamped, x, y), inSquare(x, y, 10, 5) ? kRed : kGrey) << x << "," << y;
  }
}

TEST(WatermarkOperation, ReportsSourcesThatDoNotDecodeAndWritesNothingForThem) {
  TempDir dir;
  const auto text = dir.write("in/readme.txt", std::string("text"));
  const auto broken = dir.write("in/b.bmp", Bytes{'B', 'M', 1, 2, 3});
  const std::string out = Folder(dir, "out");
  // Folder mode takes in readme.txt as well, so a file that is no picture is reported as a failure
  // rather than passed over.
  const RunReport report = testing::RunOperation(at(0, 0), SourceMode::Folders, {dir.file("in")}, out);
  ASSERT_EQ(report.failures.size(), 2u);
  for (const auto& failure : report.failures) EXPECT_FALSE(failure.reason.empty());
  EXPECT_TRUE(testing::FileNames(out).empty());
}

// The stamp where the picture lies checks a BMP as fully as the decoder: a
// damaged one is refused, and in place its file stays as it was.
TEST(WatermarkOperation, DamagedBmpsAreRefusedAndNotWrittenBack) {
  // Each entry overwrites one little-endian field of a good BMP: 10 is the offset of the pixel
  // data, 14 the info-header size, 26 the planes count.
  const struct {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
    int bytes;
  } damages[] = {{"info-header size of no BMP version", 14, 0x12345, 4},
                 {"planes not 1", 26, 2, 2},
                 {"pixel data before the headers end", 10, 20, 4}};
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    TempDir dir;
    testing::RawBmpLayout layout;
    layout.width = 64;
    layout.height = 40;
    Bytes bmp = testing::MakeRawBmp(layout, [](int, int) { return 0x404040u; });
    // Lowest byte first: 0x12345 is stored as 45 23 01 00.
    for (int i = 0; i < damage.bytes; ++i) bmp[damage.offset + i] = static_cast<std::uint8_t>(damage.value >> (8 * i));
    const std::string source = dir.write("pics/a.bmp", bmp);
    // The destination is the source's own folder, so a write would land on the source itself.
    const RunReport report = testing::RunOperation(at(0, 0), SourceMode::Files, {source}, dir.file("pics"));
    EXPECT_EQ(report.written, 0u);
    EXPECT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(ReadFile(source), bmp);
  }
}

TEST(WatermarkOperation, AWatermarkOutsideThePictureStillWritesItWithANote) {
  TempDir dir;
  const Bytes grey = Encoded(Painted(64, 40, [](int, int) { return kGrey; }), imaging::Format::Bmp);
  const auto source = dir.write("in/a.bmp", grey);
  const std::string out = Folder(dir, "out");
  // The picture is 64 x 40. A stamp starting at column 64 or row 40 misses it and brings a note;
  // at (63, 39) one corner pixel still overlaps. The stamp at (-500, -500) ends before the picture
  // begins, yet no note is expected.
  for (const auto& [left, top, outside] : {std::tuple{64, 0, true}, {0, 40, true}, {63, 39, false}, {-500, -500, false}}) {
    SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
    // The rounds share one output folder, so an a.bmp left by an earlier round must not stop the
    // next write.
    const RunReport report = testing::RunOperation(at(left, top), SourceMode::Files, {source}, out);
    EXPECT_EQ(report.written, 1u);
    ASSERT_EQ(report.notes.size(), outside ? 1u : 0u);
    if (outside) {
      EXPECT_EQ(report.notes[0].source, source);
      EXPECT_NE(report.notes[0].text.find("之外"), std::string::npos) << report.notes[0].text;
      // With nothing stamped, the output equals the source byte for byte.
      EXPECT_EQ(ReadFile(out + "/a.bmp"), grey);
    }
  }
}

}  // namespace
}  // namespace vantrel::batch

// The BMP Suite: good files decode to the pixels ImageMagick reads from them,
// questionable and bad files are decoded sensibly or refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bmp_test_support.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "platform/files/folder_listing.h"

namespace vantrel::imaging {
namespace {

using bmptest::ReadTestFile;
using bmptest::SuitePath;
using bmptest::TopDownPixels;

struct Expected {
  const char* file;       // under bmpsuite/
  const char* reference;  // under bmp/
};

void ExpectMatchesReference(const Expected& e) {
  SCOPED_TRACE(e.file);
  const Bytes bytes = ReadTestFile(std::string("bmpsuite/") + e.file);
  auto decoded = DecodeBmp(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const std::string reference = e.reference;
  const bool alpha = reference.ends_with(".rgba");
  EXPECT_EQ(decoded->channels(), alpha ? 4 : 3);
  const Bytes want = ReadTestFile("bmp/" + reference);
  const Bytes got = TopDownPixels(decoded.value(), alpha);
  ASSERT_EQ(got.size(), want.size()) << decoded->width() << "x" << decoded->height();
  std::size_t firstDiff = 0;
  while (firstDiff < got.size() && got[firstDiff] == want[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, got.size()) << "first differing byte " << firstDiff;
}

// Every file of g/; files that show the same pixels share a reference.
constexpr Expected kGood[] = {
    {"g/pal1.bmp", "pal1.rgb"},           {"g/pal1wb.bmp", "pal1.rgb"},
    {"g/pal1bg.bmp", "pal1bg.rgb"},       {"g/pal4.bmp", "pal4.rgb"},
    {"g/pal4rle.bmp", "pal4.rgb"},        {"g/pal4gs.bmp", "pal4gs.rgb"},
    {"g/pal8.bmp", "pal8.rgb"},           {"g/pal8-0.bmp", "pal8.rgb"},
    {"g/pal8os2.bmp", "pal8.rgb"},        {"g/pal8rle.bmp", "pal8.rgb"},
    {"g/pal8topdown.bmp", "pal8.rgb"},    {"g/pal8v4.bmp", "pal8.rgb"},
    {"g/pal8v5.bmp", "pal8.rgb"},         {"g/pal8gs.bmp", "pal8gs.rgb"},
    {"g/pal8nonsquare.bmp", "pal8nonsquare.rgb"},
    {"g/pal8w124.bmp", "pal8w124.rgb"},   {"g/pal8w125.bmp", "pal8w125.rgb"},
    {"g/pal8w126.bmp", "pal8w126.rgb"},   {"g/rgb16.bmp", "rgb16.rgb"},
    {"g/rgb16bfdef.bmp", "rgb16.rgb"},    {"g/rgb16-565.bmp", "rgb16-565.rgb"},
    {"g/rgb16-565pal.bmp", "rgb16-565.rgb"},
    {"g/rgb24.bmp", "rgb24.rgb"},         {"g/rgb24pal.bmp", "rgb24.rgb"},
    {"g/rgb32.bmp", "rgb24.rgb"},         {"g/rgb32bf.bmp", "rgb24.rgb"},
    {"g/rgb32bfdef.bmp", "rgb24.rgb"},
};

TEST(BmpSuite, EveryGoodFileIsListed) {
  EXPECT_EQ(files::ListFileNames(SuitePath("bmpsuite/g")).size(), std::size(kGood));
}

TEST(BmpSuite, GoodFilesDecodeToReferencePixels) {
  for (const Expected& e : kGood) ExpectMatchesReference(e);
}

// Questionable files whose pixels are known: the same picture in headers and
// layouts a careful reader can still follow.
constexpr Expected kQuestionableDecoded[] = {
    {"q/pal8offs.bmp", "pal8.rgb"},          // gap between palette and pixels
    {"q/pal8oversizepal.bmp", "pal8.rgb"},   // 300 palette entries, the first 256 used
    {"q/pal8os2sp.bmp", "pal8.rgb"},         // OS/2 palette ending at the pixel data
    {"q/pal8os2-hs.bmp", "pal8.rgb"},        // wrong size fields, ignored
    {"q/pal8os2-sz.bmp", "pal8.rgb"},
    {"q/pal8os2v2.bmp", "pal8.rgb"},         // OS/2 2.x header, 4-byte palette entries
    {"q/pal8os2v2-sz.bmp", "pal8.rgb"},
    {"q/pal8os2v2-16.bmp", "pal8.rgb"},      // OS/2 2.x header cut to 16 bytes
    {"q/pal8os2v2-40sz.bmp", "pal8.rgb"},
    {"q/rgb16faketrns.bmp", "rgb16.rgb"},    // unused top bit set
    {"q/rgb24largepal.bmp", "rgb24.rgb"},    // palette of a 24-bit file is ignored
    {"q/rgb24prof.bmp", "rgb24.rgb"},        // colour profiles are ignored
    {"q/rgb24lprof.bmp", "rgb24.rgb"},
    {"q/rgb32fakealpha.bmp", "rgb24.rgb"},   // BI_RGB: the fourth byte is not alpha
    {"q/rgb32-xbgr.bmp", "rgb24.rgb"},
    {"q/rgb32h52.bmp", "rgb24.rgb"},
    {"q/rgba32-1.bmp", "rgba32-1.rgba"},     // real alpha masks: four channels
    {"q/rgba32-2.bmp", "rgba32-1.rgba"},
    {"q/rgba32h56.bmp", "rgba32-1.rgba"},
    {"q/rgba32abf.bmp", "rgba32-1.rgba"},    // BI_ALPHABITFIELDS
};

TEST(BmpSuite, QuestionableFilesWithKnownPixels) {
  for (const Expected& e : kQuestionableDecoded) ExpectMatchesReference(e);
}

// Channels wider than 8 bits are rounded to 8 bits. The suite made these files
// from the 8-bit picture: 10-bit channels give it back exactly, the 11-bit ones
// of rgb32-111110 within one step. Colour under a transparent pixel is undefined,
// and a 2-bit alpha cannot match the 8-bit one: only colour is compared.
TEST(BmpSuite, WideChannelsRoundToTheOriginalPicture) {
  struct Case {
    const char* file;
    const char* reference;
    int tolerance;
  };
  for (const Case& c : {Case{"q/rgba32-1010102.bmp", "rgba32-1.rgba", 0}, Case{"q/rgb32-111110.bmp", "rgb24.rgb", 1}}) {
    SCOPED_TRACE(c.file);
    const bool alpha = std::string(c.reference).ends_with(".rgba");
    const std::size_t step = alpha ? 4 : 3;
    const Bytes want = ReadTestFile(std::string("bmp/") + c.reference);
    auto decoded = DecodeBmp(ReadTestFile(std::string("bmpsuite/") + c.file));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Bytes got = TopDownPixels(decoded.value(), alpha);
    ASSERT_EQ(got.size(), want.size());
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); i += step) {
      if (alpha && want[i + 3] == 0) continue;
      for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(got[i + k] - want[i + k]));
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

TEST(BmpSuite, SmallBitFieldsWidenToFullRange) {
  // 2-bit red, 3-bit green, 1-bit blue: the brightest stored value must read as 255.
  auto decoded = DecodeBmp(ReadTestFile("bmpsuite/q/rgb16-231.bmp"));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  int seen[3] = {};
  for (std::int32_t y = 0; y < decoded->height(); ++y)
    for (std::int32_t x = 0; x < decoded->width(); ++x)
      for (int c = 0; c < 3; ++c) seen[c] = std::max<int>(seen[c], decoded->row(y)[x * 3 + c]);
  EXPECT_EQ(seen[0], 255);
  EXPECT_EQ(seen[1], 255);
  EXPECT_EQ(seen[2], 255);
}

// RLE pixels the data skips take the first palette colour; every other pixel
// is the picture's own.
TEST(BmpSuite, RleSkippedPixelsTakeTheFirstPaletteColour) {
  struct Case {
    const char* file;
    const char* reference;
  };
  for (const Case& c : {Case{"q/pal8rletrns.bmp", "pal8.rgb"}, Case{"q/pal8rlecut.bmp", "pal8.rgb"},
                        Case{"q/pal4rletrns.bmp", "pal4.rgb"}, Case{"q/pal4rlecut.bmp", "pal4.rgb"}}) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = ReadTestFile(std::string("bmpsuite/") + c.file);
    auto decoded = DecodeBmp(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const std::size_t paletteAt = 14 + 40;
    const std::uint8_t first[3] = {bytes[paletteAt + 2], bytes[paletteAt + 1], bytes[paletteAt]};
    const Bytes want = ReadTestFile(std::string("bmp/") + c.reference);
    const Bytes got = TopDownPixels(decoded.value());
    ASSERT_EQ(got.size(), want.size());
    int skipped = 0, wrong = 0;
    for (std::size_t i = 0; i < got.size(); i += 3) {
      if (std::equal(got.begin() + i, got.begin() + i + 3, want.begin() + i)) continue;
      if (std::equal(got.begin() + i, got.begin() + i + 3, first)) ++skipped;
      else ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(skipped, 0);
  }
}

// Files a reader may refuse; each refusal carries a reason.
constexpr const char* kQuestionableRefused[] = {
    "q/pal1huffmsb.bmp",  // OS/2 Huffman
    "q/rgb24rle24.bmp",   // OS/2 RLE24
    "q/rgba64.bmp",       // 64 bits per pixel
};

TEST(BmpSuite, UnsupportedQuestionableFilesAreRefusedWithAReason) {
  for (const char* file : kQuestionableRefused) {
    auto decoded = DecodeBmp(ReadTestFile(std::string("bmpsuite/") + file));
    EXPECT_FALSE(decoded.ok()) << file;
    EXPECT_FALSE(decoded.error().empty()) << file;
  }
}

constexpr const char* kBadRefused[] = {
    "b/badbitcount.bmp", "b/badheadersize.bmp", "b/badpalettesize.bmp", "b/badplanes.bmp",
    "b/badrle.bmp",      "b/badrle4.bmp",       "b/badrle4bis.bmp",     "b/badrle4ter.bmp",
    "b/badrlebis.bmp",   "b/badrleter.bmp",     "b/badwidth.bmp",       "b/pal8badindex.bmp",
    "b/reallybig.bmp",   "b/rletopdown.bmp",    "b/shortfile.bmp",
};

TEST(BmpSuite, BadFilesAreRefusedWithAReason) {
  for (const char* file : kBadRefused) {
    const Bytes bytes = ReadTestFile(std::string("bmpsuite/") + file);
    auto decoded = DecodeBmp(bytes);
    EXPECT_FALSE(decoded.ok()) << file;
    EXPECT_FALSE(decoded.error().empty()) << file;
  }
}

// The rest of b/ is damaged only in fields a reader does not need (file size,
// image size, resolution) or has a colour mask of zero bits: the pixels are
// all there and decode.
TEST(BmpSuite, BadFilesWithUnusedFieldsWrongStillDecode) {
  const Bytes want = ReadTestFile("bmp/pal1.rgb");
  for (const char* file : {"b/badbitssize.bmp", "b/baddens1.bmp", "b/baddens2.bmp", "b/badfilesize.bmp"}) {
    auto decoded = DecodeBmp(ReadTestFile(std::string("bmpsuite/") + file));
    ASSERT_TRUE(decoded.ok()) << file << ": " << decoded.error();
    EXPECT_EQ(TopDownPixels(decoded.value()), want) << file;
  }
  auto noBlue = DecodeBmp(ReadTestFile("bmpsuite/b/rgb16-880.bmp"));
  ASSERT_TRUE(noBlue.ok()) << noBlue.error();
  for (std::int32_t x = 0; x < noBlue->width(); ++x) EXPECT_EQ(noBlue->row(0)[x * 3], 0);
}

// Whatever a q/ or b/ file holds, the decoder answers with a picture whose size
// agrees with the probe, or with a reason.
TEST(BmpSuite, EveryFileGivesAPictureOrAReason) {
  for (const char* folder : {"q", "b", "x"}) {
    for (const std::string& name : files::ListFileNames(SuitePath(std::string("bmpsuite/") + folder))) {
      const std::string file = std::string("bmpsuite/") + folder + "/" + name;
      SCOPED_TRACE(file);
      const Bytes bytes = ReadTestFile(file);
      auto decoded = DecodeBmp(bytes);
      auto probed = ProbeBmp(bytes);
      if (!decoded.ok()) {
        EXPECT_FALSE(decoded.error().empty());
        continue;
      }
      ASSERT_TRUE(probed.ok()) << probed.error();
      EXPECT_EQ(decoded->width(), probed->width);
      EXPECT_EQ(decoded->height(), probed->height);
      EXPECT_EQ(decoded->file().size(), Bitmap::kHeaderSize + decoded->pixelBytes());
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging

// TIFF layouts written with libtiff from known samples, decoded and compared
// exactly with what the samples mean.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "imaging/formats/tiff/tiff_memory.h"
#include "support/temp_dir.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::Rgba;

// The order matters: writeTiff uses the value as an index into its photometric table.
enum class Colour { Grey, WhiteIsZero, Rgb, Cmyk };
// The order matters here too, as an index into the kinds table of writeTiff. expectedPixel undoes
// Associated alone, so Unspecified counts as straight alpha.
enum class Alpha { None, Straight, Associated, Unspecified };

// One way of storing the test picture; writeTiff turns it into a file and expectedPixel into the
// colours that file must decode to. The table in layouts() fills the fields by position, so
// inserting or reordering one shifts the meaning of its rows.
struct Layout {
  const char* name;
  Colour colour;
  int bits;
  Alpha alpha;
  bool planar = false;
  bool tiled = false;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

// Alpha is not counted. As it is stored right after the colours, the result is also the index of
// the alpha sample.
int colourSamples(Colour c) { return c == Colour::Rgb ? 3 : c == Colour::Cmyk ? 4 : 1; }

// 37 x 21 takes 3 x 2 tiles, of which the last column and the last row are filled for 5 pixels
// each. In strips of 4 rows, the sixth strip holds a single row.
constexpr int kWidth = 37, kHeight = 21;  // not a multiple of the 16 x 16 tiles

// The stored samples of pixel (x, y), full scale 255 or 65535. Alpha runs
// through 0, 1, 2 and other low values, where rounding matters most; colour
// never exceeds alpha, so it is valid premultiplied colour too.
std::vector<std::uint32_t> storedSamples(const Layout& layout, int x, int y) {
  const std::uint32_t max = layout.bits == 16 ? 65535 : 255;
  const int colour = colourSamples(layout.colour);
  std::vector<std::uint32_t> s;
  // The samples depend on nothing but the layout and the position, so writeTiff and expectedPixel
  // can each work them out again without sharing a buffer. The multiplication is unsigned and
  // wraps, which mixes neighbouring positions apart.
  const std::uint32_t seed = static_cast<std::uint32_t>(x * 7919 + y * 104729 + 17) * 2654435761u;
  std::uint32_t a = max;
  if (layout.alpha != Alpha::None) {
    // Every third pixel along a row takes a low alpha: (0,0) gets 0, (3,0) gets 3, (2,1) gets 7
    // and (1,2) gets 128. In 8 bits 128 is about half; in 16 bits it is the highest alpha that
    // still rounds to 0, as 128 / 257 is 0.498.
    const std::uint32_t lows[] = {0, 1, 2, 3, 7, 128};
    a = (x + y) % 3 == 0 ? lows[(x + 2 * y) % 6] : (seed >> 8) % (max + 1);
  }
  for (int c = 0; c < colour; ++c) {
    // Each colour starts 5 bits further up the same seed, so the channels differ and a swapped
    // pair shows.
    const std::uint32_t v = (seed >> (c * 5)) % (max + 1);
    // The remainder by a + 1 keeps colour within 0 to a: with a = 7, a v of 203 becomes 3. At full
    // alpha v stays as it is.
    s.push_back(layout.alpha == Alpha::None ? v : (a == 0 ? 0 : v % (a + 1)));
  }
  if (layout.alpha != Alpha::None) s.push_back(a);
  return s;
}

// 257 is 65535 / 255, so full scale maps to full scale. Rounding is to nearest: 128 gives 0 and
// 129 gives 1.
std::uint32_t round8(std::uint32_t v, int bits) { return bits == 16 ? static_cast<std::uint32_t>(std::lround(v / 257.0)) : v; }

// What the samples mean as straight 8-bit RGBA, worked out with doubles.
Rgba expectedPixel(const Layout& layout, int x, int y) {
  std::vector<std::uint32_t> s = storedSamples(layout, x, y);
  const double max = layout.bits == 16 ? 65535 : 255;
  const int colour = colourSamples(layout.colour);
  // Inverted at the depth of the file, before any rounding: an 8-bit sample of 54 means grey 201.
  if (layout.colour == Colour::WhiteIsZero) s[0] = static_cast<std::uint32_t>(max) - s[0];
  // Alpha is divided out at full depth, before round8. In 16 bits, colour 3 under alpha 7 becomes
  // 3 * 65535 / 7 = 28086 and then 109, although the alpha itself rounds to 0; rounding first
  // would leave colour 0. Under alpha 0 the colour is taken as 0, which also avoids the division
  // by zero.
  if (layout.alpha == Alpha::Associated) {
    const std::uint32_t a = s[colour];
    for (int c = 0; c < colour; ++c)
      s[c] = a == 0 ? 0 : static_cast<std::uint32_t>(std::fmin(max, std::lround(s[c] * max / a)));
  }
  for (auto& v : s) v = round8(v, layout.bits);
  const int alpha = layout.alpha == Alpha::None ? 255 : static_cast<int>(s[colour]);
  if (layout.colour == Colour::Cmyk) {
    // Ink c and black, the fourth sample, each let part of the light through: ink 100 with black
    // 55 gives 155 * 200 / 255 = 121.6, so 122. The samples are already 8-bit at this point.
    auto light = [&](int c) { return static_cast<int>(std::lround((255.0 - s[c]) * (255.0 - s[3]) / 255.0)); };
    return {light(0), light(1), light(2), alpha};
  }
  if (colour == 1) return {int(s[0]), int(s[0]), int(s[0]), alpha};
  return {int(s[0]), int(s[1]), int(s[2]), alpha};
}

// Writes the known samples in the given layout and returns the finished file. The fields are set
// before the pixels because libtiff sizes its strips and tiles, and picks the compressor, from
// them. Failures are recorded as test failures without stopping, so the caller still gets whatever
// bytes there are.
Bytes writeTiff(const Layout& layout) {
  auto memory = TiffMemory::openForWriting();
  TIFF* tiff = memory->tiff();
  const int colour = colourSamples(layout.colour);
  const int samples = colour + (layout.alpha == Alpha::None ? 0 : 1);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  const std::uint16_t photometric[] = {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_RGB,
                                       PHOTOMETRIC_SEPARATED};
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric[static_cast<int>(layout.colour)]);
  if (layout.colour == Colour::Cmyk) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
  if (layout.alpha != Alpha::None) {
    // EXTRASAMPLES tells a reader what the sample beyond the colours means. The leading 0 stands
    // in for Alpha::None, which does not get here, and keeps the other kinds at their enum
    // positions.
    const std::uint16_t kinds[] = {0, EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_ASSOCALPHA, EXTRASAMPLE_UNSPECIFIED};
    const std::uint16_t extra[] = {kinds[static_cast<int>(layout.alpha)]};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  const int bytes = layout.bits / 8;
  // Straight RGBA is 1 plane with 4 samples per pixel when contiguous, and 4 planes with 1 sample
  // per pixel when planar. Both writing loops below rely on this to serve the two cases.
  const int planes = layout.planar ? samples : 1, perPixel = layout.planar ? 1 : samples;
  // Puts sample s of pixel (x, y) at out. 16-bit samples go in the byte order of the machine,
  // which is what libtiff takes from its callers, and memcpy avoids asking for an aligned address.
  auto sampleAt = [&](int x, int y, int s, std::uint8_t* out) {
    const std::uint32_t v = storedSamples(layout, x, y)[static_cast<std::size_t>(s)];
    if (bytes == 1) *out = static_cast<std::uint8_t>(v);
    else {
      const std::uint16_t w = static_cast<std::uint16_t>(v);
      std::memcpy(out, &w, 2);
    }
  };
  if (layout.tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    // libtiff takes whole tiles, so the buffer has the full size even where the picture ends
    // inside the tile.
    std::vector<std::uint8_t> tile(16 * 16 * perPixel * bytes);
    for (int p = 0; p < planes; ++p)
      for (int top = 0; top < kHeight; top += 16)
        for (int left = 0; left < kWidth; left += 16) {
          // Edge tiles are only partly filled below; without this they would carry pixels of the
          // tile before.
          std::fill(tile.begin(), tile.end(), 0);
          for (int y = top; y < std::min(kHeight, top + 16); ++y)
            for (int x = left; x < std::min(kWidth, left + 16); ++x)
              for (int k = 0; k < perPixel; ++k)
                sampleAt(x, y, layout.planar ? p : k,
                         &tile[(((y - top) * 16 + (x - left)) * perPixel + k) * bytes]);
          // The position is given in pixels, not in tile numbers, and p picks the plane.
          EXPECT_GE(TIFFWriteTile(tiff, tile.data(), left, top, 0, static_cast<std::uint16_t>(p)), 0);
        }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    std::vector<std::uint8_t> row(kWidth * perPixel * bytes);
    // Rows go in order from the top, one plane after the other, as libtiff cannot write the
    // scanlines of a compressed strip in random order. The row buffer needs no clearing, since
    // every byte is overwritten each time.
    for (int p = 0; p < planes; ++p)
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
          for (int k = 0; k < perPixel; ++k) sampleAt(x, y, layout.planar ? p : k, &row[(x * perPixel + k) * bytes]);
        EXPECT_GE(TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), static_cast<std::uint16_t>(p)),
                  0);
      }
  }
  // The file has to be finished before its bytes are taken; they are moved out because `memory`
  // ends with this function.
  EXPECT_TRUE(memory->finish()) << memory->error("");
  return std::move(memory->written());
}

// Built on the first call and kept, so the references the tests hold stay valid. The tests choose
// rows by their fields, so a new row joins each test whose conditions it meets.
const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"grey 8", Colour::Grey, 8, Alpha::None},
      {"grey 16", Colour::Grey, 16, Alpha::None},
      {"white-is-zero 8", Colour::WhiteIsZero, 8, Alpha::None},
      {"grey + straight alpha 8", Colour::Grey, 8, Alpha::Straight},
      {"grey + straight alpha 16", Colour::Grey, 16, Alpha::Straight, false, false, COMPRESSION_ADOBE_DEFLATE},
      {"grey + associated alpha 8", Colour::Grey, 8, Alpha::Associated},
      {"grey + associated alpha 16", Colour::Grey, 16, Alpha::Associated},
      {"RGB 16", Colour::Rgb, 16, Alpha::None, false, false, COMPRESSION_LZW},
      {"RGBA straight 8", Colour::Rgb, 8, Alpha::Straight},
      {"RGBA unspecified extra sample 8", Colour::Rgb, 8, Alpha::Unspecified},
      {"RGBA associated 8", Colour::Rgb, 8, Alpha::Associated, false, false, COMPRESSION_LZW},
      {"RGBA straight 16", Colour::Rgb, 16, Alpha::Straight},
      {"RGBA associated 16", Colour::Rgb, 16, Alpha::Associated, false, false, COMPRESSION_ADOBE_DEFLATE},
      {"RGBA straight 8, tiled", Colour::Rgb, 8, Alpha::Straight, false, true},
      {"RGBA straight 8, planar", Colour::Rgb, 8, Alpha::Straight, true, false, COMPRESSION_PACKBITS},
      {"RGBA straight 16, tiled and planar", Colour::Rgb, 16, Alpha::Straight, true, true, COMPRESSION_LZW},
      {"RGBA associated 8, tiled", Colour::Rgb, 8, Alpha::Associated, false, true},
      {"RGBA straight 8, bottom-left", Colour::Rgb, 8, Alpha::Straight, false, false, COMPRESSION_NONE,
       ORIENTATION_BOTLEFT},
      {"RGB 8, top-right, tiled", Colour::Rgb, 8, Alpha::None, false, true, COMPRESSION_NONE, ORIENTATION_TOPRIGHT},
      {"CMYK 8", Colour::Cmyk, 8, Alpha::None},
      {"CMYK 8, planar", Colour::Cmyk, 8, Alpha::None, true},
      {"CMYK 16", Colour::Cmyk, 16, Alpha::None, false, false, COMPRESSION_LZW},
      {"CMYK + straight alpha 8", Colour::Cmyk, 8, Alpha::Straight},
  };
  return all;
}

// Where pixel (x, y) of the file lands in the picture: libtiff's RGBA
// reader's placement, which the other readers follow too.
std::pair<int, int> placed(const Layout& layout, int x, int y) {
  const std::uint16_t o = layout.orientation;
  // The right-hand orientations mirror columns and the bottom ones mirror rows: pixel (0,0) lands
  // at (36,0) for top-right and at (0,20) for bottom-left. These orientations keep the picture 37
  // x 21; those that swap rows and columns are not mapped here.
  const bool flipX = o == ORIENTATION_TOPRIGHT || o == ORIENTATION_BOTRIGHT;
  const bool flipY = o == ORIENTATION_BOTLEFT || o == ORIENTATION_BOTRIGHT;
  return {flipX ? kWidth - 1 - x : x, flipY ? kHeight - 1 - y : y};
}

TEST(TiffLayouts, EveryLayoutDecodesToTheExactMeaningOfItsSamples) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const Bytes tiff = writeTiff(layout);
    auto decoded = DecodeTiff(tiff);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // Grey and CMYK are expected as three channels too, and any alpha kind as a fourth.
    ASSERT_EQ(decoded->channels(), layout.alpha == Alpha::None ? 3 : 4);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const auto [px, py] = placed(layout, x, y);
        const Rgba want = expectedPixel(layout, x, y), got = PixelAt(decoded.value(), px, py);
        // All wrong pixels are counted, but just the first three are printed, so a broken layout
        // does not flood the log.
        if (got != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": got " << got[0] << "," << got[1] << "," << got[2] << ","
                        << got[3] << " want " << want[0] << "," << want[1] << "," << want[2] << "," << want[3];
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Compares the bitmap decoded from the TIFF with the one that comes back from PNG. Low alphas make
// this strict: colour 1 under alpha 3, if premultiplied on the way, would be 3 / 255 and round to
// 0 for good.
TEST(TiffLayouts, StraightAlphaSurvivesTiffToPngToTiffUnchanged) {
  for (const Layout& layout : layouts()) {
    if (layout.alpha != Alpha::Straight && layout.alpha != Alpha::Unspecified) continue;
    // PNG gets 8-bit pixels here, so the test keeps to files that hold the same straight values
    // without rounding or ink conversion.
    if (layout.bits != 8 || layout.colour == Colour::Cmyk) continue;
    SCOPED_TRACE(layout.name);
    auto decoded = DecodeTiff(writeTiff(layout));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    auto png = EncodePng(decoded.value());
    ASSERT_TRUE(png.ok()) << png.error();
    auto back = DecodePng(png.value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(testing::SamePixels(decoded.value(), back.value()));
  }
}

// BigTIFF, both byte orders: found by its content and read as classic TIFF
// is, within the same limits.
TEST(TiffLayouts, BigTiffIsRecognisedAndDecoded) {
  vantrel::testing::TempDir dir;
  const Bitmap source = testing::NaturalPicture(kWidth, kHeight, 4);
  // In libtiff's mode string, 8 asks for BigTIFF, and l or b sets little or big byte order.
  for (const char* mode : {"w8l", "w8b"}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.file(std::string(mode) + ".tiff");
    TIFF* tiff = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Declared as straight alpha, so the samples must come back exactly as written.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    std::vector<std::uint8_t> row(kWidth * 4);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba p = PixelAt(source, x, y);
        for (int c = 0; c < 4; ++c) row[x * 4 + c] = static_cast<std::uint8_t>(p[c]);
      }
      ASSERT_GE(TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0), 0);
    }
    // Closing writes the directory, so the file cannot be read back before this.
    TIFFClose(tiff);
    const Bytes big = vantrel::testing::ReadFile(path);
    // The version is stored as 43, 0 or 0, 43 depending on byte order; the sum is 43 either way.
    ASSERT_EQ(big[2] + big[3], '+');  // the BigTIFF version number, 43
    auto size = ProbePictureSize(big);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, kWidth);
    auto decoded = DecodePicture(big);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(testing::SamePixels(source, decoded.value()));
    // A sound file must decode without any note, so each one found fails the test and is printed.
    for (const auto& note : decoded->metadata().notes) ADD_FAILURE() << note;
    EXPECT_FALSE(DecodePicture(testing::Prefix(big, big.size() / 2)).ok());
    // 16 bytes are exactly the BigTIFF header, with the directory it points to cut off.
    EXPECT_FALSE(DecodePicture(testing::Prefix(big, 16)).ok());
  }
}

// ImageMagick, where installed, reads the same files to the same pixels:
// within one level where it works in its own precision (undoing associated
// alpha, CMYK) and for 16-bit samples, which its -depth 8 cuts rather than
// rounds (5313 gives 20 where 5313 / 257 is 20.67). 16-bit CMYK differs by up
// to two: it applies the ink formula before going to 8 bits, we after.
TEST(TiffLayouts, ImageMagickReadsTheSamePixels) {
  if (!std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  vantrel::testing::TempDir dir;
  for (const Layout& layout : layouts()) {
    if (layout.orientation != ORIENTATION_TOPLEFT) continue;  // ImageMagick leaves the rows as stored
    SCOPED_TRACE(layout.name);
    const Bytes tiff = writeTiff(layout);
    const std::string path = dir.write("in.tiff", tiff);
    // Asks for bare 8-bit RGBA on standard output, with no header, so the bytes can be indexed
    // directly.
    const std::string command = "/usr/bin/convert '" + path + "' -depth 8 rgba:- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    // A conversion that fails gives fewer than the 37 * 21 * 4 = 3108 bytes, which the check below
    // catches. The pipe is closed first, because a failed ASSERT leaves the function at once.
    const std::size_t got = std::fread(rgba.data(), 1, rgba.size(), pipe);
    pclose(pipe);
    ASSERT_EQ(got, rgba.size());
    auto decoded = DecodeTiff(tiff);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // The second condition is a bool that becomes 1 or 0, so 8-bit grey and RGB with straight or
    // no alpha must match exactly.
    const int tolerance = layout.colour == Colour::Cmyk && layout.bits == 16 ? 2
                          : layout.alpha == Alpha::Associated || layout.colour == Colour::Cmyk || layout.bits == 16;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* theirs = &rgba[(y * kWidth + x) * 4];
        const Rgba ours = PixelAt(decoded.value(), x, y);
        if (theirs[3] == 0 && ours[3] == 0) continue;  // colour under full transparency means nothing
        for (int c = 0; c < 4; ++c)
          if (std::abs(ours[c] - theirs[c]) > tolerance && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": ours " << ours[c] << " theirs "
                          << int(theirs[c]);
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace vantrel::imaging

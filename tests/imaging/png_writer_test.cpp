// The PNG writer checked by decoders that are not ours: libspng for whole
// files, zlib for the deflate stream alone.
#include <gtest/gtest.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/png/png_filter.h"
#include "imaging/formats/png/png_plan.h"
#include "imaging/formats/png/png_writer.h"

namespace vantrel::imaging {
namespace {

using testing::MakeBitmap;
using testing::NaturalPicture;
using testing::PixelAt;
using testing::Rgba;
using testing::SetPixel;

struct SpngImage {
  std::uint32_t width = 0, height = 0;
  std::uint8_t colourType = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;
};

// Decodes with libspng, checksums (chunk CRCs and Adler-32) verified.
SpngImage DecodeWithSpng(const Bytes& png) {
  SpngImage image;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr ihdr{};
  std::size_t size = 0;
  int status = spng_get_ihdr(ctx, &ihdr);
  if (status == 0) status = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  if (status == 0) {
    image.rgba.resize(size);
    status = spng_decode_image(ctx, image.rgba.data(), size, SPNG_FMT_RGBA8, 0);
  }
  if (status != 0) image.error = spng_strerror(status);
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.colourType = ihdr.color_type;
  spng_ctx_free(ctx);
  return image;
}

::testing::AssertionResult SpngSeesSamePixels(const Bitmap& source, const Bytes& png) {
  const SpngImage image = DecodeWithSpng(png);
  if (!image.error.empty()) return ::testing::AssertionFailure() << "libspng: " << image.error;
  if (image.width != static_cast<std::uint32_t>(source.width()) ||
      image.height != static_cast<std::uint32_t>(source.height()))
    return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height;
  if (image.colourType != (source.hasAlpha() ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR))
    return ::testing::AssertionFailure() << "colour type " << int{image.colourType};
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      const Rgba got{p[0], p[1], p[2], p[3]};
      if (got != PixelAt(source, x, y)) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

Bitmap Noise(int width, int height, int channels) {
  Bitmap b = MakeBitmap(width, height, channels);
  std::uint32_t seed = 99;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgba c;
      for (int& v : c) v = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 24);
      SetPixel(b, x, y, c);
    }
  return b;
}

Bitmap OneColour(int width, int height, int channels, Rgba colour) {
  Bitmap b = MakeBitmap(width, height, channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(b, x, y, colour);
  return b;
}

TEST(PngWriter, AnotherDecoderReadsBackEveryPixel) {
  const struct {
    const char* what;
    Bitmap picture;
  } cases[] = {
      {"1x1", NaturalPicture(1, 1, 3)},
      {"1x1 with alpha", NaturalPicture(1, 1, 4)},
      {"odd widths leave row padding", NaturalPicture(3, 5, 3)},
      {"narrow and tall", NaturalPicture(2, 300, 4)},
      {"photograph-like", NaturalPicture(301, 177, 3)},
      {"photograph-like with alpha", NaturalPicture(301, 177, 4)},
      // Rows are filtered and deflated a piece at a time: many pieces.
      {"many pieces", NaturalPicture(997, 611, 3)},
      // Incompressible.
      {"noise", Noise(640, 480, 3)},
      {"noise with alpha", Noise(333, 211, 4)},
      // Every residual but the first row's is zero.
      {"one colour", OneColour(500, 400, 3, {200, 100, 50, 255})},
      {"black", OneColour(64, 64, 4, {0, 0, 0, 0})},
      {"white", OneColour(64, 64, 3, {255, 255, 255, 255})},
  };
  // Every filter with each deflater path: igzip streamed, libdeflate whole at
  // its lowest and highest levels the efforts use; then every effort as chosen.
  const PngFilter filters[] = {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth};
  for (const auto& c : cases) {
    for (const PngFilter filter : filters)
      for (const int level : {0, 2, 7}) {
        const PngPlan plan{filter, level};
        EXPECT_TRUE(SpngSeesSamePixels(c.picture, testing::ValueOrFail(WritePngWith(c.picture, plan))))
            << c.what << ", filter " << int{static_cast<std::uint8_t>(filter)} << ", libdeflate level " << level;
      }
    for (int effort = 1; effort <= 9; ++effort)
      EXPECT_TRUE(SpngSeesSamePixels(c.picture, testing::ValueOrFail(WritePng(c.picture, effort))))
          << c.what << ", effort " << effort;
  }
}

Bitmap Columns(int width, int height) {
  Bitmap columns = MakeBitmap(width, height, 3);
  std::uint32_t seed = 5;
  for (int x = 0; x < width; ++x) {
    const int v = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 24);
    for (int y = 0; y < height; ++y) SetPixel(columns, x, y, {v, 255 - v, v / 2, 255});
  }
  return columns;
}

// Noise on every row that repeats every `period` pixels along the row: only a
// match search that looks that far back finds it.
Bitmap RepeatingNoise(int width, int height, int period) {
  Bitmap b = MakeBitmap(width, height, 3);
  std::uint32_t seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgba c;
      if (x < period)
        for (int& v : c) v = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 24);
      else
        c = PixelAt(b, x - period, y);
      c[3] = 255;
      SetPixel(b, x, y, c);
    }
  return b;
}

// Every filter, byte for byte, against PNG's definition worked on the
// pixels in PNG's order: widths around the vector code's steps and tails,
// the top row (no row above) and the rows below it.
TEST(PngWriter, FilteredRowsAreThoseOfTheDefinition) {
  for (const int channels : {3, 4})
    for (int width = 1; width <= 40; ++width) {
      const Bitmap picture = Noise(width, 3, channels);
      const std::size_t bytes = static_cast<std::size_t>(width) * channels;
      for (const PngFilter filter :
           {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth})
        for (int y = 0; y < 3; ++y) {
          // The rows as PNG stores them: red first.
          auto pngOrder = [&](int row) {
            std::vector<int> v(bytes, 0);
            if (row < 0) return v;
            for (std::size_t i = 0; i < bytes; i += channels)
              for (int c = 0; c < channels; ++c)
                v[i + c] = picture.row(row)[i + (c < 3 ? 2 - c : c)];
            return v;
          };
          const std::vector<int> x = pngOrder(y), up = pngOrder(y - 1);
          std::vector<std::uint8_t> got(bytes + 1);
          FilterRow(filter, picture.row(y), y > 0 ? picture.row(y - 1) : nullptr, width, channels, got.data());
          ASSERT_EQ(got[0], static_cast<std::uint8_t>(filter));
          for (std::size_t i = 0; i < bytes; ++i) {
            const int a = i >= static_cast<std::size_t>(channels) ? x[i - channels] : 0, b = up[i];
            const int c = i >= static_cast<std::size_t>(channels) ? up[i - channels] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int predicted[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            ASSERT_EQ(got[i + 1], static_cast<std::uint8_t>(x[i] - predicted[static_cast<int>(filter)]))
                << "filter " << static_cast<int>(filter) << ", " << channels << " channels, width " << width
                << ", row " << y << ", byte " << i;
          }
        }
    }
}

// The writer keeps the candidate that deflates smallest: on pictures the
// sample covers whole, its file is the smallest of the candidates' files.
// Efforts 2 to 7 judge at the level they write with.
TEST(PngWriter, EachEffortWritesItsSmallestCandidate) {
  const struct {
    const char* what;
    Bitmap picture;
  } cases[] = {{"photograph-like", NaturalPicture(300, 48, 3)},
               {"with alpha", NaturalPicture(200, 30, 4)},
               {"noise", Noise(300, 40, 3)},
               {"columns of one value", Columns(300, 40)}};
  for (const auto& c : cases)
    for (const int effort : {2, 4, 7}) {
      SCOPED_TRACE(std::string(c.what) + ", effort " + std::to_string(effort));
      std::size_t smallest = SIZE_MAX;
      for (const PngPlan& plan : PngCandidates(effort))
        smallest = std::min(smallest, testing::ValueOrFail(WritePngWith(c.picture, plan)).size());
      EXPECT_EQ(testing::ValueOrFail(WritePng(c.picture, effort)).size(), smallest);
    }
  // The highest effort tries every filter.
  std::vector<PngFilter> tried;
  for (const PngPlan& plan : PngCandidates(9)) tried.push_back(plan.filter);
  for (const PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth})
    EXPECT_NE(std::find(tried.begin(), tried.end(), filter), tried.end()) << int{static_cast<std::uint8_t>(filter)};
}

// At effort 1 libdeflate is kept only where it saves a clear share over
// igzip's best: the file is igzip's smallest unless libdeflate's smallest is
// that much smaller. Both sides are covered.
TEST(PngWriter, FastestEffortPaysForLibdeflateOnlyWhereItClearlyWins) {
  const struct {
    const char* what;
    Bitmap picture;
    bool libdeflateWins;
  } cases[] = {// libdeflate about 4 % smaller, then about 12 %.
               {"photograph-like with alpha", NaturalPicture(200, 30, 4), false},
               {"wider photograph-like", NaturalPicture(640, 48, 3), true},
               {"noise", Noise(300, 40, 3), false},
               {"columns of one value", Columns(300, 40), true},
               {"noise repeating every 40 pixels", RepeatingNoise(400, 40, 40), true},
               {"noise repeating every 7 pixels", RepeatingNoise(300, 48, 7), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t smallest[2] = {SIZE_MAX, SIZE_MAX};  // igzip, libdeflate
    for (const PngPlan& plan : PngCandidates(1)) {
      const std::size_t size = testing::ValueOrFail(WritePngWith(c.picture, plan)).size();
      std::size_t& best = smallest[plan.libdeflateLevel == 0 ? 0 : 1];
      best = std::min(best, size);
    }
    const bool wins = static_cast<double>(smallest[1]) < smallest[0] * (1.0 - kPngLibdeflateGainAtEffort1);
    EXPECT_EQ(wins, c.libdeflateWins) << "igzip " << smallest[0] << ", libdeflate " << smallest[1];
    EXPECT_EQ(testing::ValueOrFail(WritePng(c.picture, 1)).size(), smallest[wins ? 1 : 0]);
  }
}

// The IDAT data of a file with exactly one IDAT chunk, as this writer makes.
Bytes IdatData(const Bytes& png) {
  std::size_t at = 8;
  while (at + 8 <= png.size()) {
    const std::uint32_t length = static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 |
                                 png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
      return Bytes(png.begin() + at + 8, png.begin() + at + 8 + length);
    at += length + 12;
  }
  return {};
}

TEST(PngWriter, DeflateStreamIsCompleteAndChecksummed) {
  const Bitmap picture = NaturalPicture(257, 190, 3);
  for (const int level : {0, 2, 7}) {
    SCOPED_TRACE(level);
    const Bytes stream = IdatData(testing::ValueOrFail(WritePngWith(picture, {PngFilter::Paeth, level})));
    ASSERT_FALSE(stream.empty());
    const std::size_t filtered = (257 * 3 + 1) * 190;
    Bytes inflated(filtered + 1);
    uLongf size = inflated.size();
    // uncompress checks the zlib header, the end of the last block and Adler-32.
    ASSERT_EQ(uncompress(inflated.data(), &size, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(size, filtered);
    for (std::size_t row = 0; row < 190; ++row) EXPECT_EQ(inflated[row * (257 * 3 + 1)], 4) << "filter of row " << row;

    Bytes damaged = stream;
    damaged[damaged.size() - 1] ^= 1;
    size = inflated.size();
    EXPECT_EQ(uncompress(inflated.data(), &size, damaged.data(), damaged.size()), Z_DATA_ERROR);
  }
}

TEST(PngWriter, PhotographsCompressAndNoiseBarelyGrows) {
  const Bitmap photo = NaturalPicture(600, 400, 3);
  const Bitmap noise = Noise(600, 400, 3);
  for (const int effort : {1, 9}) {
    SCOPED_TRACE(effort);
    EXPECT_LT(testing::ValueOrFail(WritePng(photo, effort)).size(), photo.pixelBytes() / 2);
    // At worst stored blocks: the raw rows plus their filter bytes and a little framing.
    EXPECT_LT(testing::ValueOrFail(WritePng(noise, effort)).size(), noise.pixelBytes() + 400 + noise.pixelBytes() / 1000);
  }
}

}  // namespace
}  // namespace vantrel::imaging

/*
 * Holds the resizing code to a slow double-precision resampler written here, to stored libvips
 * results, and to properties that need no reference, such as white staying white beside
 * transparency. The reference builds normalised weights for each axis, then filters across and
 * down without rounding. Its Bitmap overload clamps the outcome for psnrAgainst, while tests that
 * need the ringing or four channels call the overload on plain values. The window tests compare a
 * part computed directly with the same part cut from a whole result.
 */
#include "imaging/operations/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/scale_picture.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::ReadTestFile;
using testing::ValueOrFail;

const std::filesystem::path kData = std::filesystem::path(VANTREL_TESTDATA) / "resize";

// Decoded anew on each call. The sizes used below take it to be 320 x 240, of which 160 x 120 is
// the 50 % case.
Bitmap photo() { return ValueOrFail(DecodePicture(ReadTestFile(kData / "photo.png"))); }

// The first two numbers are the size of the full result, the last four the window of it to
// produce: left, top, width, height. Here the window is the full result.
ScaleGeometry whole(std::int32_t w, std::int32_t h) { return {w, h, 0, 0, w, h}; }

// The kernels written out again, in double precision, as the textbooks give them.
double referenceKernel(ResizeFilter filter, double x) {
  // The kernels are symmetric, so only the distance counts.
  x = std::abs(x);
  // At 0 the quotient would be 0 / 0; its limit is 1.
  auto sinc = [](double t) { return t == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t); };
  switch (filter) {
    case ResizeFilter::Bilinear: return std::max(0.0, 1 - x);
    // The two pieces meet at 0 for x = 1 (1.5 - 2.5 + 1 and -0.5 + 2.5 - 4 + 2). Between 1 and 2
    // the value is negative, -0.0625 at 1.5, which is what makes hard edges ring.
    case ResizeFilter::Bicubic:
      return x < 1 ? 1.5 * x * x * x - 2.5 * x * x + 1 : x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
    case ResizeFilter::Lanczos3: return x < 3 ? sinc(x) * sinc(x / 3) : 0;
    // Only the three filters above may be used with the reference: with any other, every weight is
    // 0 and so is the sum they are divided by.
    default: return 0;
  }
}

double referenceSupport(ResizeFilter filter) {
  return filter == ResizeFilter::Bilinear ? 1 : filter == ResizeFilter::Bicubic ? 2 : 3;
}

// Separable resampling in double precision: pixel centres at (i + 0.5) / scale,
// the support widened by the reduction factor, weights normalised over the
// taps that lie inside the picture. From and to channels values a pixel,
// row by row, unrounded and unclamped.
std::vector<double> referenceResize(const std::vector<double>& values, int sourceWidth, int sourceHeight,
                                    int channels, ResizeFilter filter, int width, int height) {
  // Gives, for each output position along one axis, the source positions it draws on and their
  // weights. Taking 4 pixels to 2 with Bilinear, scale is 0.5 and support 2. Output 0 has its
  // centre at 1, so sources 0, 1 and 2 lie 0.5, 0.5 and 1.5 away and weigh 0.75, 0.75 and 0.25;
  // source 3, at 2.5, is out of reach. Divided by their sum of 1.75 they become about 0.43, 0.43
  // and 0.14.
  auto weightsFor = [&](int sourceSize, int size) {
    std::vector<std::vector<std::pair<int, double>>> all(static_cast<std::size_t>(size));
    const double scale = static_cast<double>(size) / sourceSize;
    // Stays at 1 when enlarging, so the kernel is never narrower than its natural width and still
    // spans neighbouring source pixels.
    const double stretch = std::max(1.0, 1 / scale);
    const double support = referenceSupport(filter) * stretch;
    for (int i = 0; i < size; ++i) {
      const double centre = (i + 0.5) / scale;
      double sum = 0;
      for (int j = 0; j < sourceSize; ++j) {
        const double d = j + 0.5 - centre;
        if (std::abs(d) >= support) continue;
        const double w = referenceKernel(filter, d / stretch);
        all[static_cast<std::size_t>(i)].emplace_back(j, w);
        sum += w;
      }
      // Makes the weights add up to 1, so a flat area keeps its value even at the borders, where
      // part of the kernel falls outside the picture.
      for (auto& [j, w] : all[static_cast<std::size_t>(i)]) w /= sum;
    }
    return all;
  };
  const auto columns = weightsFor(sourceWidth, width);
  const auto rows = weightsFor(sourceHeight, height);
  // The row length is a parameter because it changes between passes: the source width for the
  // input, the output width for the other two buffers.
  const auto at = [](int y, int rowLength, int x, int channels, int c) {
    return (static_cast<std::size_t>(y) * rowLength + x) * channels + c;
  };
  // After the first pass the width is final but the height is still the source's. Values stay
  // unrounded and unclamped, so overshoot from this pass goes into the next one intact.
  std::vector<double> across(static_cast<std::size_t>(sourceHeight) * width * channels);
  for (int y = 0; y < sourceHeight; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        double v = 0;
        for (const auto& [j, w] : columns[static_cast<std::size_t>(x)]) v += w * values[at(y, sourceWidth, j, channels, c)];
        across[at(y, width, x, channels, c)] = v;
      }
  std::vector<double> out(static_cast<std::size_t>(height) * width * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        double v = 0;
        for (const auto& [j, w] : rows[static_cast<std::size_t>(y)]) v += w * across[at(j, width, x, channels, c)];
        out[at(y, width, x, channels, c)] = v;
      }
  return out;
}

// Expects three channels. Reading through row() for width * 3 bytes keeps any padding at the end
// of a row out of the values.
std::vector<double> referenceResize(const Bitmap& source, ResizeFilter filter, int width, int height) {
  std::vector<double> values;
  for (int y = 0; y < source.height(); ++y)
    for (int i = 0; i < source.width() * 3; ++i) values.push_back(source.row(y)[i]);
  std::vector<double> out = referenceResize(values, source.width(), source.height(), 3, filter, width, height);
  // Clamped as an 8-bit result must be, but not rounded, so the rounding of the result under test
  // counts as error.
  for (double& v : out) v = std::clamp(v, 0.0, 255.0);
  return out;
}

// The reference must have the result's own size, three channels and no row padding; callers check
// the size first.
double psnrAgainst(const Bitmap& result, const std::vector<double>& reference) {
  double sum = 0;
  for (int y = 0; y < result.height(); ++y)
    for (int x = 0; x < result.width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const double d = result.row(y)[3 * x + c] - reference[(static_cast<std::size_t>(y) * result.width() + x) * 3 + c];
        sum += d * d;
      }
  const double mse = sum / (3.0 * result.width() * result.height());
  // Identical pictures would divide by zero, so they score a fixed 99.
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(ResampleBitmap, ReachesTheDoublePrecisionReferenceOnAPhotograph) {
  const Bitmap source = photo();
  ASSERT_FALSE(source.empty());
  struct Case {
    ResizeFilter filter;
    int width, height;
    double atLeast;
  };
  // 8-bit rounding alone limits the PSNR to about 59 dB.
  const Case cases[] = {
      {ResizeFilter::Lanczos3, 160, 120, 45},  // 50 %
      {ResizeFilter::Lanczos3, 40, 30, 45},    // 12.5 %
      {ResizeFilter::Lanczos3, 480, 360, 45},  // 150 %
      {ResizeFilter::Bicubic, 160, 120, 45},  {ResizeFilter::Bicubic, 40, 30, 45},
      {ResizeFilter::Bilinear, 160, 120, 45}, {ResizeFilter::Bilinear, 40, 30, 45},
      {ResizeFilter::Lanczos3, 213, 77, 45},  // unequal, odd factors
  };
  // Rounding spreads errors evenly over half a level either way, a mean square of 1/12, and 10 *
  // log10(255 * 255 * 12) is about 58.9. The 45 dB asked for allows a root mean square error of
  // about 1.4 levels.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.filter) << " " << c.width << "x" << c.height);
    const Bitmap result = ValueOrFail(ResampleBitmap(source, c.filter, whole(c.width, c.height)));
    ASSERT_EQ(result.width(), c.width);
    ASSERT_EQ(result.height(), c.height);
    const double psnr = psnrAgainst(result, referenceResize(source, c.filter, c.width, c.height));
    RecordProperty(std::string(NameOf(c.filter)) + "_" + std::to_string(c.width), std::to_string(psnr));
    EXPECT_GE(psnr, c.atLeast);
  }
}

// Hard steps between 0 and 255 ring past both ends with Lanczos-3 and
// bicubic: each value is the reference's clamped one, give or take rounding.
TEST(ResampleBitmap, ClampsTheRingingOfHardEdges) {
  Bitmap steps = Bitmap::create(61, 37).value();
  // The stripes are 3, 4 and 5 pixels wide in the three channels, so their edges fall in different
  // columns and a mix-up of channels would show.
  for (int y = 0; y < steps.height(); ++y)
    for (int x = 0; x < steps.width(); ++x)
      for (int c = 0; c < 3; ++c) steps.row(y)[3 * x + c] = ((x / (3 + c)) + (y / 5)) % 2 ? 255 : 0;
  const struct {
    ResizeFilter filter;
    int width, height;
  } cases[] = {{ResizeFilter::Lanczos3, 97, 59}, {ResizeFilter::Lanczos3, 29, 17}, {ResizeFilter::Bicubic, 97, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.filter) << " " << c.width << "x" << c.height);
    const Bitmap result = ValueOrFail(ResampleBitmap(steps, c.filter, whole(c.width, c.height)));
    std::vector<double> values;
    for (int y = 0; y < steps.height(); ++y)
      for (int i = 0; i < steps.width() * 3; ++i) values.push_back(steps.row(y)[i]);
    // Calls the overload on plain values because the Bitmap one clamps, which would hide the
    // ringing counted below.
    const std::vector<double> reference =
        referenceResize(values, steps.width(), steps.height(), 3, c.filter, c.width, c.height);
    double worst = 0;
    int clampedLow = 0, clampedHigh = 0;
    for (int y = 0; y < c.height; ++y)
      for (int i = 0; i < c.width * 3; ++i) {
        const double want = reference[static_cast<std::size_t>(y) * c.width * 3 + i];
        // The half-level margin leaves out values that rounding alone would bring back to 0 or
        // 255.
        clampedLow += want < -0.5;
        clampedHigh += want > 255.5;
        worst = std::max(worst, std::abs(result.row(y)[i] - std::clamp(want, 0.0, 255.0)));
      }
    EXPECT_GT(clampedLow, 0);  // the case reaches past both ends
    EXPECT_GT(clampedHigh, 0);
    EXPECT_LE(worst, 1.0);
  }
}

TEST(ResampleBitmap, StaysCloseToLibvipsLanczos3) {
  // vips resize --kernel lanczos3 of photo.png at 0.5 and 0.125 (libvips 8.14),
  // computed once; vips extends the edges rather than renormalising, and at
  // 1/8 it box-shrinks first, so the bound is lower than against our reference.
  const Bitmap source = photo();
  struct Case {
    const char* file;
    int width, height;
    double atLeast;
  };
  // 50 dB is a root mean square difference of about 0.8 levels, 47 dB about 1.1.
  for (const Case& c : {Case{"vips-lanczos3-50.png", 160, 120, 50}, Case{"vips-lanczos3-12.png", 40, 30, 47}}) {
    SCOPED_TRACE(c.file);
    const Bitmap vips = ValueOrFail(DecodePicture(ReadTestFile(kData / c.file)));
    const Bitmap ours = ValueOrFail(ResampleBitmap(source, ResizeFilter::Lanczos3, whole(c.width, c.height)));
    ASSERT_EQ(vips.width(), ours.width());
    const double psnr = testing::Psnr(ours, vips);
    RecordProperty(c.file, std::to_string(psnr));
    EXPECT_GE(psnr, c.atLeast);
  }
}

TEST(ResampleBitmap, AveragesFineDetailAwayOnAnEighthReduction) {
  // One-pixel black and white columns and rows: sampling would give solid
  // black or white, a filter that takes in every pixel gives the grey between.
  Bitmap checker = Bitmap::create(256, 256).value();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      std::fill_n(checker.row(y) + 3 * x, 3, v);
    }
  for (ResizeFilter filter : {ResizeFilter::Bilinear, ResizeFilter::Bicubic, ResizeFilter::Lanczos3}) {
    SCOPED_TRACE(NameOf(filter));
    // At an eighth the kernels are stretched 8 times, so even Bilinear reaches 8 source pixels to
    // either side of each centre.
    const Bitmap small = ValueOrFail(ResampleBitmap(checker, filter, whole(32, 32)));
    int worst = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) worst = std::max(worst, std::abs(PixelAt(small, x, y)[0] - 128));
    EXPECT_LE(worst, 2);
  }
}

TEST(ResampleBitmap, FiltersAlphaPremultipliedSoEdgesKeepTheirColour) {
  // Opaque white beside transparent black: weighed straight, the edge pixels
  // would turn grey; premultiplied they stay white and only their alpha falls.
  Bitmap picture = Bitmap::create(64, 8, 4).value();
  // Only the left half is written. The right half stays as create left it, which the test takes to
  // be transparent black.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) testing::SetPixel(picture, x, y, {255, 255, 255, 255});
  for (ResizeFilter filter : {ResizeFilter::Bilinear, ResizeFilter::Bicubic, ResizeFilter::Lanczos3}) {
    SCOPED_TRACE(NameOf(filter));
    // The edge at source column 32 lands at 32 * 24 / 64 = 12, between output columns 11 and 12,
    // so the kernels of both straddle it and their alpha is partial.
    const Bitmap small = ValueOrFail(ResampleBitmap(picture, filter, whole(24, 3)));
    ASSERT_EQ(small.channels(), 4);
    bool sawPartialAlpha = false;
    for (int x = 0; x < 24; ++x) {
      const auto p = PixelAt(small, x, 1);
      // A fully transparent pixel has no colour left to judge.
      if (p[3] == 0) continue;
      sawPartialAlpha |= p[3] < 255;
      EXPECT_EQ(p[0], 255) << x;
      EXPECT_EQ(p[1], 255) << x;
      EXPECT_EQ(p[2], 255) << x;
    }
    // Without a partly transparent pixel the colour checks above would prove nothing about
    // blending. The two ends lie about 30 source pixels from the edge, beyond even the 8 that
    // Lanczos-3 reaches here, so their alpha must be untouched.
    EXPECT_TRUE(sawPartialAlpha);
    EXPECT_EQ(PixelAt(small, 0, 1)[3], 255);
    EXPECT_EQ(PixelAt(small, 23, 1)[3], 0);
  }
}

TEST(ResampleBitmap, ReachesThePremultipliedReferenceOnAPhotographWithAlpha) {
  // The photograph under an alpha that varies everywhere; the reference weighs
  // each colour by its alpha in double precision and divides it out again.
  const Bitmap opaque = photo();
  Bitmap source = Bitmap::create(opaque.width(), opaque.height(), 4).value();
  std::vector<double> premultiplied;
  for (int y = 0; y < opaque.height(); ++y)
    for (int x = 0; x < opaque.width(); ++x) {
      // Runs from 40 to 255 and never reaches 0, so every source pixel has a colour that can be
      // recovered by division.
      const int alpha = 40 + (x * 7 + y * 3) % 216;
      const std::uint8_t* p = opaque.row(y) + 3 * x;
      std::uint8_t* q = source.row(y) + 4 * x;
      for (int c = 0; c < 3; ++c) {
        q[c] = p[c];
        premultiplied.push_back(p[c] * alpha / 255.0);
      }
      q[3] = static_cast<std::uint8_t>(alpha);
      // Alpha itself is filtered as it is, not multiplied.
      premultiplied.push_back(alpha);
    }
  for (auto [width, height] : {std::pair{160, 120}, std::pair{40, 30}}) {
    SCOPED_TRACE(width);
    const Bitmap result = ValueOrFail(ResampleBitmap(source, ResizeFilter::Lanczos3, whole(width, height)));
    const std::vector<double> reference = referenceResize(premultiplied, source.width(), source.height(), 4,
                                                          ResizeFilter::Lanczos3, width, height);
    double colourError = 0, alphaError = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double* r = &reference[(static_cast<std::size_t>(y) * width + x) * 4];
        const std::uint8_t* p = result.row(y) + 4 * x;
        const double alpha = std::clamp(r[3], 0.0, 255.0);
        alphaError += (p[3] - alpha) * (p[3] - alpha);
        for (int c = 0; c < 3; ++c) {
          // Divides by the alpha before clamping, because colour and alpha overshoot together.
          // With 130 over 260 the colour is 127.5; dividing by a clamped 255 would give 130.
          const double colour = std::clamp(r[c] * 255.0 / r[3], 0.0, 255.0);
          colourError += (p[c] - colour) * (p[c] - colour);
        }
      }
    // Takes a sum of squared errors and the number of values in it. The tiny floor avoids dividing
    // by zero on a perfect match.
    const auto psnr = [&](double sum, int values) {
      return 10 * std::log10(255.0 * 255.0 * values / std::max(sum, 1e-9));
    };
    // Colour and alpha are scored apart so that a good score in one cannot hide errors in the
    // other.
    EXPECT_GE(psnr(colourError, 3 * width * height), 45);
    EXPECT_GE(psnr(alphaError, width * height), 45);
    RecordProperty("alpha_colour_" + std::to_string(width), std::to_string(psnr(colourError, 3 * width * height)));
  }
}

TEST(ResampleBitmap, AWindowIsTheSameAsCuttingTheWholeResult) {
  const Bitmap source = photo();
  const Bitmap full = ValueOrFail(ResampleBitmap(source, ResizeFilter::Lanczos3, whole(266, 200)));
  // Cuts 33 columns from each side of the 266. Pixels at the window's edge must still draw on
  // source pixels outside it; treating that edge as the picture's border would change their
  // weights and break the match.
  const Bitmap window = ValueOrFail(ResampleBitmap(source, ResizeFilter::Lanczos3, {266, 200, 33, 0, 200, 200}));
  const Bitmap cut = ValueOrFail(CropBitmap(full, {33, 0, 200, 200}));
  EXPECT_TRUE(testing::SamePixels(window, cut));
}

TEST(ResizeBitmap, NearestIsTheProgramsOwnScale) {
  const Bitmap source = photo();
  // Nearest goes through ResizeBitmap; the tests here give ResampleBitmap only the three weighted
  // filters. The match must be exact, with no tolerance for a different choice of source pixel.
  const Bitmap ours = ValueOrFail(ResizeBitmap(source, ResizeFilter::Nearest, whole(123, 45)));
  const Bitmap designed = ValueOrFail(ScalePicture(source, 123, 45));
  EXPECT_EQ(ours.file(), designed.file());
  const Bitmap window = ValueOrFail(ResizeBitmap(source, ResizeFilter::Nearest, {266, 200, 33, 0, 200, 200}));
  const Bitmap cut = ValueOrFail(CropBitmap(ValueOrFail(ScalePicture(source, 266, 200)), {33, 0, 200, 200}));
  EXPECT_EQ(window.file(), cut.file());
}

TEST(ResampleBitmap, RefusesAWindowOutsideTheResult) {
  const Bitmap source = photo();
  // The window starts at 5 and is 6 wide, so it ends at 11, one column past a result 10 wide. The
  // next two cases are a result of zero width and an empty source.
  EXPECT_FALSE(ResampleBitmap(source, ResizeFilter::Bilinear, {10, 10, 5, 0, 6, 10}));
  EXPECT_FALSE(ResampleBitmap(source, ResizeFilter::Bilinear, {0, 10, 0, 0, 0, 10}));
  EXPECT_FALSE(ResampleBitmap(Bitmap{}, ResizeFilter::Bilinear, whole(10, 10)));
}

}  // namespace
}  // namespace vantrel::imaging

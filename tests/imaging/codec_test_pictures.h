/*
 * Builds repeatable pictures in memory, compares decoded pictures with them, and reads or looks up
 * test data. Colours pass in and out as red, green, blue, alpha while a bitmap row stores blue
 * first, so the comparisons go through one pixel accessor and need not know the storage order.
 * Lookups that find nothing record a GoogleTest failure and hand back an empty value, so the
 * calling test runs on.
 */
#pragma once
// Pictures and comparisons shared by the codec tests.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging::testing {

using Rgba = std::array<int, 4>;

// A 3-channel picture reports alpha 255, so it can be held against an opaque expected colour. The
// caller keeps x and y inside the picture.
inline Rgba PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.row(y) + static_cast<std::size_t>(x) * b.channels();
  return {p[2], p[1], p[0], b.hasAlpha() ? p[3] : 255};
}

// The casts keep the low 8 bits, so callers clamp or mask first: 256 would be stored as 0. Alpha
// is dropped for 3 channels.
inline void SetPixel(Bitmap& b, int x, int y, Rgba c) {
  std::uint8_t* p = b.row(y) + static_cast<std::size_t>(x) * b.channels();
  p[0] = static_cast<std::uint8_t>(c[2]);
  p[1] = static_cast<std::uint8_t>(c[1]);
  p[2] = static_cast<std::uint8_t>(c[0]);
  if (b.hasAlpha()) p[3] = static_cast<std::uint8_t>(c[3]);
}

inline Bitmap MakeBitmap(int width, int height, int channels) {
  auto made = Bitmap::create(width, height, channels);
  EXPECT_TRUE(made.ok()) << made.error();
  return std::move(made).value();
}

// Smooth gradients, soft waves and a little noise: compresses like a photograph.
inline Bitmap NaturalPicture(int width, int height, int channels = 3) {
  Bitmap b = MakeBitmap(width, height, channels);
  // The fixed seed gives the same pixels for the same arguments, so a test can build the picture
  // again and compare.
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top three bits give 0 to 7, so the noise runs from -4 to 3.
      const int noise = static_cast<int>(seed >> 29) - 4;
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      auto clampByte = [](double d) { return static_cast<int>(std::lround(std::fmin(255.0, std::fmax(0.0, d)))); };
      // Alpha falls from left to right: with width 64 it starts at 255 and the last column gets
      // 255 / 64, rounded to 4.
      SetPixel(b, x, y,
               {clampByte(40 + 170 * u + 20 * std::sin(v * 9) + noise),
                clampByte(60 + 120 * v + 25 * std::cos(u * 7 + v * 3) + noise),
                clampByte(200 - 120 * u * v + noise), clampByte(255 * (1 - u))});
    }
  return b;
}

// At most `colours` distinct colours (and alpha levels 0 or 255 for 4 channels).
inline Bitmap FewColourPicture(int width, int height, int channels, int colours) {
  Bitmap b = MakeBitmap(width, height, channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // colours must be above zero. At x 4, y 2 with 16 colours the sum is 1 + 14 + 1 = 16, so i
      // is 0: colour 0, 13, 200, with alpha 0.
      const int i = (x / 3 + y * 7 + (x * y) / 5) % colours;
      SetPixel(b, x, y, {(i * 37) & 255, (i * 91 + 13) & 255, (i * 53 + 200) & 255, (i % 5 == 0) ? 0 : 255});
    }
  return b;
}

// Each of the four channels within tolerance.
inline bool Near(Rgba a, Rgba b, int tolerance) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  return true;
}

// Every pixel equal, padding ignored.
inline ::testing::AssertionResult SamePixels(const Bitmap& a, const Bitmap& b) {
  // Sizes are matched first because the loops index both pictures by the bounds of a.
  if (a.width() != b.width() || a.height() != b.height() || a.channels() != b.channels())
    return ::testing::AssertionFailure() << a.width() << "x" << a.height() << "x" << a.channels() << " vs "
                                         << b.width() << "x" << b.height() << "x" << b.channels();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
        const Rgba p = PixelAt(a, x, y), q = PixelAt(b, x, y);
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << p[0] << "," << p[1] << ","
                                             << p[2] << "," << p[3] << " vs " << q[0] << "," << q[1] << "," << q[2]
                                             << "," << q[3];
      }
  return ::testing::AssertionSuccess();
}

// Peak signal-to-noise ratio over the colour channels, in dB.
inline double Psnr(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Rgba p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int c = 0; c < 3; ++c) sum += (p[c] - q[c]) * (p[c] - q[c]);
    }
  const double mse = sum / (3.0 * a.width() * a.height());
  // Equal pictures would divide by zero, so they score 99. An error of 1 in every colour channel
  // gives mse 1, about 48.1 dB.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

inline Bytes ReadTestFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes Prefix(const Bytes& bytes, std::size_t length) {
  // length must not exceed bytes.size(), or the end iterator runs past the data.
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// The value of a result that must have succeeded.
template <class T>
T ValueOrFail(Result<T> result) {
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? std::move(result).value() : T{};
}

// A small file kept in a test source: what it is, and its bytes.
struct FixtureFile {
  std::string name;
  const char* what;
  Bytes bytes;
};

inline const FixtureFile& FixtureNamed(const std::vector<FixtureFile>& fixtures, const std::string& name) {
  for (const auto& fixture : fixtures)
    if (fixture.name == name) return fixture;
  ADD_FAILURE() << "no fixture " << name;
  // Static, so the returned reference stays valid after the call. A fixture that is found lives
  // only as long as the caller's vector.
  static const FixtureFile none{};
  return none;
}

struct DamagedFile {
  const char* name;
  Bytes bytes;
};

// Each file must be refused, and with a reason.
template <class Decoder>
void ExpectRefusedWithReason(Decoder decode, const std::vector<DamagedFile>& files) {
  for (const auto& file : files) {
    auto decoded = decode(file.bytes);
    EXPECT_FALSE(decoded.ok()) << file.name;
    EXPECT_FALSE(decoded.error().empty()) << file.name;
  }
}

}  // namespace vantrel::imaging::testing

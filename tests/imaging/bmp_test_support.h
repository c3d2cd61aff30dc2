#pragma once
// Helpers shared by the BMP codec tests: suite files, reference pixels and a
// builder for small hand-made BMP files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "imaging/pixels/bitmap.h"
#include "platform/files/whole_file.h"

namespace vantrel::imaging::bmptest {

inline std::string SuitePath(const std::string& relative) { return std::string(VANTREL_TESTDATA) + "/" + relative; }

inline Bytes ReadTestFile(const std::string& relative) {
  auto read = files::ReadWholeFile(SuitePath(relative));
  EXPECT_TRUE(read.ok()) << relative << ": " << read.error();
  return read.ok() ? std::move(read).value() : Bytes{};
}

// The picture's pixels top row first, red, green, blue (and alpha when asked),
// without padding: the layout of the reference files.
inline Bytes TopDownPixels(const Bitmap& picture, bool withAlpha = false) {
  Bytes out;
  const int n = picture.channels();
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, p += n) {
      out.insert(out.end(), {p[2], p[1], p[0]});
      if (withAlpha) out.push_back(n == 4 ? p[3] : 255);
    }
  }
  return out;
}

inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file with a 40-byte info header (or a larger one), masks and palette
// placed as a writer would place them, and the pixel data given as it is stored.
struct BmpBuilder {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint32_t clrUsed = 0;
  std::vector<std::uint32_t> masks;        // written after a 40-byte header, inside a larger one
  std::vector<std::uint32_t> palette;      // 0x00RRGGBB
  Bytes pixels;

  Bytes build() const {
    const std::size_t maskBytesAfter = infoSize == 40 ? masks.size() * 4 : 0;
    const std::size_t offset = 14 + infoSize + maskBytesAfter + palette.size() * 4;
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(offset + pixels.size()));
    Put32(b, 10, static_cast<std::uint32_t>(offset));
    Put32(b, 14, infoSize);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, bitCount);
    Put32(b, 30, compression);
    Put32(b, 34, static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 46, clrUsed);
    std::size_t at = infoSize == 40 ? 54 : 14 + 40;
    for (std::uint32_t m : masks) Put32(b, at, m), at += 4;
    at = 14 + infoSize + maskBytesAfter;
    for (std::uint32_t c : palette) Put32(b, at, c), at += 4;
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

}  // namespace vantrel::imaging::bmptest

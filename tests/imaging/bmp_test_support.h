#pragma once
// Helpers shared by the BMP codec tests: suite files and reference pixels
// (support/bmp_files.h builds small hand-made BMP files).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "imaging/pixels/bitmap.h"
#include "platform/files/whole_file.h"
#include "support/bmp_files.h"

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

}  // namespace vantrel::imaging::bmptest

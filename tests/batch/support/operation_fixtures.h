/*
 * Paints small pictures in memory, turns them into file bytes and back, and runs one operation as
 * a batch, so that a test can compare what went in with what came out. Colours are blue, green,
 * red throughout, the order in which pixels are stored. Encoding and decoding failures are
 * recorded as test failures and yield an empty result, so the calling test carries on.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "batch/operation.h"
#include "batch/output_format.h"
#include "batch/run.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec.h"
#include "support/temp_dir.h"

// Small pictures and runs for operation tests.
namespace vantrel::testing {

// A folder inside dir, created.
inline std::string Folder(const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  std::filesystem::create_directories(path);
  return path;
}

// Encoding options and the number of jobs stay at their defaults; a test that needs others, such
// as auto-orientation, has to build its own request.
template <class Params>
batch::RunReport RunOperation(const Params& params, batch::SourceMode mode, std::vector<std::string> entries,
                              const std::string& destination) {
  batch::RunRequest request;
  request.mode = mode;
  request.entries = std::move(entries);
  request.destination = destination;
  request.operation = params;
  return batch::RunBatch(request);
}

// The name and format the plan gives the result of a source of operation.
inline batch::PlannedOutput OutputOf(const batch::Operation& operation, const std::string& source) {
  return batch::OutputFor(source, operation.outputExtension());
}

using Colour = std::array<std::uint8_t, 3>;  // blue, green, red as stored

// Writes three bytes per pixel, so it relies on create() giving three channels when none are
// named.
inline imaging::Bitmap Painted(std::int32_t width, std::int32_t height, const std::function<Colour(int, int)>& colour) {
  imaging::Bitmap b = imaging::Bitmap::create(width, height).value();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = colour(x, y);
      std::copy(c.begin(), c.end(), b.row(y) + 3 * x);
    }
  return b;
}

inline Bytes Encoded(const imaging::Bitmap& picture, imaging::Format format) {
  auto bytes = imaging::EncodePicture(picture, format);
  EXPECT_TRUE(bytes) << bytes.error();
  return bytes ? bytes.value() : Bytes();
}

inline imaging::Bitmap Decoded(const Bytes& bytes) {
  auto picture = imaging::DecodePicture(bytes);
  EXPECT_TRUE(picture) << picture.error();
  return picture ? std::move(picture).value() : imaging::Bitmap();
}

// Steps by the picture's own channel count, so it reads pictures with or without alpha, but it
// drops the alpha: equal results say nothing about transparency.
inline Colour PixelOf(const imaging::Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.row(y) + b.channels() * x;
  return {p[0], p[1], p[2]};
}

// Lossy codecs move colours a little; flat areas stay within a few levels.
inline bool Near(const Colour& a, const Colour& b, int tolerance = 12) {
  // Bytes widen to int before subtracting, so differences may be negative; 12 passes and 13 fails.
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

inline batch::CropParams CropAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                std::optional<std::string> extension = std::nullopt) {
  batch::CropParams params;
  params.x = x;
  params.y = y;
  params.width = width;
  params.height = height;
  params.outputExtension = std::move(extension);
  return params;
}

inline bool IsJpeg(const Bytes& b) { return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
inline bool IsBmp(const Bytes& b) { return b.size() > 2 && b[0] == 'B' && b[1] == 'M'; }
// The bit count is a little-endian pair at offsets 28 and 29 of a BMP; data too short to hold it
// gives 0.
inline int BmpBits(const Bytes& b) { return b.size() >= 30 ? b[28] | (b[29] << 8) : 0; }

}  // namespace vantrel::testing

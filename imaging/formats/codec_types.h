#pragma once
#include <cstdint>

// The words every codec and its callers share.
namespace vantrel::imaging {

// Format codes of the program: each names one encoder and one extension.
enum FormatCode : int { kBmp = 1, kJpeg = 2, kGif = 3, kTiff = 4, kPng = 5 };

struct EncodeOptions {
  int jpegQuality = 90;
  // false: write no EXIF, XMP or ICC profile, whatever the picture carries.
  bool keepMetadata = true;
};

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace vantrel::imaging

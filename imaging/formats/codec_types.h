#pragma once
#include <cstdint>

// The words every codec and its callers share.
namespace vantrel::imaging {

// The picture formats of the program; the numbers are its format codes.
enum class Format : int { Bmp = 1, Jpeg = 2, Gif = 3, Tiff = 4, Png = 5 };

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

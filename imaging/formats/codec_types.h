#pragma once
#include <cstdint>

// The words every codec and its callers share.
namespace vantrel::imaging {

// The picture formats of the program; the numbers are its format codes.
enum class Format : int { Bmp = 1, Jpeg = 2, Gif = 3, Tiff = 4, Png = 5, Webp = 6, Avif = 7, Jxl = 8, Heif = 9 };

struct EncodeOptions {
  int jpegQuality = 90;
  // false: write no EXIF, XMP or ICC profile, whatever the picture carries.
  bool keepMetadata = true;
  // Qualities (0 to 100) of the newer formats, each at its usual default.
  int webpQuality = 80;
  int avifQuality = 60;
  int jxlQuality = 90;
  // Lossless where the format can be: WebP, AVIF and JPEG XL.
  bool lossless = false;
  // 1 (fastest) to 9 (smallest file); 0 leaves each encoder at its own default.
  int effort = 0;
  // Threads one encoder may use for one picture; the run's workers already
  // keep every core busy with a picture each.
  int threads = 1;
  // Turn each picture upright by its EXIF orientation before the operation
  // works on it, and write orientation 1.
  bool autoOrient = false;
};

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace vantrel::imaging

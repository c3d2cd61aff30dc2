#pragma once
#include <cstddef>
#include <cstdint>

// The words every codec and its callers share.
namespace vantrel::imaging {

// The picture formats of the program; the numbers are its format codes.
enum class Format : int { Bmp = 1, Jpeg = 2, Gif = 3, Tiff = 4, Png = 5, Webp = 6, Avif = 7, Jxl = 8, Heif = 9 };

// The run's workers that have no picture left, lent to the codec of a picture
// still under way (the end of a run, or a run of fewer pictures than workers),
// so that its cores do not sit idle. A codec's threads taken here are counted
// against the run's, so the two never add up to more threads than it has.
struct LentWorkers {
  void* run = nullptr;
  // Calls start(opaque, threads) once, then work(opaque, i, thread) for every
  // i in [begin, end), thread < threads, on the calling thread and on the
  // idle workers that are free. Returns start's failure, or 0. The shape of
  // libjxl's parallel runner.
  std::int32_t (*parallelFor)(void* run, void* opaque, std::int32_t (*start)(void*, std::size_t),
                              void (*work)(void*, std::uint32_t, std::size_t), std::uint32_t begin,
                              std::uint32_t end) = nullptr;
  // For a codec that starts threads of its own: takes the share of up to
  // wanted idle workers (they stay asleep until given back); how many it got.
  int (*borrow)(void* run, int wanted) = nullptr;
  void (*giveBack)(void* run, int count) = nullptr;
};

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
  // Set by EncodePicture in a run: the run's idle workers (see LentWorkers).
  const LentWorkers* lentWorkers = nullptr;
  // Turn each picture upright by its EXIF orientation before the operation
  // works on it, and write orientation 1.
  bool autoOrient = false;
};

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace vantrel::imaging

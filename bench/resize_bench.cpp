// Weighed resizing of a 4000 x 3000 picture: our separable kernel beside the
// kept libraries that were candidates for it (stb_image_resize, pixman's
// separable convolution), in megapixels of output per second.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "imaging/pixels/bitmap.h"
#include "imaging/operations/resample.h"

namespace {

using namespace vantrel;
using namespace vantrel::imaging;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth gradients with a little noise, like a photograph.
const Bitmap& photograph(int channels) {
  // Index 0 has three channels and index 1 has four. Both are created on the first call and kept
  // for all benchmarks.
  static const Bitmap pictures[2] = {[] {
                                       auto m = Bitmap::create(kWidth, kHeight, 3);
                                       if (!m) std::abort();
                                       return std::move(m).value();
                                     }(),
                                     [] {
                                       auto m = Bitmap::create(kWidth, kHeight, 4);
                                       if (!m) std::abort();
                                       return std::move(m).value();
                                     }()};
  static bool filled = false;
  // Runs on the first call only. The benchmarks fetch their picture before their timed loops, so
  // the filling is not measured.
  if (!filled) {
    filled = true;
    std::uint32_t seed = 11;
    // The seed is fixed and runs on from the first picture into the second, so every run of the
    // program resizes the same pixels.
    for (const Bitmap& p : pictures) {
      Bitmap& b = const_cast<Bitmap&>(p);
      for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.row(y);
        for (int x = 0; x < kWidth; ++x)
          for (int c = 0; c < b.channels(); ++c) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits of the seed give 0 to 7, so the noise is -4 to 3. The sum can
            // reach from -4 to 258, hence the clamp below.
            const int v = (x * (c + 1) / 31 + y / (c + 7)) % 256 + static_cast<int>(seed >> 29) - 4;
            // Alpha climbs from 128 to 255 and starts again every 128 pixels, so it varies but no
            // pixel is fully transparent.
            row[x * b.channels() + c] = static_cast<std::uint8_t>(c == 3 ? 128 + (x & 127) : std::clamp(v, 0, 255));
          }
      }
    }
  }
  return pictures[channels == 4];
}

// To be called after the timed loop, when iterations() holds the full count; kIsRate then divides
// by the time taken. Ten rounds at 2000 x 1500 count as 30 megapixels.
void countPixels(benchmark::State& state, double pixels) {
  state.counters["MP/s"] =
      benchmark::Counter(pixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state, ResizeFilter filter, int channels) {
  const int divisor = static_cast<int>(state.range(0));
  const int w = kWidth / divisor, h = kHeight / divisor;
  const Bitmap& source = photograph(channels);
  // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(ResampleBitmap(source, filter, {w, h, 0, 0, w, h}));
  countPixels(state, static_cast<double>(w) * h);
}
// The arguments are divisors: 2 gives 2000 x 1500 and 8 gives 500 x 375.
BENCHMARK_CAPTURE(Ours, lanczos3, ResizeFilter::Lanczos3, 3)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, lanczos3_alpha, ResizeFilter::Lanczos3, 4)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, bicubic, ResizeFilter::Bicubic, 3)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, bilinear, ResizeFilter::Bilinear, 3)->Arg(2)->Unit(benchmark::kMillisecond);

// stb_image_resize 0.97 has no Lanczos kernel; Catmull-Rom is its sharpest.
void Stb(benchmark::State& state) {
  const int divisor = static_cast<int>(state.range(0));
  const int w = kWidth / divisor, h = kHeight / divisor;
  const Bitmap& source = photograph(3);
  // Allocated once outside the loop, so the timing leaves it out.
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 3);
  for (auto _ : state) {
    // The linear colour space makes stb weigh the bytes as stored, with no sRGB conversion, and
    // clamping repeats the edge pixels. The output rows are packed, w * 3 bytes each.
    const int ok = stbir_resize_uint8_generic(source.pixels(), kWidth, kHeight, static_cast<int>(source.stride()),
                                              out.data(), w, h, w * 3, 3, STBIR_ALPHA_CHANNEL_NONE, 0,
                                              STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR,
                                              nullptr);
    benchmark::DoNotOptimize(ok);
  }
  countPixels(state, static_cast<double>(w) * h);
}
BENCHMARK(Stb)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

// pixman's separable convolution with Lanczos-3 both ways, on x8r8g8b8.
void Pixman(benchmark::State& state) {
  const int divisor = static_cast<int>(state.range(0));
  const int w = kWidth / divisor, h = kHeight / divisor;
  const Bitmap& source = photograph(4);
  // Wraps the bitmap's own memory without copying, so the source must outlive the image. The
  // const_cast is only for the signature, as a source image is read and not written. The x format
  // ignores the fourth byte.
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                  reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(source.pixels())),
                                                  static_cast<int>(source.stride()));
  // With null for the bits pixman allocates them itself and frees them at the last unref.
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, nullptr, 0);
  pixman_transform_t transform;
  // The transform maps output coordinates to source coordinates, so shrinking by 2 needs a scale
  // of 2, not one half.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(divisor), pixman_double_to_fixed(divisor));
  pixman_image_set_transform(from, &transform);
  int count = 0;
  // The final 4, 4 are subsample bits: 16 kernel positions per axis. The table's length comes back
  // in count.
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(divisor), pixman_double_to_fixed(divisor), PIXMAN_KERNEL_LANCZOS3,
      PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
  pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  // Repeats the edge pixels, as the clamp does in Stb.
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  // Setting transform and filter computes no pixels; the scaling happens here. SRC overwrites the
  // target, so no round depends on the one before.
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w, h);
  // pixman_image_set_filter took its own copy of the table, so this one is still ours to free.
  std::free(params);
  pixman_image_unref(from);
  pixman_image_unref(to);
  countPixels(state, static_cast<double>(w) * h);
}
// Fixed at a single round instead of letting the library repeat until its minimum time is reached.
BENCHMARK(Pixman)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

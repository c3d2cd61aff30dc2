// The program's own pixel work on a 4000 x 3000 picture, in megapixels per
// second, so that a slower build shows: scaling, cropping, the watermark
// compositor, the colour conversions around the codecs and PNG decoding.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/pixels/flatten.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/formats/png/png_filter.h"
#include "imaging/formats/png/png_reader.h"
#include "imaging/formats/png/png_unfilter.h"
#include "imaging/formats/png/png_writer.h"
#include "imaging/formats/codec.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_jpeg.h"
#include "imaging/operations/scale_picture.h"
#include "imaging/operations/watermark_compositor.h"

namespace {

using namespace vantrel;
using namespace vantrel::imaging;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

Bitmap picture(int channels) {
  auto made = Bitmap::create(kWidth, kHeight, channels);
  if (!made) std::abort();
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < made->pixelBytes(); ++i) made->pixels()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return std::move(made).value();
}

const Bitmap& colourPicture() {
  static const Bitmap p = picture(3);
  return p;
}

// A 688 x 264 watermark like rendered text: strokes of red on white.
Bytes watermarkImage() {
  auto made = Bitmap::create(688, 264, 3);
  if (!made) std::abort();
  Bitmap& m = made.value();
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      std::uint8_t* p = m.row(y) + 3 * x;
      const bool ink = y > 40 && y < 110 && (x / 6) % 5 < 2 && x < 600;
      p[0] = ink ? 0 : 255;
      p[1] = ink ? 0 : 255;
      p[2] = 255;
    }
  return std::move(m).releaseFile();
}

void countPixels(benchmark::State& state, double pixelsPerIteration) {
  state.counters["MP/s"] =
      benchmark::Counter(pixelsPerIteration * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void ScaleHalf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ScalePicture(colourPicture(), kWidth / 2, kHeight / 2));
  countPixels(state, kWidth / 2.0 * kHeight / 2.0);
}
BENCHMARK(ScaleHalf)->Unit(benchmark::kMillisecond);

void ScaleDouble(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ScalePicture(colourPicture(), kWidth * 2, kHeight * 2));
  countPixels(state, kWidth * 2.0 * kHeight * 2.0);
}
BENCHMARK(ScaleDouble)->Unit(benchmark::kMillisecond);

// One row halved where it sits in cache, as a JPEG scaled while it decodes
// maps each row of its band.
void ScaleRowHalf(benchmark::State& state) {
  const NearestMapping mapping(kWidth, kHeight, {kWidth / 2, kHeight / 2, 0, 0, kWidth / 2, kHeight / 2}, 3);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) / 2 * 3);
  for (auto _ : state) {
    mapping.scaleRow(colourPicture().row(0), row.data());
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  countPixels(state, kWidth / 2.0);
}
BENCHMARK(ScaleRowHalf)->Unit(benchmark::kMicrosecond);

// Cut-outs as the crop run makes them; pixels of the cut-out.
void CropBmp24(benchmark::State& state) {
  const CropRect rect{100, 200, static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
  for (auto _ : state) benchmark::DoNotOptimize(CropBmp(colourPicture().file(), rect));
  countPixels(state, static_cast<double>(rect.width) * rect.height);
}
BENCHMARK(CropBmp24)->Args({1000, 800})->Args({3800, 2700})->Unit(benchmark::kMillisecond);

// Stamping where the picture lies, as the run does it; pixels of the watermark.
void StampWatermark688x264(benchmark::State& state) {
  const auto watermark = PreparedWatermark::fromBmp(watermarkImage());
  Bitmap target = colourPicture();
  for (auto _ : state) {
    watermark->stampOnto(target.pixels(), target.width(), target.height(), target.stride(), 100, 300);
    benchmark::ClobberMemory();
  }
  countPixels(state, 688.0 * 264.0);
}
BENCHMARK(StampWatermark688x264)->Unit(benchmark::kMicrosecond);

// The compositor on BMP bytes: prepares the watermark, copies the picture, then
// stamps; pixels of the picture.
void CompositeWatermarkOnBmp(benchmark::State& state) {
  const Bytes watermark = watermarkImage();
  for (auto _ : state) {
    const auto prepared = PreparedWatermark::fromBmp(watermark);
    Bytes picture = colourPicture().file();
    benchmark::DoNotOptimize(CompositeWatermark(picture, prepared.value(), 100, 300));
    benchmark::DoNotOptimize(picture.data());
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(CompositeWatermarkOnBmp)->Unit(benchmark::kMillisecond);

// Stored blue-green-red to PNG's red-green-blue, Average-filtered.
void PngFilterRows(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const Bitmap source = channels == 3 ? colourPicture() : picture(4);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * channels + 1);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      FilterRow(PngFilter::Average, source.row(y), y ? source.row(y - 1) : nullptr, kWidth, channels, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(PngFilterRows)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// Paeth undone on 4000-pixel rows, the filter ImageMagick picks for most rows
// of a photograph: SSE2 (1) and AVX2 (2), for 3 and 4 bytes a pixel.
void PngUnfilterPaeth(benchmark::State& state) {
  const auto code = static_cast<UnfilterCode>(state.range(0));
  const int bpp = static_cast<int>(state.range(1));
  const Bitmap& source = colourPicture();
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * bpp;
  std::vector<std::uint8_t> prior(bytes), out(bytes);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      UnfilterRowWith(code, 4, source.row(y), prior.data(), out.data(), bytes, bpp);
      prior.swap(out);
    }
    benchmark::DoNotOptimize(prior.data());
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(PngUnfilterPaeth)->Args({1, 3})->Args({2, 3})->Args({1, 4})->Args({2, 4})->Unit(benchmark::kMillisecond);

// A 4000 x 3000 RGB photograph-like picture: smooth shapes with a little grain.
const Bitmap& photograph() {
  static const Bitmap picture = [] {
    auto made = Bitmap::create(kWidth, kHeight, 3);
    if (!made) std::abort();
    std::uint32_t seed = 11;
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* p = made->row(y);
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) {
          seed = seed * 1664525u + 1013904223u;
          const int smooth = (x * (c + 1) / 31 + y * (3 - c) / 23 + ((x ^ y) >> 6) % 40) % 200;
          *p++ = static_cast<std::uint8_t>(smooth + 20 + static_cast<int>(seed >> 28));
        }
    }
    return std::move(made).value();
  }();
  return picture;
}

// The photograph as our writer stores it at the default effort, decoded by
// the plain reader (0) and by libpng (1).
const Bytes& photographPng() {
  static const Bytes png = [] {
    auto written = WritePng(photograph());
    if (!written) std::abort();
    return std::move(written).value();
  }();
  return png;
}

void PngDecode(benchmark::State& state) {
  const Bytes& png = photographPng();
  BufferReuse reuse;  // as on the run's workers
  for (auto _ : state) {
    if (state.range(0) == 0) {
      auto decoded = ReadPlainPng(png);
      if (!decoded) std::abort();
      benchmark::DoNotOptimize(decoded->pixels());
    } else {
      auto decoded = DecodePngWithLibpng(png);
      if (!decoded) std::abort();
      benchmark::DoNotOptimize(decoded->pixels());
    }
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(PngDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FlattenAlphaOntoWhite(benchmark::State& state) {
  const Bitmap source = picture(4);
  for (auto _ : state) benchmark::DoNotOptimize(FlattenOntoWhite(source));
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(FlattenAlphaOntoWhite)->Unit(benchmark::kMillisecond);

void CmykToBgr(benchmark::State& state) {
  const Bitmap cmyk = picture(4);  // 4 bytes a pixel, like the decoder's CMYK rows
  Bitmap target = colourPicture();
  for (auto _ : state) {
    CmykToBitmap(cmyk.pixels(), cmyk.stride(), true, target);
    benchmark::ClobberMemory();
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(CmykToBgr)->Unit(benchmark::kMillisecond);


// The photograph as a JPEG (4:2:0, quality 90) scaled to 50 % into a JPEG,
// in memory: decoded whole, scaled and encoded (0), or made band by band as
// it decodes and encoded row by row (1); by nearest neighbour (second
// argument 0) or Lanczos-3 (3); pixels of the source.
void ScaleJpegHalf(benchmark::State& state) {
  static const Bytes jpeg = [] {
    auto written = EncodePicture(photograph(), Format::Jpeg);
    if (!written) std::abort();
    return std::move(written).value();
  }();
  const ScaleGeometry half{kWidth / 2, kHeight / 2, 0, 0, kWidth / 2, kHeight / 2};
  const auto filter = static_cast<ResizeFilter>(state.range(1));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      auto whole = DecodePicture(jpeg);
      if (!whole) std::abort();
      auto scaled = ResizeBitmap(whole.value(), filter, half);
      if (!scaled) std::abort();
      benchmark::DoNotOptimize(EncodePicture(scaled.value(), Format::Jpeg));
    } else {
      const auto banded = JpegSourceInBands(jpeg, false, false);
      MetadataNotes notes;
      auto written = banded ? ScaleJpegToJpeg(jpeg, banded->frame, filter, half, {}, EncodeOptions{}, notes)
                            : std::nullopt;
      if (!written || !written->ok()) std::abort();
      benchmark::DoNotOptimize(written);
    }
  }
  countPixels(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(ScaleJpegHalf)
    ->Args({0, static_cast<int>(ResizeFilter::Nearest)})
    ->Args({1, static_cast<int>(ResizeFilter::Nearest)})
    ->Args({0, static_cast<int>(ResizeFilter::Lanczos3)})
    ->Args({1, static_cast<int>(ResizeFilter::Lanczos3)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

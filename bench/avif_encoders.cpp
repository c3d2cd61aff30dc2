// The AV1 encoders libavif can use, side by side on the same pictures: wall
// time of one picture per worker with one encoder thread each, output size and
// PSNR against the source, at one quality and speed.
//   vantrel_avif_encoders aom|svt|rav1e QUALITY SPEED_EFFORT THREADS FILE...
// Prints "wall_seconds cpu_seconds total_bytes mean_psnr" per picture: CPU time
// counts every thread the encoder starts, so a busy machine skews it less.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "imaging/formats/avif/avif_codec.h"
#include "imaging/formats/codec.h"

namespace {

using namespace vantrel;

double psnr(const imaging::Bitmap& a, const imaging::Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const std::uint8_t *p = a.row(y), *q = b.row(y);
    for (int x = 0; x < a.width() * 3; ++x) sum += (p[x] - q[x]) * double(p[x] - q[x]);
  }
  const double mse = sum / (3.0 * a.width() * a.height());
  return 10 * std::log10(255.0 * 255.0 / mse);
}

double cpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s aom|svt|rav1e QUALITY EFFORT THREADS FILE...\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const auto encoder = name == "svt" ? imaging::Av1Encoder::Svt : name == "rav1e" ? imaging::Av1Encoder::Rav1e
                                                                                   : imaging::Av1Encoder::Aom;
  imaging::EncodeOptions options;
  options.avifQuality = std::stoi(argv[2]);
  options.effort = std::stoi(argv[3]);
  options.threads = std::stoi(argv[4]);
  double seconds = 0, cpu = 0, psnrSum = 0;
  std::size_t bytes = 0;
  int count = 0;
  for (int i = 5; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const Bytes file(std::istreambuf_iterator<char>(in), {});
    auto source = imaging::DecodePicture(file);
    if (!source) return 1;
    source->metadata() = {};
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    auto encoded = imaging::EncodeAvifWith(encoder, source.value(), options);
    cpu += cpuSeconds() - cpuStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!encoded) {
      std::fprintf(stderr, "%s\n", encoded.error().c_str());
      return 1;
    }
    bytes += encoded->size();
    psnrSum += psnr(imaging::DecodeAvif(encoded.value()).value(), source.value());
    ++count;
  }
  std::printf("%.3f %.3f %zu %.2f\n", seconds / count, cpu / count, bytes, psnrSum / count);
  return 0;
}

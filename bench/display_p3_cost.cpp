// What converting Display P3 pictures to sRGB before --strip costs.
//   vantrel_display_p3_cost <folder of JPEGs> <folder for tagged copies> [count]
// Writes a Display P3-tagged copy of each JPEG (same pixels, the profile
// added) unless it is there, then times, on one core, decoding and stripping
// each picture the way a --strip run does: untagged originals against the
// tagged copies, the conversion itself apart.
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "platform/files/whole_file.h"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Bytes displayP3() {
  cmsCIExyY d65;
  cmsWhitePointFromTemp(&d65, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// CPU time of this thread, in milliseconds: steadier than wall time on a
// shared machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing {
  double total = 0;
  double conversion = 0;
  double cpu = 0;
  double conversionCpu = 0;
  void add(const Timing& t) {
    total += t.total, conversion += t.conversion, cpu += t.cpu, conversionCpu += t.conversionCpu;
  }
};

Timing strip(const Bytes& file) {
  const auto start = Clock::now();
  const double startCpu = cpuMs();
  auto picture = imaging::DecodePicture(file);
  if (!picture) return {};
  const auto decoded = Clock::now();
  const double decodedCpu = cpuMs();
  imaging::ConvertToSrgbBeforeStrip(picture.value());
  const auto converted = Clock::now();
  const double convertedCpu = cpuMs();
  imaging::EncodeOptions options;
  options.keepMetadata = false;
  (void)imaging::EncodePicture(picture.value(), imaging::Format::Jpeg, options);
  const auto end = Clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          std::chrono::duration<double, std::milli>(converted - decoded).count(), cpuMs() - startCpu,
          convertedCpu - decodedCpu};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vantrel_display_p3_cost <folder of JPEGs> <folder for tagged copies> [count]\n");
    return 2;
  }
  const fs::path from = argv[1], to = argv[2];
  const std::size_t count = argc > 3 ? std::stoul(argv[3]) : 16;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.path().extension() == ".jpg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.size() > count) files.resize(count);
  fs::create_directories(to);
  const Bytes p3 = displayP3();
  Timing plain, tagged;
  for (const fs::path& file : files) {
    auto bytes = files::ReadWholeFile(file.string());
    if (!bytes) continue;
    const fs::path copy = to / file.filename();
    if (!fs::exists(copy)) {
      auto picture = imaging::DecodePicture(bytes.value());
      if (!picture) continue;
      picture->metadata().icc = p3;
      auto encoded = imaging::EncodePicture(picture.value(), imaging::Format::Jpeg);
      if (!encoded) continue;
      std::ofstream(copy, std::ios::binary)
          .write(reinterpret_cast<const char*>(encoded->data()), static_cast<std::streamsize>(encoded->size()));
    }
    auto tagBytes = files::ReadWholeFile(copy.string());
    if (!tagBytes) continue;
    plain.add(strip(bytes.value()));
    tagged.add(strip(tagBytes.value()));
  }
  const double n = static_cast<double>(files.size());
  std::printf("Display P3 before --strip, %zu pictures, one core, ms per picture (wall / CPU):\n", files.size());
  std::printf("  untagged (sRGB)     decode + strip + JPEG: %8.1f / %8.1f\n", plain.total / n, plain.cpu / n);
  std::printf("  Display P3-tagged   decode + strip + JPEG: %8.1f / %8.1f  (conversion %.1f / %.1f, CPU %+.0f %%)\n",
              tagged.total / n, tagged.cpu / n, tagged.conversion / n, tagged.conversionCpu / n,
              100 * (tagged.cpu - plain.cpu) / plain.cpu);
  // What each picture pays whatever its size: the profile judged and its
  // transform found or built, timed on a one-pixel picture.
  auto dot = imaging::Bitmap::create(1, 1, 3);
  constexpr int kDots = 200;
  const double dotStart = cpuMs();
  for (int i = 0; i < kDots; ++i) {
    dot->metadata().icc = p3;
    imaging::ConvertToSrgbBeforeStrip(dot.value());
  }
  std::printf("  fixed cost of a Display P3 picture (1 pixel, CPU):   %8.3f\n", (cpuMs() - dotStart) / kDots);
  return 0;
}

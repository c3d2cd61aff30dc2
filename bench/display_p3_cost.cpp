// What converting Display P3 pictures to sRGB before --strip costs.
//   vantrel_display_p3_cost <folder of JPEGs> <folder for tagged copies> [count]
// Writes a Display P3-tagged copy of each JPEG (same pixels, the profile
// added) unless it is there, then times, on one core, decoding and stripping
// each picture the way a --strip run does: untagged originals against the
// tagged copies, the conversion itself apart.
#include <lcms2.h>

#include <algorithm>
#include <chrono>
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

struct Timing {
  double total = 0;
  double conversion = 0;
};

Timing strip(const Bytes& file) {
  const auto start = Clock::now();
  auto picture = imaging::DecodePicture(file);
  if (!picture) return {};
  const auto decoded = Clock::now();
  imaging::ConvertToSrgbBeforeStrip(picture.value());
  const auto converted = Clock::now();
  imaging::EncodeOptions options;
  options.keepMetadata = false;
  (void)imaging::EncodePicture(picture.value(), imaging::Format::Jpeg, options);
  const auto end = Clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          std::chrono::duration<double, std::milli>(converted - decoded).count()};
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
    const Timing a = strip(bytes.value()), b = strip(tagBytes.value());
    plain.total += a.total;
    tagged.total += b.total;
    tagged.conversion += b.conversion;
  }
  const double n = static_cast<double>(files.size());
  std::printf("Display P3 before --strip, %zu pictures, one core, ms per picture:\n", files.size());
  std::printf("  untagged (sRGB)     decode + strip + JPEG: %8.1f\n", plain.total / n);
  std::printf("  Display P3-tagged   decode + strip + JPEG: %8.1f  (conversion %.1f, %+.0f %%)\n", tagged.total / n,
              tagged.conversion / n, 100 * (tagged.total - plain.total) / plain.total);
  return 0;
}

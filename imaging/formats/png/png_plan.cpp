#include "imaging/formats/png/png_plan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/formats/png/png_deflate.h"

namespace vantrel::imaging {
namespace {

// The sample: this many bands of 8 rows, spread evenly from top to bottom
// (about 1/60 of a 12-megapixel picture). Whole bands keep the matches
// between neighbouring rows that the whole picture has.
constexpr std::int32_t kSampleBands = 6;
constexpr std::int32_t kBandRows = 8;

// libdeflate's level for each effort. At 9 it is the highest that stays
// within half of ImageMagick's time on grainy photographs: level 8 costs
// about 2.7 times as much for 1.7 % less, and 9 to 12 more again.
constexpr int kLibdeflateLevel[10] = {0, 2, 3, 3, 4, 5, 5, 6, 6, 7};

std::vector<std::uint8_t> filteredSample(const Bitmap& picture, PngFilter filter) {
  const std::size_t line = static_cast<std::size_t>(picture.width()) * picture.channels() + 1;
  const std::int32_t height = picture.height();
  std::vector<std::uint8_t> out;
  if (height <= kSampleBands * kBandRows) {
    out.resize(line * static_cast<std::size_t>(height));
    FilterRows(picture, filter, 0, height, out.data());
    return out;
  }
  out.resize(line * kSampleBands * kBandRows);
  for (std::int32_t k = 0; k < kSampleBands; ++k) {
    const std::int32_t first = static_cast<std::int32_t>(static_cast<std::int64_t>(height - kBandRows) * k / (kSampleBands - 1));
    FilterRows(picture, filter, first, kBandRows, out.data() + line * kBandRows * static_cast<std::size_t>(k));
  }
  return out;
}

}  // namespace

void FilterRows(const Bitmap& picture, PngFilter filter, std::int32_t first, std::int32_t rows, std::uint8_t* out) {
  const std::size_t line = static_cast<std::size_t>(picture.width()) * picture.channels() + 1;
  for (std::int32_t y = first; y < first + rows; ++y)
    FilterRow(filter, picture.row(y), y > 0 ? picture.row(y - 1) : nullptr, picture.width(), picture.channels(),
              out + line * static_cast<std::size_t>(y - first));
}

std::vector<PngPlan> PngCandidates(int effort) {
  effort = std::clamp(effort, 1, 9);
  const int level = kLibdeflateLevel[effort];
  // Always the two filters that win on photographs, each with both
  // deflaters; above the lowest effort the other three filters too, with
  // libdeflate.
  std::vector<PngPlan> candidates;
  for (const PngFilter filter : {PngFilter::Average, PngFilter::Up}) {
    candidates.push_back({filter, 0});
    candidates.push_back({filter, level});
  }
  if (effort > 1)
    for (const PngFilter filter : {PngFilter::Paeth, PngFilter::Sub, PngFilter::None}) candidates.push_back({filter, level});
  return candidates;
}

PngPlan ChoosePngPlan(const Bitmap& picture, int effort) {
  // The smallest sample with igzip and with libdeflate.
  PngPlan best[2];
  std::size_t bestSize[2] = {SIZE_MAX, SIZE_MAX};
  PngFilter sampled = PngFilter::None;
  std::vector<std::uint8_t> sample;
  for (const PngPlan& candidate : PngCandidates(effort)) {
    if (sample.empty() || candidate.filter != sampled) sample = filteredSample(picture, sampled = candidate.filter);
    // Judged with libdeflate at most at level 6: above it the order of the
    // candidates no longer changes, only the cost of finding it.
    const int judgedLevel = candidate.libdeflateLevel == 0 ? 0 : std::min(candidate.libdeflateLevel, 6);
    const std::size_t size = ZlibSize(ByteView(sample.data(), sample.size()), judgedLevel);
    const int which = candidate.libdeflateLevel == 0 ? 0 : 1;
    if (size < bestSize[which]) bestSize[which] = size, best[which] = candidate;
  }
  const double needed = effort <= 1 ? kPngLibdeflateGainAtEffort1 : 0.0;
  return static_cast<double>(bestSize[1]) < static_cast<double>(bestSize[0]) * (1.0 - needed) ? best[1] : best[0];
}

}  // namespace vantrel::imaging

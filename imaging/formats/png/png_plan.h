#pragma once
#include <cstdint>
#include <vector>

#include "imaging/formats/png/png_filter.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// How the writer stores one picture: one filter for every row, and the
// deflater. Which filter and deflater give the smallest file depends on the
// content (smooth synthetic pictures favour Average and igzip's short
// window; real photographs with grain favour Up and libdeflate's match
// search), so they are chosen by compressing a sample of rows each way.
struct PngPlan {
  PngFilter filter = PngFilter::Average;
  // 0: igzip, level 1, matches at most 2 bytes back (fast, a streamed
  // output); otherwise libdeflate at this level, over the whole picture.
  int libdeflateLevel = 0;
};

// What is tried at effort 1 (fastest) to 9 (smallest); 0 is 1.
std::vector<PngPlan> PngCandidates(int effort);

// At effort 1 libdeflate (about three times igzip's CPU on a photograph) is
// kept only where its sample is at least this share smaller than igzip's
// best. Measured on grainy photographs: where it wins by less, the whole
// picture is often no smaller than igzip's, so the sum even shrinks a little.
constexpr double kPngLibdeflateGainAtEffort1 = 0.07;

// The candidate whose sample of rows deflates smallest (at effort 1, with
// the rule above). The sample is every row of a picture up to 48 rows high.
PngPlan ChoosePngPlan(const Bitmap& picture, int effort);

// Rows first .. first + rows - 1 of the picture filtered into out, each
// width * channels + 1 bytes.
void FilterRows(const Bitmap& picture, PngFilter filter, std::int32_t first, std::int32_t rows, std::uint8_t* out);

}  // namespace vantrel::imaging

/*
 * Prepares a watermark once and then stamps it on pictures without testing for invisible pixels
 * again. fromBmp copies the pixels into tightly packed rows, top row first, and records runs of
 * visible pixels. Both CompositeWatermark overloads go through stampOnto, which describes a
 * bottom-up picture as PictureRows for stampRows; callers holding just some rows can use stampRows
 * directly. Stamping changes the picture's memory in place and leaves the prepared watermark as it
 * was.
 */
#include "imaging/operations/watermark_compositor.h"

#include <algorithm>
#include <cstring>

#include "imaging/formats/bmp/bmp24_layout.h"
#include "imaging/pixels/bmp_file_header.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;

namespace {

// Straight-alpha "over": colour c with alpha a laid over colour p with alpha
// q, each rounded to the nearest level; the result's alpha goes to *alpha.
std::uint8_t over(unsigned c, unsigned a, unsigned p, unsigned q, unsigned* alpha) {
  // Colour 200 at alpha 128 over an opaque 100 has weight 128 * 255 + 255 * 127 = 65025, so the
  // alpha is 255 and the colour (200 * 128 * 255 + 100 * 255 * 127 + 32512) / 65025 = 150.
  const unsigned weight = a * 255 + q * (255 - a);  // the result's alpha, times 255
  *alpha = (weight + 127) / 255;
  // Weight is 0 just when both alphas are 0; returning here avoids dividing by it.
  if (weight == 0) return 0;
  return static_cast<std::uint8_t>((c * a * 255 + p * q * (255 - a) + weight / 2) / weight);
}

}  // namespace

Result<PreparedWatermark> PreparedWatermark::fromBmp(ByteView bmp, std::uint32_t keyColour) {
  // A picture with alpha comes as Bitmap lays it out: 32 bits, 54-byte header.
  if (const auto header = ReadBmpFileHeader(bmp); header && header->bitCount == 32) {
    // adopt takes its buffer by value, so the caller's bytes are copied rather than given up.
    auto picture = Bitmap::adopt(Bytes(bmp.begin(), bmp.end()));
    if (!picture) return Result<PreparedWatermark>::failure(Tr("水印图片无效: ") + picture.error());
    PreparedWatermark prepared;
    prepared.width_ = picture->width();
    prepared.height_ = picture->height();
    prepared.channels_ = 4;
    const std::size_t rowBytes = static_cast<std::size_t>(prepared.width_) * 4;
    prepared.rows_.resize(rowBytes * static_cast<std::size_t>(prepared.height_));
    for (std::int32_t r = 0; r < prepared.height_; ++r) {
      const std::uint8_t* from = picture->row(r);
      std::memcpy(prepared.rows_.data() + static_cast<std::size_t>(r) * rowBytes, from, rowBytes);
      std::int32_t c = 0;
      auto clear = [&](std::int32_t col) { return from[4 * static_cast<std::size_t>(col) + 3] == 0; };
      // Each pass skips clear pixels, then takes the visible ones up to the next clear pixel.
      // Alphas 0, 0, 9, 255, 0 give the run 2 to 4, end excluded. A clear tail leaves begin equal
      // to the width and adds no run.
      while (c < prepared.width_) {
        while (c < prepared.width_ && clear(c)) ++c;
        const std::int32_t begin = c;
        while (c < prepared.width_ && !clear(c)) ++c;
        if (begin < c) prepared.runs_.push_back({r, begin, c});
      }
    }
    return prepared;
  }
  const auto layout = ReadBmp24Layout(bmp);
  if (!layout) return Result<PreparedWatermark>::failure(Tr("水印图片无效: ") + layout.error());
  // Stored pixels are blue, green, red.
  const std::uint8_t key[3] = {static_cast<std::uint8_t>(keyColour >> 16), static_cast<std::uint8_t>(keyColour >> 8),
                               static_cast<std::uint8_t>(keyColour)};
  PreparedWatermark prepared;
  prepared.width_ = layout->width;
  prepared.height_ = layout->height;
  const std::size_t rowBytes = static_cast<std::size_t>(layout->width) * 3;
  prepared.rows_.resize(rowBytes * static_cast<std::size_t>(layout->height));
  for (std::int32_t r = 0; r < layout->height; ++r) {
    // Rows are stored bottom-up: in a picture of height 3, row 0 is read from stored row 2. The
    // stride steps over the padding, which the copy below leaves out.
    const std::uint8_t* from = bmp.data() + layout->pixelOffset +
                               static_cast<std::size_t>(layout->height - 1 - r) * layout->stride;
    std::memcpy(prepared.rows_.data() + static_cast<std::size_t>(r) * rowBytes, from, rowBytes);
    std::int32_t c = 0;
    while (c < layout->width) {
      // The match is exact on all three bytes, so a pixel one level away from the key colour is
      // still stamped.
      auto isKey = [&](std::int32_t col) { return std::memcmp(from + 3 * static_cast<std::size_t>(col), key, 3) == 0; };
      while (c < layout->width && isKey(c)) ++c;
      const std::int32_t begin = c;
      while (c < layout->width && !isKey(c)) ++c;
      // Rows are visited from the top and columns from the left, which gives runs_ the order that
      // the binary search in stampRows relies on.
      if (begin < c) prepared.runs_.push_back({r, begin, c});
    }
  }
  return prepared;
}

void PreparedWatermark::stampOnto(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                                  std::int32_t left, std::int32_t top, int pictureChannels) const {
  // Without a row, the start address below would fall before the pixels.
  if (height <= 0) return;
  const auto step = static_cast<std::ptrdiff_t>(stride);
  // The top row is the last one stored, so the walk starts there and moves back one stride per
  // row.
  stampRows({0, height, pixels + static_cast<std::ptrdiff_t>(height - 1) * step, -step}, width, height, left, top,
            pictureChannels);
}

void PreparedWatermark::stampRows(const PictureRows& rows, std::int32_t width, std::int32_t height, std::int32_t left,
                                  std::int32_t top, int pictureChannels) const {
  const std::int64_t x = std::max(left, 0);
  const std::int64_t y = std::max(top, 0);
  // The visible part, worked out in 64 bits so that extreme offsets cannot overflow. A watermark
  // 30 wide at x = 90 on a picture 100 wide keeps 10 columns.
  const std::int64_t w = std::min<std::int64_t>(width_, width - x);
  const std::int64_t h = std::min<std::int64_t>(height_, height - y);
  if (w <= 0 || h <= 0) return;
  // The watermark's rows that fall on the rows given.
  const std::int64_t from = std::max<std::int64_t>(0, rows.firstRow - y);
  // The range from..to is in watermark rows, to excluded. For 16 rows starting at 16, with y = 10
  // and h = 40, it is 6 to 22.
  const std::int64_t to = std::min<std::int64_t>(h, std::int64_t{rows.firstRow} + rows.count - y);
  if (from >= to) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_;
  const auto pictureBytes = static_cast<std::size_t>(pictureChannels);
  // Jumps to the first run at or below row from, so a later band does not walk the runs of earlier
  // ones.
  auto run = std::lower_bound(runs_.begin(), runs_.end(), from, [](const Run& r, std::int64_t row) { return r.row < row; });
  for (; run != runs_.end() && run->row < to; ++run) {
    const std::int64_t end = std::min<std::int64_t>(run->end, w);
    // This run lies wholly beyond the right edge; the loop goes on because later rows may have
    // runs further left.
    if (run->begin >= end) continue;
    std::uint8_t* out = rows.first + static_cast<std::ptrdiff_t>(y + run->row - rows.firstRow) * rows.step +
                        static_cast<std::ptrdiff_t>(x + run->begin) * static_cast<std::ptrdiff_t>(pictureBytes);
    const std::uint8_t* in = rows_.data() + static_cast<std::size_t>(run->row) * rowBytes +
                             static_cast<std::size_t>(run->begin) * channels_;
    const auto count = static_cast<std::size_t>(end - run->begin);
    if (channels_ == 3 && pictureBytes == 3) {  // the designed stamp: pixels replaced wholly
      std::memcpy(out, in, count * 3);
      continue;
    }
    for (std::size_t i = 0; i < count; ++i, out += pictureBytes, in += channels_) {
      // A side without an alpha byte counts as opaque, which lets one loop serve the remaining
      // mixes of 3 and 4 channels.
      const unsigned a = channels_ == 4 ? in[3] : 255u;
      const unsigned q = pictureBytes == 4 ? out[3] : 255u;
      unsigned alpha = 255;
      // The weights depend on the alphas alone, so the three calls to over leave the same value in
      // alpha. An opaque watermark pixel is copied as it is.
      for (int c = 0; c < 3; ++c) out[c] = a == 255 ? in[c] : over(in[c], a, out[c], q, &alpha);
      // Written after the colours, which were blended with the picture's earlier alpha in q.
      if (pictureBytes == 4) out[3] = static_cast<std::uint8_t>(a == 255 ? 255 : alpha);
    }
  }
}

Status CompositeWatermark(Bitmap& picture, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top) {
  // An empty picture is reported as a failure, whereas a watermark lying wholly outside the
  // picture changes nothing and still succeeds.
  if (picture.empty()) return Status::failure(Tr("没有可添加水印的图片"));
  watermark.stampOnto(picture.pixels(), picture.width(), picture.height(), picture.stride(), left, top,
                      picture.channels());
  return {};
}

Status CompositeWatermark(std::span<std::uint8_t> bmp, const PreparedWatermark& watermark, std::int32_t left,
                          std::int32_t top) {
  // The layout is read before anything is written, so a file it rejects is left unchanged.
  // Stamping uses the default of 3 channels.
  const auto layout = ReadBmp24Layout(bmp);
  if (!layout) return Status::failure(layout.error());
  watermark.stampOnto(bmp.data() + layout->pixelOffset, layout->width, layout->height, layout->stride, left, top);
  return {};
}

}  // namespace vantrel::imaging

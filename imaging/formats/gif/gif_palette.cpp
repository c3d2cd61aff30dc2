/*
 * Turns a picture into palette indices, one byte a pixel in row order from the top. IndexColours
 * first looks for a clear pixel, since that decides whether one palette entry must be kept for
 * transparency. An exact palette is then tried, and its failure is no error: it sends the picture
 * to libimagequant, which reads it through a row callback. While the quantiser works, its
 * callbacks poll ShouldAbandon, so a run that is given up ends with the kAbandoned reason instead
 * of a picture.
 */
#include "imaging/formats/gif/gif_palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "imaging/formats/gif/quantiser_threads.h"
#include "imaging/pixels/abandon.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr int kMaxColours = 256;

// Asks hasAlpha() first because a three-channel pixel has no byte 3 of its own. Alpha 127 counts
// as clear, 128 as opaque.
bool isClear(const Bitmap& picture, const std::uint8_t* pixel) { return picture.hasAlpha() && pixel[3] < 128; }

std::uint32_t rgbOf(const std::uint8_t* bgr) {
  return (static_cast<std::uint32_t>(bgr[2]) << 16) | (bgr[1] << 8) | bgr[0];
}

bool hasClearPixel(const Bitmap& picture) {
  if (!picture.hasAlpha()) return false;
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, p += 4)
      if (p[3] < 128) return true;
  }
  return false;
}

// The exact palette, or false when the picture has more colours than fit.
bool indexExactly(const Bitmap& picture, bool clear, IndexedPicture& out) {
  // Index 0 is taken for transparency when clear is set, which leaves 255 colours at indices 1 to
  // 255; otherwise 256 colours use 0 to 255.
  const int room = kMaxColours - (clear ? 1 : 0);
  std::unordered_map<std::uint32_t, std::uint8_t> entries;
  entries.reserve(2 * kMaxColours);
  const std::size_t width = static_cast<std::size_t>(picture.width());
  out.indices.resize(width * static_cast<std::size_t>(picture.height()));
  if (clear) {
    out.transparentIndex = 0;
    out.palette = {0, 0, 0};
  }
  // An rgb value fills only 24 bits, so this start value matches no pixel and the first opaque one
  // always reaches the map. After that, runs of one colour skip the lookup.
  std::uint32_t lastRgb = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  std::uint8_t* index = out.indices.data();
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.row(y);
    for (std::size_t x = 0; x < width; ++x, p += picture.channels(), ++index) {
      if (isClear(picture, p)) {
        *index = 0;
        continue;
      }
      const std::uint32_t rgb = rgbOf(p);
      if (rgb != lastRgb) {
        // The new index is the number of entries already in the palette. For one colour too many
        // that is 256, which wraps to 0 in a byte, but the room check returns before the index is
        // used.
        auto [it, fresh] = entries.try_emplace(rgb, static_cast<std::uint8_t>(out.palette.size() / 3));
        if (fresh) {
          if (static_cast<int>(entries.size()) > room) return false;
          out.palette.insert(out.palette.end(), {p[2], p[1], p[0]});
        }
        lastRgb = rgb;
        lastIndex = it->second;
      }
      *index = lastIndex;
    }
  }
  return true;
}

struct LiqDeleter {
  void operator()(liq_attr* a) const { liq_attr_destroy(a); }
  void operator()(liq_image* i) const { liq_image_destroy(i); }
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};
template <class T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// Hands libimagequant RGBA rows made on the fly from the Bitmap's rows.
void supplyRow(liq_color out[], int y, int width, void* user) {
  // Given up: blank rows make the rest of the histogram quick, and the next
  // progress call ends the quantiser.
  if (ShouldAbandon()) {
    // Every pixel must be written even here, as the quantiser goes on to read the row.
    std::fill(out, out + width, liq_color{0, 0, 0, 0});
    return;
  }
  const auto& picture = *static_cast<const Bitmap*>(user);
  const std::uint8_t* p = picture.row(y);
  for (int x = 0; x < width; ++x, p += picture.channels()) {
    if (isClear(picture, p)) out[x] = {0, 0, 0, 0};
    else out[x] = {p[2], p[1], p[0], 255};
  }
}

// libimagequant asks between its steps and rows whether to go on.
int GoOnUnlessAbandoned(float /*percent*/, void* /*user*/) { return ShouldAbandon() ? 0 : 1; }

// For an opaque pixel that was dithered onto the transparent entry.
std::uint8_t nearestOpaque(const IndexedPicture& out, const std::uint8_t* bgr) {
  // Starts on an entry other than the transparent one. The palette is stored r, g, b and the pixel
  // b, g, r, hence the crossed subscripts below. On equal distances the lower index stays.
  int best = out.transparentIndex == 0 ? 1 : 0;
  long bestDistance = -1;
  for (int i = 0; i < static_cast<int>(out.palette.size() / 3); ++i) {
    if (i == out.transparentIndex) continue;
    const std::uint8_t* c = out.palette.data() + 3 * i;
    const long dr = c[0] - bgr[2], dg = c[1] - bgr[1], db = c[2] - bgr[0];
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

Result<IndexedPicture> quantise(const Bitmap& picture, bool clear) {
  // Comes before the libimagequant calls so that the parallel regions they start already run under
  // the limit.
  KeepQuantiserOnThisThread();
  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr) return Result<IndexedPicture>::failure(Tr("颜色量化器无法启动"));
  // With clear pixels one entry is held back, so a transparent one can still be appended without
  // passing 256.
  liq_set_max_colors(attr.get(), clear ? kMaxColours - 1 : kMaxColours);
  liq_attr_set_progress_callback(attr.get(), GoOnUnlessAbandoned, nullptr);
  // The image keeps a pointer to the picture and asks for rows later, so the picture must outlive
  // it. The const_cast is harmless to the pixels: supplyRow only reads them.
  LiqPtr<liq_image> image(liq_image_create_custom(attr.get(), supplyRow, const_cast<Bitmap*>(&picture),
                                                  picture.width(), picture.height(), 0));
  if (!image) return Result<IndexedPicture>::failure(Tr("颜色量化失败: 无法读取图片"));
  liq_result* raw = nullptr;
  const liq_error quantised = liq_image_quantize(image.get(), attr.get(), &raw);
  LiqPtr<liq_result> result(raw);
  if (quantised == LIQ_ABORTED) return Result<IndexedPicture>::failure(Tr(kAbandoned));
  if (quantised != LIQ_OK || !raw) return Result<IndexedPicture>::failure(Tr("颜色量化失败"));
  liq_set_dithering_level(result.get(), 1.0f);
  liq_result_set_progress_callback(result.get(), GoOnUnlessAbandoned, nullptr);
  IndexedPicture out;
  const std::size_t width = static_cast<std::size_t>(picture.width());
  out.indices.resize(width * static_cast<std::size_t>(picture.height()));
  const liq_error remapped = liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size());
  if (remapped == LIQ_ABORTED) return Result<IndexedPicture>::failure(Tr(kAbandoned));
  if (remapped != LIQ_OK) return Result<IndexedPicture>::failure(Tr("颜色量化失败: 无法生成索引"));
  // Fetched after remapping, because remapping with dithering may still adjust the palette.
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color& c = palette->entries[i];
    out.palette.insert(out.palette.end(), {c.r, c.g, c.b});
    if (clear && out.transparentIndex < 0 && c.a < 128) out.transparentIndex = static_cast<int>(i);
  }
  if (!clear) return out;
  if (out.transparentIndex < 0) {  // no entry came out clear: add one
    // At most 255 entries exist here, so the new index is at most 255 and fits the byte-sized
    // indices.
    out.transparentIndex = static_cast<int>(palette->count);
    out.palette.insert(out.palette.end(), {0, 0, 0});
  }
  // Clear pixels, and only they, take the transparent index.
  std::uint8_t* index = out.indices.data();
  const auto clearIndex = static_cast<std::uint8_t>(out.transparentIndex);
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.row(y);
    // The step of 4 holds because clear is true only for a picture with alpha.
    for (std::size_t x = 0; x < width; ++x, p += 4, ++index) {
      if (p[3] < 128) *index = clearIndex;
      else if (*index == clearIndex) *index = nearestOpaque(out, p);
    }
  }
  return out;
}

}  // namespace

Result<IndexedPicture> IndexColours(const Bitmap& picture) {
  const bool clear = hasClearPixel(picture);
  IndexedPicture exact;
  // On failure exact is left half filled and is dropped; quantise builds its own picture from the
  // start.
  if (indexExactly(picture, clear, exact)) return exact;
  return quantise(picture, clear);
}

}  // namespace vantrel::imaging

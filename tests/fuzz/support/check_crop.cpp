/*
 * Checks BMP cropping done directly on the file's bytes by comparing it with other ways to the
 * same result. One input is split into a rectangle and a BMP, and CropBmp's answer is held against
 * a cut planned from the first bytes of the file, against the cut-out's own headers, and against
 * cropping the decoded picture. Each check returns an empty string when all is well and otherwise
 * a sentence saying what differs. The order matters: the later checks read header fields that the
 * earlier steps have shown to be there.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/support/harness.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/pixels/little_endian.h"

namespace vantrel::fuzz {
namespace {

namespace le = imaging::le;

// The cut-out must be the BMP its own headers describe, of the clipped size.
std::string checkCut(ByteView source, const imaging::CropRect& rect, const Bytes& cut) {
  // 54 bytes are the file header (14) and the info header (40), so the fixed offsets read from the
  // cut below stay inside it.
  if (cut.size() < 54 || cut[0] != 'B' || cut[1] != 'M') return "cut-out is not a BMP";
  if (le::get32(cut.data() + 2) != cut.size()) return "cut-out file size field is wrong";
  const int bits = le::get16(cut.data() + 28);
  if (bits != le::get16(source.data() + 28)) return "cut-out changed the bit depth";
  // The source's header is read without a length check, so this may run only after CropBmp has
  // accepted the source.
  const auto clipped =
      imaging::ClipCropRect(le::getSigned32(source.data() + 18), le::getSigned32(source.data() + 22), rect);
  if (!clipped) return "cut made from a rectangle that does not clip";
  const std::int32_t width = le::getSigned32(cut.data() + 18);
  const std::int32_t height = le::getSigned32(cut.data() + 22);
  if (width != clipped->width || height != clipped->height) return "cut-out size is not the clipped rectangle";
  const std::size_t offset = le::get32(cut.data() + 10);
  // Rows are padded to whole 4-byte units. A 24-bit row 5 pixels wide has 120 bits: (120 + 31) >>
  // 5 is 4 units, so 16 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) >> 5) << 2;
  if (cut.size() != offset + stride * static_cast<std::size_t>(height)) return "cut-out rows do not fill the file";
  return {};
}

// Where the source decodes, the byte cut must show what cutting the decoded
// picture shows.
std::string compareWithDecoded(ByteView source, const imaging::CropRect& rect, const Bytes& cut) {
  // An empty cut-out has no pixels to compare.
  if (le::getSigned32(cut.data() + 18) == 0 || le::getSigned32(cut.data() + 22) == 0) return {};
  auto picture = imaging::DecodeBmp(source);
  // Not a failure: the byte cut may accept a BMP that the decoder refuses.
  if (!picture) return {};
  auto expected = imaging::CropBitmap(picture.value(), rect);
  if (!expected) return "CropBitmap refused what CropBmp cut: " + expected.error();
  auto got = imaging::DecodeBmp(cut);
  if (!got) return "the cut-out of a readable BMP does not decode: " + got.error();
  const imaging::Bitmap& a = expected.value();
  const imaging::Bitmap& b = got.value();
  if (a.width() != b.width() || a.height() != b.height() || a.channels() != b.channels())
    return "byte cut and decoded cut differ in size";
  // Compares width times channels bytes a row, which leaves the row padding out.
  for (std::int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * a.channels()) != 0)
      return "byte cut and decoded cut differ in pixels";
  return {};
}

// Planning from the file's first bytes, as a run does before reading only the
// rows it needs, must give the same cut-out or refuse.
std::string compareWithPlanned(ByteView source, const imaging::CropRect& rect, const Result<Bytes>& cut) {
  // Tries the bare headers, the usual head length and the whole file. A file shorter than a head
  // length is passed whole.
  for (std::size_t headBytes : {std::size_t{54}, imaging::kBmpCropHeadBytes, source.size()}) {
    auto plan = imaging::PlanCropBmp(source.first(std::min(headBytes, source.size())), source.size(), rect);
    if (!plan) {
      // A short head may be refused, since it may not hold enough to plan from. With the whole
      // file at hand, refusing what CropBmp cut is an error.
      if (headBytes >= source.size() && cut) return "planning from the whole file refused what CropBmp cut";
      continue;
    }
    if (!cut) return "planning accepted what CropBmp refused";
    // The plan's output already has its full size; only the pixel rows are copied in, each to its
    // place after outputRowsAt.
    std::uint8_t* to = plan->output.data() + plan->outputRowsAt;
    for (std::int32_t i = 0; i < plan->rows; ++i, to += plan->outputStride)
      std::memcpy(to, source.data() + plan->firstRowAt + i * plan->sourceStride, plan->rowBytes);
    // Compares whole files, so headers and row padding must match as well as pixels.
    if (plan->output != cut.value()) return "planned cut-out differs from CropBmp's";
  }
  return {};
}

}  // namespace

// Input: x, y, width, height as 32-bit little-endian numbers, then the BMP
// file.
std::string CheckCropBmp(ByteView input) {
  if (input.size() < 16) return {};
  const imaging::CropRect rect{le::getSigned32(input.data()), le::getSigned32(input.data() + 4),
                               le::getSigned32(input.data() + 8), le::getSigned32(input.data() + 12)};
  const ByteView source = input.subspan(16);
  auto cut = imaging::CropBmp(source, rect);
  // Runs before the refusal is handled, because a plan that accepts what CropBmp refused is also
  // an error.
  if (std::string wrong = compareWithPlanned(source, rect, cut); !wrong.empty()) return wrong;
  if (!cut) return cut.error().empty() ? "refusal without a reason" : std::string();
  // Has to come before compareWithDecoded, which reads the cut's width and height without checking
  // its length.
  if (std::string wrong = checkCut(source, rect, cut.value()); !wrong.empty()) return wrong;
  return compareWithDecoded(source, rect, cut.value());
}

}  // namespace vantrel::fuzz

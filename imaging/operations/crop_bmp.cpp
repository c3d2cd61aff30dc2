/*
 * Cuts a rectangle out of an uncompressed BMP by copying bytes, without decoding pixels.
 * PlanCropBmp checks the headers, clips the rectangle, works out offsets and strides, and builds
 * an output with its headers and colour table already in place. CropBmp then only copies rows as
 * the plan says. The bounds checks against the file size all sit in the plan, so source rows may
 * be read only after it has succeeded.
 */
#include "imaging/operations/crop_bmp.h"

#include <cstring>
#include <string>

#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/bmp_file_header.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::size_t kHeaders = BmpFileHeader::kWrittenSize;
constexpr std::size_t kColourTable = 1024;

Result<BmpCropPlan> refuse(std::string reason) { return Result<BmpCropPlan>::failure(std::move(reason)); }

// Rounds a row up to whole 32-bit words, as BMP stores it: 5 pixels of 24 bits are 120 bits, (120
// + 31) >> 5 = 4 words, so 16 bytes. The 64-bit width keeps width * bits from overflowing.
std::uint64_t strideOf(std::int64_t width, int bits) {
  return static_cast<std::uint64_t>(((width * bits + 31) >> 5) << 2);
}

}  // namespace

Result<BmpCropPlan> PlanCropBmp(ByteView head, std::uint64_t fileSize, const CropRect& rect) {
  if (head.size() > fileSize) return refuse(Tr("BMP 文件头无效"));
  // The length is tested first, so ReadBmpFileHeader is given only a head that holds all kHeaders
  // bytes.
  const auto header = head.size() < kHeaders ? std::nullopt : ReadBmpFileHeader(head);
  if (!header) return refuse(Tr("不是 BMP 图片"));
  const std::uint32_t headerSize = header->infoSize;
  const std::int32_t pictureWidth = header->width;
  const std::int32_t pictureHeight = header->height;
  const int bits = header->bitCount;
  if (headerSize < 40 || headerSize > fileSize - 14) return refuse(Tr("不支持这种 BMP 文件头"));
  if (header->compression != 0) return refuse(Tr("压缩的 BMP 不能按字节剪裁"));

  int bytesPerPixel = 0;
  switch (bits) {
    case 32:
      bytesPerPixel = 4;
      break;
    case 24:
      bytesPerPixel = 3;
      break;
    case 16:
      bytesPerPixel = 2;
      break;
    case 8:
      bytesPerPixel = 1;
      break;
    default:
      return refuse(Tr("不能按字节剪裁 ") + std::to_string(bits) + Tr(" 位的 BMP"));
  }
  if (pictureHeight < 0) return refuse(Tr("自上而下存储的 BMP 不能按字节剪裁"));

  // The colour table follows the information header; its entry count says how
  // long it is (0: all 256). The rows start where the file header says.
  const std::size_t tableAt = 14 + headerSize;
  std::size_t tableBytes = 0;
  if (bits == 8) {
    const std::uint32_t colours = header->coloursUsed;
    // More than 256 entries would overrun the kColourTable bytes set aside for the table in the
    // output.
    if (colours > 256) return refuse(Tr("BMP 的调色板无效"));
    tableBytes = (colours == 0 ? 256 : colours) * std::size_t{4};
    if (tableAt + tableBytes > fileSize) return refuse(Tr("BMP 的调色板不完整"));
    if (tableAt + tableBytes > head.size()) return refuse(Tr("BMP 文件头超出已读部分"));
  }
  const std::size_t sourceDataOffset = header->pixelOffset;
  if (sourceDataOffset < tableAt + tableBytes) return refuse(Tr("BMP 的像素数据位置无效"));
  const std::size_t dataOffset = bits == 8 ? kHeaders + kColourTable : kHeaders;

  const auto clipped = ClipCropRect(pictureWidth, pictureHeight, rect);
  if (!clipped) return refuse(clipped.error());
  const CropRect cut = clipped.value();

  BmpCropPlan plan;
  plan.sourceStride = strideOf(pictureWidth, bits);
  plan.outputStride = static_cast<std::size_t>(strideOf(cut.width, bits));
  plan.rowBytes = static_cast<std::size_t>(cut.width) * bytesPerPixel;
  plan.outputRowsAt = dataOffset;
  if (cut.width > 0 && cut.height > 0) {
    // Rows are stored bottom-up: the rectangle's bottom row comes first, and
    // the last byte read is in its top row.
    const auto firstStoredRow = static_cast<std::uint64_t>(std::int64_t{pictureHeight} - cut.y - cut.height);
    // In a picture 100 rows high, a cut with y = 10 and height = 20 has its bottom row at 29 from
    // the top, which is stored row 100 - 10 - 20 = 70.
    plan.firstRowAt =
        sourceDataOffset + firstStoredRow * plan.sourceStride + static_cast<std::uint64_t>(cut.x) * bytesPerPixel;
    const auto topStoredRow = static_cast<std::uint64_t>(pictureHeight - cut.y - 1);
    std::uint64_t end = 0;
    // The end stops at the last pixel byte taken, not at the end of the stride, so a file that
    // lacks only the padding after its last stored row still passes.
    if (__builtin_mul_overflow(topStoredRow, plan.sourceStride, &end) ||
        __builtin_add_overflow(
            end, sourceDataOffset + static_cast<std::uint64_t>(cut.x) * bytesPerPixel + plan.rowBytes, &end) ||
        end > fileSize)
      return refuse(Tr("BMP 数据不完整"));
    plan.rows = cut.height;
  }
  const std::uint64_t total = dataOffset + std::uint64_t{plan.outputStride} * static_cast<std::uint64_t>(cut.height);
  // Tested before the buffer is taken and before the casts below, which would cut a larger size
  // down to 32 bits.
  if (total > 0xFFFFFFFFu) return refuse(Tr("剪裁结果过大"));

  // Rows are copied over this; their padding and the header must be zero.
  plan.output = TakeBuffer(static_cast<std::size_t>(total));
  std::memset(plan.output.data(), 0, plan.output.size());
  WriteBmpFileHeader(plan.output.data(), {.fileSize = static_cast<std::uint32_t>(total),
                                          .pixelOffset = static_cast<std::uint32_t>(dataOffset),
                                          .width = cut.width,
                                          .height = cut.height,
                                          .bitCount = static_cast<std::uint16_t>(bits)});
  // Needs the memset above to have run: with 16 colours used only 64 bytes are copied, and the
  // other 960 of the table stay zero.
  if (bits == 8) std::memcpy(plan.output.data() + kHeaders, head.data() + tableAt, tableBytes);
  if (plan.rowBytes == 0) plan.rows = 0;
  return plan;
}

Result<Bytes> CropBmp(ByteView source, const CropRect& rect) {
  auto planned = PlanCropBmp(source, source.size(), rect);
  if (!planned) return Result<Bytes>::failure(planned.error());
  BmpCropPlan& plan = planned.value();
  const std::uint8_t* from = source.data() + plan.firstRowAt;
  std::uint8_t* to = plan.output.data() + plan.outputRowsAt;
  // The two pointers step by different strides, the source by the whole picture's and the output
  // by the cut-out's. An empty cut has rows = 0 and copies nothing.
  for (std::int32_t i = 0; i < plan.rows; ++i, from += plan.sourceStride, to += plan.outputStride)
    std::memcpy(to, from, plan.rowBytes);
  return std::move(plan.output);
}

}  // namespace vantrel::imaging

/*
 * Turns the headers of a BMP file into a checked Header. ParseHeader settles the header kind by
 * its length, then size, compression, bit depth, masks, pixel offset, palette and row length, in
 * that order, since each step leans on the ones before. The masks may lie after the info header
 * and push the palette back, and the palette's room is measured up to the pixel offset. The first
 * failed check ends the parse with its message.
 */
#include "imaging/formats/bmp/bmp_header.h"

#include <algorithm>
#include <bit>
#include <string>

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/bmp_file_header.h"
#include "imaging/pixels/little_endian.h"
#include "translation/catalogue.h"

namespace vantrel::imaging::bmp {

using translation::Tr;
namespace {

constexpr std::size_t kFileHeaderSize = BmpFileHeader::kFileHeaderSize;

Result<Header> fail(std::string reason) { return Result<Header>::failure(std::move(reason)); }

// 40, 52 and 56 also lie in the OS/2 range of 16 to 64; isOs2v2InfoSize excludes them through this
// test, so they count as Windows headers.
bool isWindowsInfoSize(std::uint32_t s) { return s == 40 || s == 52 || s == 56 || s == 108 || s == 124; }
// OS/2 2.x headers may be cut short anywhere from 16 to 64 bytes; missing fields are zero.
bool isOs2v2InfoSize(std::uint32_t s) { return s >= 16 && s <= 64 && !isWindowsInfoSize(s); }

// The bit-field masks of the info header, or 0 where it is too short to hold them.
struct InfoReader {
  ByteView file;
  std::uint32_t size;
  // Comparing with size is enough, because ParseHeader has already checked that the file holds
  // that many bytes after the file header.
  std::uint32_t u32(std::uint32_t at) const {
    return at + 4 <= size ? le::get32(file.data() + kFileHeaderSize + at) : 0;
  }
};

bool makeChannel(std::uint32_t mask, Channel& out) {
  out = Channel{mask, 0, 0};
  if (mask == 0) return true;
  out.shift = std::countr_zero(mask);
  out.bits = std::popcount(mask);
  // Shifted down, a contiguous mask equals as many one bits as it has: 0x03E0 gives shift 5, bits
  // 5 and 31 == 31, while 0x05 gives 5 against 3 and is refused. 64 bits keep the shift valid for
  // a full 32-bit mask.
  return (static_cast<std::uint64_t>(mask) >> out.shift) == (std::uint64_t{1} << out.bits) - 1;
}

// Masks must be contiguous, disjoint, inside the pixel and name at least one colour.
bool setChannels(Header& h, const std::array<std::uint32_t, 4>& masks) {
  const std::uint64_t pixelMask = (std::uint64_t{1} << h.bitCount) - 1;
  std::uint32_t seen = 0;
  for (int i = 0; i < 4; ++i) {
    if (!makeChannel(masks[i], h.channels[i]) || (masks[i] & seen) != 0 || masks[i] > pixelMask) return false;
    seen |= masks[i];
  }
  return (masks[0] | masks[1] | masks[2]) != 0;
}

bool validBitCount(int bits, Compression c, bool core) {
  switch (c) {
    case Compression::None:
      return bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!core && (bits == 2 || bits == 16 || bits == 32));
    case Compression::Rle8: return bits == 8;
    case Compression::Rle4: return bits == 4;
    case Compression::BitFields: return bits == 16 || bits == 32;
    case Compression::Jpeg:
    case Compression::Png: return true;
  }
  return false;
}

Result<Compression> compressionFor(std::uint32_t code, bool os2v2) {
  using R = Result<Compression>;
  // Codes 3 and 4 mean bit fields and JPEG in Windows headers but Huffman and RLE24 in OS/2 2.x
  // ones, so the header kind must be known first.
  switch (code) {
    case 0: return Compression::None;
    case 1: return Compression::Rle8;
    case 2: return Compression::Rle4;
    case 3:
      if (os2v2) return R::failure(Tr("不支持 OS/2 Huffman 压缩的 BMP"));
      return Compression::BitFields;
    case 4:
      if (os2v2) return R::failure(Tr("不支持 OS/2 RLE24 压缩的 BMP"));
      return Compression::Jpeg;
    case 5: return Compression::Png;
    case 6: return Compression::BitFields;  // with an alpha mask
    default: return R::failure(Tr("不支持的 BMP 压缩方式（") + std::to_string(code) + "）");
  }
}

// Masks of a bit-field picture: inside the info header where it has room for
// them, otherwise right after it. Returns how many bytes follow the header.
std::size_t readMasks(const InfoReader& info, std::uint32_t code, std::array<std::uint32_t, 4>& masks) {
  // Four masks from offset 40 end at 56, three at 52. Code 6 with a 52-byte header thus reads
  // three masks inside and the fourth after it, and returns 4.
  const int count = (code == 6 || info.size >= 56) ? 4 : 3;
  std::size_t after = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t at = 40 + 4 * i;
    if (at + 4 <= info.size) {
      masks[i] = info.u32(at);
    } else {
      const std::size_t pos = kFileHeaderSize + info.size + after;
      // A mask past the end of the file reads as 0 but is still counted in after, which puts
      // headersEnd beyond the file, so ParseHeader's offset check cannot pass.
      masks[i] = pos + 4 <= info.file.size() ? le::get32(info.file.data() + pos) : 0;
      after += 4;
    }
  }
  return after;
}

Status readPalette(Header& h, ByteView file, std::size_t start, bool core, std::uint32_t clrUsed) {
  const std::size_t entrySize = core ? 3 : 4;
  const std::uint64_t full = std::uint64_t{1} << h.bitCount;
  const std::uint64_t room = h.pixelOffset > start ? (h.pixelOffset - start) / entrySize : 0;
  // Example with 8 bits and four-byte entries: clrUsed 0 and 200 bytes before the pixels give
  // min(256, 256, 50) = 50 colours. A clrUsed of 300 needs room for 300 entries, and then 256 are
  // kept.
  std::uint64_t count = clrUsed == 0 ? full : clrUsed;
  // An oversized palette is accepted when it is really there; only the first entries count.
  if (count > full && count > room) return Status::failure(Tr("BMP 调色板大小无效（") + std::to_string(clrUsed) + Tr(" 色）"));
  // Short palettes end where the pixel data starts.
  count = std::min({count, full, room});
  if (count == 0) return Status::failure(Tr("BMP 缺少调色板"));
  h.palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // In bounds because count is at most room, which ends at pixelOffset, already checked to be
    // inside the file.
    const std::uint8_t* p = file.data() + start + i * entrySize;
    h.palette[i] = PaletteEntry{p[0], p[1], p[2]};
  }
  return {};
}

}  // namespace

Result<Header> ParseHeader(ByteView file) {
  if (file.size() < kFileHeaderSize + 4) return fail(Tr("BMP 文件太短"));
  const auto fields = ReadBmpFileHeader(file);
  if (!fields) return fail(Tr("不是 BMP 文件"));
  const std::uint32_t infoSize = fields->infoSize;
  const bool core = infoSize == 12;
  const bool os2v2 = isOs2v2InfoSize(infoSize);
  if (!core && !os2v2 && !isWindowsInfoSize(infoSize))
    return fail(Tr("不支持的 BMP 信息头长度（") + std::to_string(infoSize) + Tr(" 字节）"));
  if (file.size() < kFileHeaderSize + infoSize) return fail(Tr("BMP 文件头不完整"));
  const InfoReader info{file, infoSize};

  Header h;
  h.infoSize = infoSize;
  // 64 bits let the lowest 32-bit height be negated and the two sides be multiplied without
  // overflow.
  std::int64_t width = fields->width, height = fields->height;
  const std::uint32_t code = fields->compression, clrUsed = fields->coloursUsed;
  if (fields->planes != 1) return fail(Tr("BMP 颜色平面数无效"));
  h.bitCount = fields->bitCount;
  if (width <= 0) return fail(Tr("BMP 图片宽度无效"));
  if (height == 0) return fail(Tr("BMP 图片高度无效"));
  h.topDown = height < 0;
  height = h.topDown ? -height : height;
  if (width * height > Bitmap::kMaxPixels) return fail(Tr("图片过大（超过 16383×16383 像素）"));
  // Both sides are at least 1 and their product is within kMaxPixels, so each fits 32 bits.
  h.width = static_cast<std::int32_t>(width);
  h.height = static_cast<std::int32_t>(height);

  auto compression = compressionFor(code, os2v2);
  if (!compression) return fail(compression.error());
  h.compression = compression.value();
  if (!validBitCount(h.bitCount, h.compression, core))
    return fail(Tr("不支持的 BMP 位深（") + std::to_string(h.bitCount) + Tr(" 位）"));
  if (h.topDown && (h.compression == Compression::Rle8 || h.compression == Compression::Rle4))
    return fail(Tr("RLE 压缩的 BMP 不能自上而下存储"));

  std::size_t masksAfter = 0;
  if (h.bitCount == 16 || h.bitCount == 32) {
    // These masks stand unless the picture uses bit fields. Alpha starts at 0 and stays so when
    // readMasks finds three masks, which makes hasAlpha false.
    std::array<std::uint32_t, 4> masks =
        h.bitCount == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                         : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
    if (h.compression == Compression::BitFields) masksAfter = readMasks(info, code, masks);
    if (!setChannels(h, masks)) return fail(Tr("BMP 位域掩码无效"));
  }

  const std::size_t headersEnd = kFileHeaderSize + infoSize + masksAfter;
  h.pixelOffset = fields->pixelOffset;
  if (h.pixelOffset < headersEnd || h.pixelOffset >= file.size()) return fail(Tr("BMP 像素数据位置无效"));
  if (h.bitCount <= 8 && h.compression != Compression::Jpeg && h.compression != Compression::Png) {
    if (Status read = readPalette(h, file, headersEnd, core, clrUsed); !read) return fail(read.error());
  }

  const std::uint64_t rowBits = static_cast<std::uint64_t>(h.width) * h.bitCount;
  // Five 24-bit pixels are 120 bits: (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
  h.rowBytes = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
  // Run-length and embedded data have no length that follows from the picture's size, so their
  // decoders must judge whether they are complete.
  if (h.compression == Compression::None || h.compression == Compression::BitFields) {
    // The last row may lack its padding; every pixel must be there.
    const std::uint64_t needed = static_cast<std::uint64_t>(h.rowBytes) * (h.height - 1) + (rowBits + 7) / 8;
    if (needed > file.size() - h.pixelOffset) return fail(Tr("BMP 像素数据不完整（文件被截断）"));
  }
  return h;
}

}  // namespace vantrel::imaging::bmp

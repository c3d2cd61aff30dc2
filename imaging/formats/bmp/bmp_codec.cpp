/*
 * Reads BMP files into Bitmaps and writes Bitmaps back as 24-bit files. DecodeBmp has ParseHeader
 * check the headers first, then picks a route by compression: run-length data, an embedded JPEG or
 * PNG, or plain rows. Plain files that already match Bitmap's own layout are copied whole, and the
 * rest go through RowDecoder row by row. The helpers index into the file without further checks of
 * the offset, so they need a Header that ParseHeader accepted for the same bytes.
 */
#include <cstring>

#include "imaging/formats/bmp/bmp_header.h"
#include "imaging/formats/bmp/bmp_rle.h"
#include "imaging/formats/bmp/bmp_rows.h"
#include "imaging/pixels/flatten.h"
#include "imaging/pixels/little_endian.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/png/png_codec.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

using bmp::Compression;
using bmp::Header;

// A file already laid out as Bitmap lays out 24-bit pictures. (32-bit BI_RGB files
// are not: their fourth byte is unused, not alpha.)
bool inBitmapLayout(const Header& h, std::size_t fileSize) {
  // The subtraction cannot wrap, because ParseHeader has put pixelOffset, here equal to
  // kHeaderSize, below the file size. The last row's padding must be present too; a file without
  // it passes ParseHeader but goes to decodeRows.
  return h.infoSize == 40 && h.compression == Compression::None && h.bitCount == 24 && !h.topDown &&
         h.pixelOffset == Bitmap::kHeaderSize &&
         fileSize - Bitmap::kHeaderSize >= h.rowBytes * static_cast<std::size_t>(h.height);
}

Result<Bitmap> adoptCopy(ByteView bytes, const Header& h) {
  const std::size_t pixelBytes = h.rowBytes * static_cast<std::size_t>(h.height);
  // The copy ends with the last row, so bytes trailing the pixels are dropped and the size field
  // has to be rewritten.
  Bytes file(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(Bitmap::kHeaderSize + pixelBytes));
  // Fields a reader may trust are made true; the palette fields must say "none".
  le::put32(file.data() + 2, static_cast<std::uint32_t>(file.size()));
  le::put32(file.data() + 6, 0);
  le::put32(file.data() + 34, 0);
  le::put32(file.data() + 46, 0);
  le::put32(file.data() + 50, 0);
  return Bitmap::adopt(std::move(file));
}

Result<Bitmap> decodeRows(ByteView bytes, const Header& h) {
  const bmp::RowDecoder rows(h);
  auto made = Bitmap::create(h.width, h.height, rows.channels());
  if (!made) return made;
  Bitmap& out = made.value();
  for (std::int32_t i = 0; i < h.height; ++i) {
    const std::uint8_t* stored = bytes.data() + h.pixelOffset + static_cast<std::size_t>(i) * h.rowBytes;
    // Stored rows run from the bottom up unless the header says topDown, so the same i names a
    // different target row.
    std::uint8_t* target = h.topDown ? out.row(i) : out.storedRow(i);
    if (!rows.decode(stored, target)) return Result<Bitmap>::failure(Tr("BMP 调色板索引超出范围"));
  }
  return made;
}

Result<Bitmap> decodeRle(ByteView bytes, const Header& h) {
  const ByteView data = bytes.subspan(h.pixelOffset);
  // Checked before the allocation: a 300 x 300 picture has 90000 pixels and needs at least 704
  // bytes, as 703 x 128 is 89984.
  if (!bmp::PlausibleRleSize(h, data.size())) return Result<Bitmap>::failure(Tr("BMP 的 RLE 数据太少，与图片尺寸不符"));
  auto made = Bitmap::create(h.width, h.height, 3);
  if (!made) return made;
  if (Status s = bmp::DecodeRle(h, data, made.value()); !s) return Result<Bitmap>::failure(s.error());
  return made;
}

// Some BMP files only wrap a JPEG or PNG picture.
Result<Bitmap> decodeEmbedded(ByteView bytes, const Header& h) {
  const ByteView data = bytes.subspan(h.pixelOffset);
  auto inner = h.compression == Compression::Jpeg ? DecodeJpeg(data) : DecodePng(data);
  if (!inner) return inner;
  // ParseHeader took the size from the BMP header alone, and ProbeBmp reports that size, so a
  // different inner picture is refused.
  if (inner->width() != h.width || inner->height() != h.height)
    return Result<Bitmap>::failure(Tr("BMP 内嵌图片的尺寸与文件头不符"));
  return inner;
}

}  // namespace

Result<Bitmap> DecodeBmp(ByteView bytes) {
  auto parsed = bmp::ParseHeader(bytes);
  if (!parsed) return Result<Bitmap>::failure(parsed.error());
  const Header& h = parsed.value();
  switch (h.compression) {
    case Compression::Rle8:
    case Compression::Rle4: return decodeRle(bytes, h);
    case Compression::Jpeg:
    case Compression::Png: return decodeEmbedded(bytes, h);
    case Compression::None:
    case Compression::BitFields: break;
  }
  if (inBitmapLayout(h, bytes.size())) return adoptCopy(bytes, h);
  return decodeRows(bytes, h);
}

// Truncated plain rows are refused here as well, but faults inside run-length or embedded data
// show up first in DecodeBmp.
Result<PictureSize> ProbeBmp(ByteView bytes) {
  auto parsed = bmp::ParseHeader(bytes);
  if (!parsed) return Result<PictureSize>::failure(parsed.error());
  return PictureSize{parsed->width, parsed->height};
}

Result<Bytes> EncodeBmp(const Bitmap& bitmap, const EncodeOptions&) {
  if (bitmap.empty()) return Result<Bytes>::failure(Tr("没有可编码的图片"));
  if (bitmap.channels() == 3) return bitmap.file();
  auto flat = FlattenOntoWhite(bitmap);
  if (!flat) return Result<Bytes>::failure(flat.error());
  return std::move(flat.value()).releaseFile();
}

}  // namespace vantrel::imaging
